#include "SessionLog.h"

// Constructed when the library is loaded, before any of its code runs.
Jotwell g_sessionLog;
