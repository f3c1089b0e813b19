#pragma once

// The day range of a query: the chosen start day up to and including the chosen end day, seven
// days at most. Card queries and the local listing both use [start, end + 1 day).

#include <QDate>
#include <QList>

struct QueryRange {
    enum Check { Empty, TooLong, Valid };

    QDate start;
    QDate end; // the day after the chosen end day

    static QueryRange FromChosen(const QDate& chosenStart, const QDate& chosenEnd) {
        return {chosenStart, chosenEnd.addDays(1)};
    }
    Check Validate() const {
        if (!start.isValid() || !end.isValid() || start > end) {
            return Empty;
        }
        return start.daysTo(end) > 7 ? TooLong : Valid;
    }
    // Each day of the range, for the day filter.
    QList<QDate> Days() const {
        QList<QDate> days;
        for (QDate day = start; day < end; day = day.addDays(1)) {
            days.append(day);
        }
        return days;
    }
    bool Contains(const QDate& day) const { return day >= start && day < end; }
    bool operator==(const QueryRange& other) const { return start == other.start && end == other.end; }
};
