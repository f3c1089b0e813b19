#pragma once

// The days a date-range bar chooses: the start day up to and including the end day, seven days
// at most, as [start, end) with end the day after the chosen end day. The card query, the local
// listing and the alarm query all take their days from it.
//
// A day begins at its first moment in local time. That is midnight, except where the clock skips
// midnight (a change to summer time at 00:00): there the day begins when the clock resumes, and
// QDateTime(day, QTime(0, 0)) would be no time at all.

#include <QDate>
#include <QDateTime>
#include <QList>

// The first moment of a day in local time.
QDateTime DayStart(const QDate& day);

struct DayRange {
    enum Check { Empty, TooLong, Valid };
    static constexpr int kMaxDays = 7;

    QDate start;
    QDate end; // the day after the chosen end day

    static DayRange FromChosen(const QDate& chosenStart, const QDate& chosenEnd) {
        return {chosenStart, chosenEnd.addDays(1)};
    }
    // Empty when the end day lies before the start day: nothing to ask for.
    Check Validate() const;
    // Each day of the range, for the day filter.
    QList<QDate> Days() const;
    bool Contains(const QDate& day) const { return day >= start && day < end; }
    QDate LastDay() const { return end.addDays(-1); }
    bool operator==(const DayRange& other) const { return start == other.start && end == other.end; }

    // [StartTime(), EndTime()) in local time.
    QDateTime StartTime() const { return DayStart(start); }
    QDateTime EndTime() const { return DayStart(end); }
};
