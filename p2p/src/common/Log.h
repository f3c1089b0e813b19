#pragma once

// The P2P layer's own small logger: one line per message on stderr. The level comes from
// SIGHTBOX_P2P_LOG (debug, info, warn, error; default warn) so tests stay quiet unless asked.
// Never pass passwords or keys to it.

namespace p2p::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

bool enabled(Level level);
// Overrides the level from the environment (Off: nothing at all), e.g. for fuzz targets, which
// feed millions of bad inputs that would each be worth a warning.
void setLevel(Level level);
void write(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace p2p::log

#define P2P_LOG(level, ...)                                                                                  \
    do {                                                                                                     \
        if (::p2p::log::enabled(::p2p::log::Level::level))                                                   \
            ::p2p::log::write(::p2p::log::Level::level, __VA_ARGS__);                                        \
    } while (0)
