/*
 * Checks and lists half-open day ranges; `end` itself is never part of one.
 */
#include "DayRange.h"

QDateTime DayStart(const QDate& day) {
    return day.startOfDay();
}

DayRange::Check DayRange::Validate() const {
    if (!start.isValid() || !end.isValid() || start >= end) {
        return Empty;
    }
    // 1 to 7 March is held with end 8 March: daysTo gives 7, still Valid.
    return start.daysTo(end) > kMaxDays ? TooLong : Valid;
}

QList<QDate> DayRange::Days() const {
    QList<QDate> days;
    for (QDate day = start; day < end; day = day.addDays(1)) {
        days.append(day);
    }
    return days;
}
