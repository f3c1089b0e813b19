#pragma once

// The camsim command line:
//
//   camsim --state DIR [--cameras N] [camera options] [--and [camera options] ...] [global options]
//
// Camera options apply to the group of cameras they follow; "--and" starts another group, so one
// process can serve different kinds of camera (the LAN probe port is the process's).

#include "Emulator.h"

#include <string>
#include <vector>

namespace camsim {

struct CommandLine {
    EmulatorOptions emulator;
    bool verbose = false;
    bool help = false;
};

// Fills `result`, or returns false with a message that names the offending argument.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine* result, std::string* error);

const char* commandLineUsage();

} // namespace camsim
