#pragma once

// The server's log: one line per event on standard error. Callers never pass passwords,
// cookies, tokens or query strings.

namespace accountd {

void setQuiet(bool quiet);
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shown with --quiet too.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace accountd
