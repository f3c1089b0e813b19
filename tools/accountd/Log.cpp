/*
 * Formats printf-style messages and writes each one to standard error behind a UTC time stamp and
 * a level. The public functions differ in that level and in whether the shared quiet flag silences
 * them.
 */
#include "Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace accountd {

namespace {

std::atomic<bool> g_quiet{false};

void write(const char* level, const char* format, va_list args) {
    char message[1024];
    // vsnprintf cuts a longer message at 1023 bytes and still ends it with a NUL, so the tail is
    // lost but the buffer holds.
    std::vsnprintf(message, sizeof message, format, args);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(stderr, "%s sightbox-accountd %s: %s\n", stamp, level, message);
}

} // namespace

void setQuiet(bool quiet) { g_quiet = quiet; }

void logInfo(const char* format, ...) {
    if (g_quiet)
        return;
    va_list args;
    va_start(args, format);
    write("info", format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write("warning", format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write("error", format, args);
    va_end(args);
}

} // namespace accountd
