#pragma once

// The alarm events of the user's cameras as the alarm message window keeps them: per camera,
// in memory, bounded, and read a page at a time (newest first), plus the rule for the date range
// of an alarm-list query.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "records/Lists.h"

#include <cstdint>
#include <deque>

struct AlarmEvent {
    uint32_t time = 0; // seconds since 1970-01-01 UTC
    uint32_t type = 0;
};

// One page of a camera's events: newest first, and the page actually shown (clamped).
struct AlarmPage {
    QList<AlarmEvent> events;
    int page = 1;
    int pages = 1;
};

class AlarmStore {
public:
    static constexpr int kPageSize = 20;
    // A camera alarming every second would otherwise fill the memory in a few days; the oldest
    // events go first.
    static constexpr std::size_t kMaxPerCamera = 10000;

    void Add(const QString& uid, AlarmEvent event);
    // Adds the event unless one of the same moment and type is kept; true when it was added.
    bool AddNew(const QString& uid, AlarmEvent event);
    void Clear(const QString& uid);
    std::size_t Count(const QString& uid) const;

    // Events sorted by time; page `requested` (from 1, clamped to 1..pages) newest first.
    AlarmPage Page(const QString& uid, int requested) const;

private:
    QHash<QString, std::deque<AlarmEvent>> m_events;
};

// An alarm-list query: [start, end) in seconds since 1970, from local midnights.
struct AlarmQueryRange {
    enum class Verdict { Ok, EndBeforeStart, TooLong };
    Verdict verdict = Verdict::Ok;
    uint32_t start = 0;
    uint32_t end = 0;
};

// The days of a DayRange: from the start day's first moment to the first moment of the day after
// the end day, local time; at most 7 days.
AlarmQueryRange MakeAlarmQueryRange(QDate startDate, QDate endDate);

// One camera's answer to an alarm-list query [start, end), gathered message by message: a message
// of index 0 starts it afresh, alarms outside the range are dropped, each moment and type is
// kept once, and a message with the end flag or without entries ends it.
class AlarmAnswer {
public:
    // The message index is one byte: no answer holds more.
    static constexpr int kMaxAlarms = 256 * static_cast<int>(records::kAlarmEntriesPerMessage);

    AlarmAnswer(uint32_t start, uint32_t end) : m_start(start), m_end(end) {}
    // True when this message ends the answer.
    bool Take(const SMsgAVIoctrlAlarmListResp& message);
    // Oldest first.
    QList<AlarmEvent> Alarms() const;

private:
    uint32_t m_start;
    uint32_t m_end;
    QList<AlarmEvent> m_alarms;
};
