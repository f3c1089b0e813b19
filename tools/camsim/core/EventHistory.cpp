#include "EventHistory.h"

#include "TimeDay.h"

#include <algorithm>

namespace camsim {

SMsgAVIoctrlEvent EventHistory::add(std::uint32_t type, std::uint32_t time) {
    {
        std::lock_guard lock(m_mutex);
        // Kept sorted by time, so that alarms added out of order (tests) still list in order.
        const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), time,
                                         [](std::uint32_t t, const SAlarmEntry& e) { return t < e.time; });
        m_entries.insert(at, SAlarmEntry{time, type});
        if (m_entries.size() > m_capacity) {
            m_entries.erase(m_entries.begin());
        }
    }
    SMsgAVIoctrlEvent event{};
    event.stTime = localTimeDay(static_cast<std::time_t>(time));
    event.time = time;
    event.event = type;
    return event;
}

std::vector<SAlarmEntry> EventHistory::between(std::uint32_t start, std::uint32_t end) const {
    std::lock_guard lock(m_mutex);
    std::vector<SAlarmEntry> found;
    for (const SAlarmEntry& entry : m_entries) {
        if (entry.time >= start && entry.time < end) {
            found.push_back(entry);
        }
    }
    return found;
}

std::size_t EventHistory::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void EventHistory::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace camsim
