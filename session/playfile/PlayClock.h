#pragma once

// The file player's clock: the playing time in seconds of the file, running at the chosen speed.
// A pause freezes it at the moment it is asked for, whatever the playing thread is doing then, so
// the paused time never counts as playing time, even when that thread is still waiting for a
// packet or has not started yet. Used from the GUI thread and the player's thread.

#include <chrono>
#include <mutex>
#include <optional>

namespace playfile {

class PlayClock {
public:
    using Clock = std::chrono::steady_clock;

    // Speed 1, running, reading 0 now.
    void Reset(Clock::time_point now);
    // From now on (or from the pause, while paused) the clock reads `position` and goes on from it.
    void Anchor(double position, Clock::time_point now);
    // The speed from now on; the clock then reads `position`.
    void SetSpeed(double speed, double position, Clock::time_point now);
    void Pause(Clock::time_point now);
    void Resume(Clock::time_point now);

    double Read(Clock::time_point now) const;
    double Speed() const;
    bool Paused() const;

private:
    void AnchorLocked(double position, Clock::time_point now);

    mutable std::mutex m_mutex;
    Clock::time_point m_zero{}; // when the clock read 0, at the current speed
    double m_speed = 1.0;
    std::optional<Clock::time_point> m_pausedAt;
};

} // namespace playfile
