#pragma once

// The program's one log; every file of the program writes through it.

#include "Jotwell.h"

extern Jotwell g_appLog;

// Writes the precondition warning with this file and line.
#define APP_ASSERTED() JOTWELL_ASSERTED(g_appLog)
