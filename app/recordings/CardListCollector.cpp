#include "CardListCollector.h"

#include "Event.h"

#include <algorithm>

namespace {

// The entries of the message, with a time that exists.
QList<QDateTime> StartsOf(const SMsgAVIoctrlListEventResp& message) {
    QList<QDateTime> starts;
    const int count = std::min<int>(message.count, static_cast<int>(records::kEventEntriesPerMessage));
    for (int i = 0; i < count; ++i) {
        const QDateTime start = DateTimeOf(message.stEvent[i].stTime);
        if (start.isValid()) {
            starts.append(start);
        }
    }
    return starts;
}

} // namespace

CardListCollector::Taken CardListCollector::Take(const QString& uid, const SMsgAVIoctrlListEventResp& message) {
    Taken taken;
    const auto fits = [&](const QueryRange& range) {
        const QList<QDateTime> starts = StartsOf(message);
        return std::all_of(starts.cbegin(), starts.cend(), [&](const QDateTime& start) { return range.Contains(start.date()); });
    };
    PendingQueries::Asked* const pending = m_pending.Route(uid, fits);
    if (pending == nullptr) {
        return taken;
    }
    const bool ends = message.endflag != 0 || message.count == 0;
    if (!pending->wanted) {
        if (ends) {
            m_pending.EndRun(uid);
        }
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
    if (ends) {
        taken.finished = true;
        m_pending.EndRun(uid);
    }
    return taken;
}
