#include "AlarmStore.h"

#include "DayRange.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <vector>

void AlarmStore::Add(const QString& uid, AlarmEvent event) {
    std::deque<AlarmEvent>& events = m_events[uid];
    events.push_back(event);
    while (events.size() > kMaxPerCamera)
        events.pop_front();
}

bool AlarmStore::AddNew(const QString& uid, AlarmEvent event) {
    const auto it = m_events.constFind(uid);
    if (it != m_events.cend() && std::any_of(it->begin(), it->end(), [&](const AlarmEvent& kept) {
            return kept.time == event.time && kept.type == event.type;
        }))
        return false;
    Add(uid, event);
    return true;
}

void AlarmStore::Clear(const QString& uid) {
    m_events.remove(uid);
}

std::size_t AlarmStore::Count(const QString& uid) const {
    const auto it = m_events.constFind(uid);
    return it == m_events.cend() ? 0 : it->size();
}

AlarmPage AlarmStore::Page(const QString& uid, int requested) const {
    AlarmPage result;
    const auto it = m_events.constFind(uid);
    if (it == m_events.cend() || it->empty())
        return result;
    std::vector<AlarmEvent> sorted(it->begin(), it->end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AlarmEvent& a, const AlarmEvent& b) { return a.time < b.time; });
    const int n = static_cast<int>(sorted.size());
    result.pages = (n + kPageSize - 1) / kPageSize;
    result.page = std::clamp(requested, 1, result.pages);
    // The k-th newest event (k from 0) is on page k / 20 + 1.
    const int first = (result.page - 1) * kPageSize;
    const int last = std::min(first + kPageSize, n);
    for (int k = first; k < last; ++k)
        result.events.append(sorted[static_cast<std::size_t>(n - 1 - k)]);
    return result;
}

AlarmQueryRange MakeAlarmQueryRange(QDate startDate, QDate endDate) {
    AlarmQueryRange range;
    const DayRange days = DayRange::FromChosen(startDate, endDate);
    switch (days.Validate()) {
    case DayRange::Empty:
        range.verdict = AlarmQueryRange::Verdict::EndBeforeStart;
        return range;
    case DayRange::TooLong:
        range.verdict = AlarmQueryRange::Verdict::TooLong;
        return range;
    case DayRange::Valid:
        break;
    }
    range.start = static_cast<uint32_t>(days.StartTime().toSecsSinceEpoch());
    range.end = static_cast<uint32_t>(days.EndTime().toSecsSinceEpoch());
    return range;
}

bool AlarmAnswer::Take(const SMsgAVIoctrlAlarmListResp& message) {
    if (message.index == 0)
        m_alarms.clear(); // the camera started its answer afresh
    const int count = std::min<int>(message.count, static_cast<int>(records::kAlarmListMaxEntries));
    for (int i = 0; i < count && m_alarms.size() < kMaxAlarms; ++i) {
        const AlarmEvent event{message.entries[i].time, message.entries[i].event};
        if (event.time < m_start || event.time >= m_end)
            continue;
        const bool seen = std::any_of(m_alarms.cbegin(), m_alarms.cend(), [&](const AlarmEvent& have) {
            return have.time == event.time && have.type == event.type;
        });
        if (!seen)
            m_alarms.append(event);
    }
    return message.endflag != 0 || message.count == 0;
}

QList<AlarmEvent> AlarmAnswer::Alarms() const {
    QList<AlarmEvent> sorted = m_alarms;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AlarmEvent& a, const AlarmEvent& b) { return a.time < b.time; });
    return sorted;
}
