#pragma once

// Gathers a camera's answer to a card query. The answer comes in several messages; only those
// that arrive while a query of that camera is pending count, an entry outside the queried days
// or with an impossible time is dropped, and a recording listed twice is kept once.

#include "PendingQueries.h"
#include "QueryRange.h"
#include "records/Lists.h"

#include <QList>
#include <QString>

class CardListCollector {
public:
    // At most this many entries of one answer are taken: the message index is one byte.
    static constexpr int kMaxEntries = 256 * static_cast<int>(records::kEventEntriesPerMessage);

    void Begin(const QString& uid, const QueryRange& range) { m_pending.Begin(uid, range); }
    void Cancel(const QString& uid) { m_pending.End(uid); }
    bool IsPending(const QString& uid) const { return m_pending.IsPending(uid); }

    struct Taken {
        bool accepted = false; // false: no query of this camera is pending
        bool finished = false; // the answer is complete; the query is no longer pending
        QList<STimeDay> entries;
    };
    Taken Take(const QString& uid, const SMsgAVIoctrlListEventResp& message);

private:
    PendingQueries m_pending;
};
