#pragma once

// Gathers a camera's answer to a card query. The answer comes in several messages; only those of
// the answer to the pending query count (a late answer to an earlier query is passed over), an
// entry outside the queried days or with an impossible time is dropped, and a recording listed
// twice is kept once.

#include "ListAnswerOrder.h"
#include "QueryRange.h"
#include "records/Lists.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class CardListCollector {
public:
    // At most this many entries of one answer are taken: the message index is one byte.
    static constexpr int kMaxEntries = 256 * static_cast<int>(records::kEventEntriesPerMessage);

    void Begin(const QString& uid, const QueryRange& range);
    // Nobody waits for the answer any more; if it still comes, it is passed over.
    void Cancel(const QString& uid);
    // The camera's session ended: nothing it was asked before will be answered.
    void Forget(const QString& uid) { m_sent.remove(uid); }
    bool IsPending(const QString& uid) const;

    struct Taken {
        bool accepted = false; // false: not part of the answer to the pending query
        bool finished = false; // the answer is complete; the query is no longer pending
        QList<STimeDay> entries;
    };
    Taken Take(const QString& uid, const SMsgAVIoctrlListEventResp& message);

private:
    struct Camera {
        ListAnswerOrder<QueryRange> sent;
        QSet<qint64> seen; // of the pending query's answer: seconds since the epoch of what was kept
    };
    QHash<QString, Camera> m_sent;
};
