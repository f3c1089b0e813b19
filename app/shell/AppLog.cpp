#include "AppLog.h"

// Constructed before main, destroyed after it returns.
Jotwell g_appLog;
