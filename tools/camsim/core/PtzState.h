#pragma once

// Where the camera's head points, where it is going, and its preset points. A move runs from the
// direction command until a stop (or a preset / centre command); the position follows the speed
// given with the command. Every command is answered with an IoPtzStatusResp whose status says
// what the head does now.

#include "records/Records.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace camsim {

enum class PtzStatus : std::uint8_t {
    Stopped = 0,
    Moving = 1,
    PresetStored = 2,
    PresetCleared = 3,
    AtPreset = 4,
    UnknownPreset = 5,
    Centred = 6,
};

struct PtzPosition {
    double pan = 0;  // degrees, -180..180
    double tilt = 0; // degrees, -45..90
};

class PtzState {
public:
    using Clock = std::chrono::steady_clock;

    // Applies one command; returns the status to report, or nothing for an unknown control.
    std::optional<SMsgAVIoctrlGetPtzStatusResp> apply(const SMsgAVIoctrlPtzCmd& command,
                                                      Clock::time_point now = Clock::now());
    PtzPosition position(Clock::time_point now = Clock::now()) const;
    bool moving() const;
    bool hasPreset(int index) const;
    // The stored preset points, lowest first.
    std::vector<int> presets() const;

private:
    void advanceLocked(Clock::time_point now);

    mutable std::mutex m_mutex;
    PtzPosition m_position;
    double m_panRate = 0; // degrees per second while moving
    double m_tiltRate = 0;
    Clock::time_point m_since{};
    std::map<int, PtzPosition> m_presets;
};

} // namespace camsim
