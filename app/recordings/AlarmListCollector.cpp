/*
 * Merges the messages of a camera's alarm-list answer into one sorted list, gathering the moments
 * in the pending query until a message is marked as the last or is empty. Take then hands over the
 * whole list and ends the query, so further messages are refused until Begin is called again.
 */
#include "AlarmListCollector.h"

#include <algorithm>

SMsgAVIoctrlListAlarmReq AlarmListCollector::Request(const QueryRange& range) {
    SMsgAVIoctrlListAlarmReq request;
    request.start = static_cast<uint32_t>(QDateTime(range.start, QTime(0, 0)).toSecsSinceEpoch());
    request.end = static_cast<uint32_t>(QDateTime(range.end, QTime(0, 0)).toSecsSinceEpoch());
    return request;
}

AlarmListCollector::Taken AlarmListCollector::Take(const QString& uid, const SMsgAVIoctrlAlarmListResp& message) {
    Taken taken;
    PendingQueries::Pending* const pending = m_pending.Find(uid);
    if (pending == nullptr) {
        return taken;
    }
    taken.accepted = true;
    if (message.index == 0) {
        pending->seen.clear();
    }
    // The count comes from the message, so it is capped to keep the loop within the entries.
    const int count = std::min<int>(message.count, static_cast<int>(records::kAlarmListMaxEntries));
    for (int i = 0; i < count && pending->seen.size() < kMaxAlarms; ++i) {
        const qint64 time = message.entries[i].time;
        if (pending->range.Contains(QDateTime::fromSecsSinceEpoch(time).date())) {
            pending->seen.insert(time);
        }
    }
    if (message.endflag != 0 || message.count == 0) {
        QList<qint64> times(pending->seen.begin(), pending->seen.end());
        std::sort(times.begin(), times.end());
        for (const qint64 time : times) {
            taken.alarms.append(QDateTime::fromSecsSinceEpoch(time));
        }
        taken.finished = true;
        taken.range = pending->range;
        // Ended last, because the range and times are read through `pending` above.
        m_pending.End(uid);
    }
    return taken;
}
