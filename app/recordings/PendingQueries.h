#pragma once

// The list queries each camera was sent and whose answers may still come, in the order they were
// sent. An answer names no query: it is a run of messages numbered from 0, the last one with the
// end flag, and a camera answers its queries one after the other. So a run belongs to the oldest
// query whose answer may still come, also to one nobody waits for any more (it timed out or was
// replaced): its late answer is passed over instead of being counted toward the query after it.
//
// A camera may also never answer a query. A run that the oldest such query cannot have asked for
// (an entry outside its days) shows that it was skipped; the query asked again for the same days
// goes before it, since either answer serves both; and a camera keeps only a few of them.

#include "QueryRange.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>

class PendingQueries {
public:
    // The passed-over queries kept per camera; older ones are taken to be unanswered.
    static constexpr int kMaxOwed = 4;

    struct Asked {
        QueryRange range;
        bool wanted = true;  // somebody waits for this answer
        bool begun = false;  // its first message came
        QSet<qint64> seen;   // seconds since the epoch of what was kept
    };

    void Begin(const QString& uid, const QueryRange& range);
    // The answer of the camera's wanted query, if it still comes, is passed over.
    void Cancel(const QString& uid);
    // The camera's session ended: no answer to anything it was sent will come.
    void Forget(const QString& uid) { m_asked.remove(uid); }
    bool IsPending(const QString& uid) const;

    // The query that a message of the camera belongs to (null: none may be answered). `fits` tells
    // whether the message, when it begins a run, could answer a query of the given days.
    Asked* Route(const QString& uid, const std::function<bool(const QueryRange&)>& fits);
    // The run of the query that Route gave ended.
    void EndRun(const QString& uid);

private:
    QHash<QString, std::deque<Asked>> m_asked;
};
