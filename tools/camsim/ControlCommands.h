#pragma once

// Text commands that steer running cameras, one per line, as typed on camsim's standard input:
//
//   <camera> <command> [argument]      camera: its number (from 1), its UID, or "all"
//
// Commands: event [type], reboot, drop-session, go-away, come-back, silent on|off,
// stall on|off, refuse-logins on|off, drop-frames N, truncate-frames N, wrong-length N,
// resolution INDEX, codec h264|h265|mjpeg, status. "help" lists them.

#include "Emulator.h"

#include <string>

namespace camsim {

// Runs one line; returns what to print (an error text starts with "error:").
std::string runControlCommand(Emulator& emulator, const std::string& line);

} // namespace camsim
