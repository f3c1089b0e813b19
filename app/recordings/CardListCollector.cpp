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

void CardListCollector::Begin(const QString& uid, const QueryRange& range) {
    Camera& camera = m_sent[uid];
    camera.sent.Begin(range);
    camera.seen.clear();
}

void CardListCollector::Cancel(const QString& uid) {
    const auto found = m_sent.find(uid);
    if (found != m_sent.end()) {
        found->sent.Cancel();
    }
}

bool CardListCollector::IsPending(const QString& uid) const {
    const auto found = m_sent.constFind(uid);
    return found != m_sent.cend() && found->sent.IsPending();
}

CardListCollector::Taken CardListCollector::Take(const QString& uid, const SMsgAVIoctrlListEventResp& message) {
    Taken taken;
    const auto found = m_sent.find(uid);
    if (found == m_sent.end()) {
        return taken;
    }
    Camera& camera = found.value();
    const auto* const asked = camera.sent.Route([&](const QueryRange& range) {
        const QList<QDateTime> starts = StartsOf(message);
        return std::all_of(starts.cbegin(), starts.cend(), [&](const QDateTime& start) { return range.Contains(start.date()); });
    });
    if (asked == nullptr) {
        m_sent.erase(found);
        return taken;
    }
    const bool ends = message.endflag != 0 || message.count == 0;
    if (!asked->wanted) {
        if (ends) {
            camera.sent.EndRun();
        }
        return taken;
    }
    taken.accepted = true;
    const int count = std::min<int>(message.count, static_cast<int>(records::kEventEntriesPerMessage));
    for (int i = 0; i < count && camera.seen.size() < kMaxEntries; ++i) {
        const STimeDay& time = message.stEvent[i].stTime;
        const QDateTime start = DateTimeOf(time);
        if (!start.isValid() || !asked->range.Contains(start.date())) {
            continue;
        }
        const qint64 key = start.toSecsSinceEpoch();
        if (camera.seen.contains(key)) {
            continue;
        }
        camera.seen.insert(key);
        taken.entries.append(time);
    }
    if (ends) {
        taken.finished = true;
        camera.sent.EndRun();
    }
    return taken;
}
