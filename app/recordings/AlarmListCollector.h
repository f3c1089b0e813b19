#pragma once

// Gathers a camera's answer to an alarm-list query for the day strip. The answer comes in several
// messages, and the alarm window's queries are answered on the same signal: only messages that
// arrive while a query of that camera is pending count, a message of index 0 starts the answer
// afresh, alarms outside the queried days are dropped, and one moment is kept once. Answers carry
// no query number, so a camera is asked again only after its pending answer has ended.

#include "PendingQueries.h"
#include "QueryRange.h"
#include "records/Lists.h"

#include <QDateTime>
#include <QList>
#include <QString>

class AlarmListCollector {
public:
    // At most this many alarms of one answer are kept: the message index is one byte.
    static constexpr int kMaxAlarms = 256 * static_cast<int>(records::kAlarmEntriesPerMessage);

    // The request for the days of `range`, from the first day's midnight to the end's, local time.
    static SMsgAVIoctrlListAlarmReq Request(const QueryRange& range);

    void Begin(const QString& uid, const QueryRange& range) { m_pending.Begin(uid, range); }
    void Cancel(const QString& uid) { m_pending.End(uid); }
    bool IsPending(const QString& uid) const { return m_pending.IsPending(uid); }

    struct Taken {
        bool accepted = false; // false: no query of this camera is pending
        bool finished = false; // the answer is complete; alarms holds all of it, oldest first
        QueryRange range;      // the days it answers
        QList<QDateTime> alarms;
    };
    Taken Take(const QString& uid, const SMsgAVIoctrlAlarmListResp& message);

private:
    PendingQueries m_pending;
};
