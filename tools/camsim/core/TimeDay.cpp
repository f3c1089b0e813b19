#include "TimeDay.h"

#include <cstdio>
#include <tuple>

namespace camsim {

STimeDay localTimeDay(std::time_t time) {
    std::tm parts{};
    localtime_r(&time, &parts);
    STimeDay day{};
    day.year = static_cast<uint16_t>(parts.tm_year + 1900);
    day.month = static_cast<uint8_t>(parts.tm_mon + 1);
    day.day = static_cast<uint8_t>(parts.tm_mday);
    day.wday = 0;
    day.hour = static_cast<uint8_t>(parts.tm_hour);
    day.minute = static_cast<uint8_t>(parts.tm_min);
    day.second = static_cast<uint8_t>(parts.tm_sec);
    return day;
}

std::time_t timeOfLocal(const STimeDay& day) {
    std::tm parts{};
    parts.tm_year = day.year - 1900;
    parts.tm_mon = day.month - 1;
    parts.tm_mday = day.day;
    parts.tm_hour = day.hour;
    parts.tm_min = day.minute;
    parts.tm_sec = day.second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

int compareTimeDay(const STimeDay& a, const STimeDay& b) {
    const auto key = [](const STimeDay& d) {
        return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second);
    };
    if (key(a) < key(b)) {
        return -1;
    }
    return key(b) < key(a) ? 1 : 0;
}

bool sameTimeDay(const STimeDay& a, const STimeDay& b) {
    return compareTimeDay(a, b) == 0;
}

std::string timeDayName(const STimeDay& day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", day.year, day.month, day.day, day.hour,
                  day.minute, day.second);
    return text;
}

bool parseTimeDayName(const std::string& name, STimeDay* day) {
    unsigned year, month, dayOfMonth, hour, minute, second;
    if (name.size() < 14 || std::sscanf(name.c_str(), "%4u%2u%2u%2u%2u%2u", &year, &month, &dayOfMonth, &hour,
                                        &minute, &second) != 6) {
        return false;
    }
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31 || hour > 23 || minute > 59 ||
        second > 59) {
        return false;
    }
    *day = STimeDay{
        static_cast<uint16_t>(year), static_cast<uint8_t>(month),  static_cast<uint8_t>(dayOfMonth), 0,
        static_cast<uint8_t>(hour),  static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
    return true;
}

} // namespace camsim
