#pragma once

// The cameras whose answer to a list query is still coming, and what each answer has kept so far.
// Answers carry no query number: a message counts only while a query of its camera is pending.

#include "QueryRange.h"

#include <QHash>
#include <QSet>
#include <QString>

class PendingQueries {
public:
    struct Pending {
        QueryRange range;
        QSet<qint64> seen; // seconds since the epoch of what was kept
    };

    void Begin(const QString& uid, const QueryRange& range) { m_pending.insert(uid, Pending{range, {}}); }
    void End(const QString& uid) { m_pending.remove(uid); }
    bool IsPending(const QString& uid) const { return m_pending.contains(uid); }
    // Null while no query of the camera is pending.
    Pending* Find(const QString& uid) {
        const auto found = m_pending.find(uid);
        return found == m_pending.end() ? nullptr : &found.value();
    }

private:
    QHash<QString, Pending> m_pending;
};
