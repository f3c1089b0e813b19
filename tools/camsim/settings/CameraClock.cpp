/*
 * Converts between the system clock and the date and time fields of the NTP record, in both
 * directions. A setting becomes an offset in seconds from the system clock, and a later reading
 * adds that offset and the zone shift to the current time to get the fields back. Local time is
 * handled as a UTC date with the zone shift applied by hand, so the host's own time zone and
 * daylight saving never enter.
 */
#include "CameraClock.h"

#include <QDateTime>
#include <QTimeZone>

namespace camsim {
namespace {

// Zones are whole hours counted from kTimeZoneUtc: one step above gives 3600, one below -3600.
// Widening to signed 64 bits before subtracting keeps the lower zones from wrapping round.
int64_t ZoneSeconds(uint32_t timezone) {
    return (static_cast<int64_t>(timezone) - static_cast<int64_t>(records::kTimeZoneUtc)) * 3600;
}

int64_t EpochSeconds(std::chrono::system_clock::time_point now) {
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

} // namespace

SMsgAVIoctrlNtpConfig ClockReading(const SMsgAVIoctrlNtpConfig& stored, int64_t offsetSeconds,
                                   std::chrono::system_clock::time_point now) {
    SMsgAVIoctrlNtpConfig reading = stored;
    // An out-of-range stored zone is computed as UTC, while the reading still carries the stored
    // number.
    const uint32_t zone = stored.timezone <= records::kTimeZoneMax ? stored.timezone : records::kTimeZoneUtc;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(
        EpochSeconds(now) + offsetSeconds + ZoneSeconds(zone), QTimeZone::utc());
    reading.year = static_cast<uint32_t>(local.date().year());
    reading.month = static_cast<uint32_t>(local.date().month());
    reading.day = static_cast<uint32_t>(local.date().day());
    reading.hour = static_cast<uint32_t>(local.time().hour());
    reading.minute = static_cast<uint32_t>(local.time().minute());
    reading.second = static_cast<uint32_t>(local.time().second());
    return reading;
}

std::optional<int64_t> ClockOffsetFor(const SMsgAVIoctrlNtpConfig& request,
                                      std::chrono::system_clock::time_point now) {
    if (request.timezone > records::kTimeZoneMax)
        return std::nullopt;
    if (request.mode == records::kTimeSetNtp)
        return 0;
    if (request.mode != records::kTimeSetManual)
        return std::nullopt;
    if (request.year < 1970 || request.year > 9999 || request.hour > 23 || request.minute > 59 ||
        request.second > 59)
        return std::nullopt;
    const QDate date(static_cast<int>(request.year), static_cast<int>(request.month),
                     static_cast<int>(request.day));
    // Month and day have no range check above; this rejects month 13 as well as 30 February.
    if (!date.isValid())
        return std::nullopt;
    const QDateTime local(date,
                          QTime(static_cast<int>(request.hour), static_cast<int>(request.minute),
                                static_cast<int>(request.second)),
                          QTimeZone::utc());
    // Local time minus the zone shift is UTC: 12:00 one step above UTC is 11:00 UTC, and if it is
    // now 10:59 UTC the offset is 60.
    const int64_t utc = local.toSecsSinceEpoch() - ZoneSeconds(request.timezone);
    return utc - EpochSeconds(now);
}

} // namespace camsim
