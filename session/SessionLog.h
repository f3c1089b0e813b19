#pragma once

// The session library's one log; every file of the library writes through it.

#include "Jotwell.h"

extern Jotwell g_sessionLog;

// Writes the precondition warning with this file and line.
#define LV_ASSERTED() JOTWELL_ASSERTED(g_sessionLog)
