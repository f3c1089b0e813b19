/*
 * Formats a message, stamps it with the local time and writes it to stderr. One process-wide
 * threshold, taken from the environment at first use and replaceable through setLevel, decides
 * what enabled lets through. write does not consult it, so callers go through P2P_LOG, which
 * checks first and otherwise skips even evaluating the arguments.
 */
#include "common/Log.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace p2p::log {
namespace {

Level levelFromEnvironment() {
    const char* text = std::getenv("SIGHTBOX_P2P_LOG");
    if (text == nullptr)
        return Level::Warn;
    if (std::strcmp(text, "debug") == 0)
        return Level::Debug;
    if (std::strcmp(text, "info") == 0)
        return Level::Info;
    if (std::strcmp(text, "error") == 0)
        return Level::Error;
    return Level::Warn;
}

std::atomic<Level>& threshold() {
    // A function-local static is built once, on first use and thread-safely, so logging also works
    // while other globals are being constructed.
    static std::atomic<Level> level{levelFromEnvironment()};
    return level;
}

const char* levelName(Level level) {
    switch (level) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warn:
        return "warn";
    case Level::Error:
        return "error";
    case Level::Off:
        break;
    }
    return "?";
}

} // namespace

bool enabled(Level level) {
    // Off is a threshold and no message level: without the first test a message at Off would pass
    // a threshold of Off (4 >= 4).
    return level != Level::Off && level >= threshold().load(std::memory_order_relaxed);
}

void setLevel(Level level) {
    threshold() = level;
}

void write(Level level, const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminating zero.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);

    static std::mutex lineLock; // keeps lines of concurrent threads whole
    std::lock_guard lock(lineLock);
    std::fprintf(stderr, "%s.%03d [p2p %s] %s\n", stamp, static_cast<int>(millis), levelName(level), message);
}

} // namespace p2p::log
