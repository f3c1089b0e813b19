#pragma once

// The emulated camera's clock: the system clock plus an offset that a manual time setting
// changes, shown in the camera's time zone.

#include "records/Network.h"

#include <chrono>
#include <optional>

namespace camsim {

// The NTP record as the camera answers it: the stored mode, time zone and unread bytes, with the
// date and time fields set to the camera's local time at `now`.
SMsgAVIoctrlNtpConfig ClockReading(const SMsgAVIoctrlNtpConfig& stored, int64_t offsetSeconds,
                                   std::chrono::system_clock::time_point now);

// The clock offset a time setting asks for: 0 for NTP, the distance of the given local time
// (in the given zone) from `now` for a manual setting. Nothing for an invalid mode, zone or date.
std::optional<int64_t> ClockOffsetFor(const SMsgAVIoctrlNtpConfig& request,
                                      std::chrono::system_clock::time_point now);

} // namespace camsim
