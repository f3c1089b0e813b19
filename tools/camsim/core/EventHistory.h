#pragma once

// The alarms a camera has raised, oldest first, for IoListAlarmReq. Bounded: the oldest are
// forgotten beyond the capacity, as a camera's flash would.

#include "records/Records.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace camsim {

class EventHistory {
public:
    explicit EventHistory(std::size_t capacity = 10000) : m_capacity(capacity) {}

    // Records an alarm of `type` at `time` (seconds since the epoch) and returns the report.
    SMsgAVIoctrlEvent add(std::uint32_t type, std::uint32_t time);
    // Alarms with start <= time < end, oldest first.
    std::vector<SAlarmEntry> between(std::uint32_t start, std::uint32_t end) const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<SAlarmEntry> m_entries;
    std::size_t m_capacity;
};

} // namespace camsim
