#pragma once

// Answers that do not fit one IO-control message: the recordings of the card and the alarm
// history are sent as a run of messages of at most 1024 bytes, numbered from 0, each with the
// total, and the end flag set on the last. An empty answer is one message with no entries and
// the end flag set.

#include "records/Records.h"

#include <cstdint>
#include <vector>

namespace camsim {

using Payload = std::vector<std::uint8_t>;

// The message index is one byte, so an answer has at most 256 messages; entries beyond those
// are left out and the total counts only what is sent, so that a client never waits for
// entries that cannot come.
std::vector<Payload> eventListMessages(const std::vector<STimeDay>& recordings);
std::vector<Payload> alarmListMessages(const std::vector<SAlarmEntry>& alarms);

} // namespace camsim
