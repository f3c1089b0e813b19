#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace camsim {

namespace {

std::atomic<bool> g_debug{false};
std::mutex g_outputMutex;

void write(const char* level, const char* format, va_list arguments) {
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &parts);
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stderr, "camsim %s.%03d [%s] %s\n", stamp, static_cast<int>(millis), level, message);
}

} // namespace

#define CAMSIM_LOG_BODY(level)                                                                               \
    va_list arguments;                                                                                       \
    va_start(arguments, format);                                                                             \
    write(level, format, arguments);                                                                         \
    va_end(arguments)

void logInfo(const char* format, ...) {
    CAMSIM_LOG_BODY("info");
}
void logWarn(const char* format, ...) {
    CAMSIM_LOG_BODY("warn");
}
void logError(const char* format, ...) {
    CAMSIM_LOG_BODY("error");
}
void logDebug(const char* format, ...) {
    if (!g_debug.load(std::memory_order_relaxed)) {
        return;
    }
    CAMSIM_LOG_BODY("debug");
}
void setDebugLogging(bool on) {
    g_debug = on;
}

} // namespace camsim
