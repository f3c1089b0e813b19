#include "Event.h"

QDateTime DateTimeOf(const STimeDay& time) {
    const QDate date(time.year, time.month, time.day);
    const QTime clock(time.hour, time.minute, time.second);
    if (!date.isValid() || !clock.isValid()) {
        return {};
    }
    return QDateTime(date, clock);
}

STimeDay TimeDayOf(const QDateTime& time) {
    STimeDay day;
    day.year = static_cast<uint16_t>(time.date().year());
    day.month = static_cast<uint8_t>(time.date().month());
    day.day = static_cast<uint8_t>(time.date().day());
    day.hour = static_cast<uint8_t>(time.time().hour());
    day.minute = static_cast<uint8_t>(time.time().minute());
    day.second = static_cast<uint8_t>(time.time().second());
    return day;
}

QDateTime Event::StartTime() const {
    return DateTimeOf(time);
}

bool Event::SameAs(const Event& other) const {
    return local == other.local && time.year == other.time.year && time.month == other.time.month &&
           time.day == other.time.day && time.hour == other.time.hour && time.minute == other.time.minute &&
           time.second == other.time.second && path == other.path && UID == other.UID;
}
