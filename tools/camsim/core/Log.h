#pragma once

// The emulator's diagnostics: one line each on standard error, with the time and, where given,
// the camera. Passwords are never passed here; the program prints them once on standard output.

#if defined(__GNUC__)
#define CAMSIM_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define CAMSIM_PRINTF(fmt, args)
#endif

namespace camsim {

void logInfo(const char* format, ...) CAMSIM_PRINTF(1, 2);
void logWarn(const char* format, ...) CAMSIM_PRINTF(1, 2);
void logError(const char* format, ...) CAMSIM_PRINTF(1, 2);
// Per-message chatter (every command received); off unless switched on.
void logDebug(const char* format, ...) CAMSIM_PRINTF(1, 2);
void setDebugLogging(bool on);

} // namespace camsim
