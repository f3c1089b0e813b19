#pragma once

// The command set's date-time (STimeDay) is the camera's local wall-clock time.

#include "records/Records.h"

#include <ctime>
#include <string>

namespace camsim {

STimeDay localTimeDay(std::time_t time);
std::time_t timeOfLocal(const STimeDay& day);
// Orders by date and time; the weekday does not count.
int compareTimeDay(const STimeDay& a, const STimeDay& b);
bool sameTimeDay(const STimeDay& a, const STimeDay& b);
// "yyyyMMddhhmmss", the name of a recording on the card.
std::string timeDayName(const STimeDay& day);
bool parseTimeDayName(const std::string& name, STimeDay* day);

} // namespace camsim
