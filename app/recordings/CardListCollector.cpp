#include "CardListCollector.h"

#include "Event.h"

#include <algorithm>

CardListCollector::Taken CardListCollector::Take(const QString& uid, const SMsgAVIoctrlListEventResp& message) {
    Taken taken;
    PendingQueries::Pending* const pending = m_pending.Find(uid);
    if (pending == nullptr) {
        return taken;
    }
    taken.accepted = true;
    const int count = std::min<int>(message.count, static_cast<int>(records::kEventEntriesPerMessage));
    for (int i = 0; i < count && pending->seen.size() < kMaxEntries; ++i) {
        const STimeDay& time = message.stEvent[i].stTime;
        const QDateTime start = DateTimeOf(time);
        if (!start.isValid() || !pending->range.Contains(start.date())) {
            continue;
        }
        const qint64 key = start.toSecsSinceEpoch();
        if (pending->seen.contains(key)) {
            continue;
        }
        pending->seen.insert(key);
        taken.entries.append(time);
    }
    if (message.endflag != 0 || message.count == 0) {
        taken.finished = true;
        m_pending.End(uid);
    }
    return taken;
}
