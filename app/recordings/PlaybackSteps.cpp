#include "PlaybackSteps.h"

#include "KeyboardShortcuts.h"

#include <algorithm>
#include <cmath>

namespace playbacksteps {

const std::array<MoveKey, 6>& Moves() {
    static const std::array<MoveKey, 6> moves{{
        {Move::Back1min, shortcuts::KeysOf(shortcuts::Action::Back1min), -60},
        {Move::Back10s, shortcuts::KeysOf(shortcuts::Action::Back10s), -10},
        {Move::PreviousFrame, shortcuts::KeysOf(shortcuts::Action::PreviousFrame), 0},
        {Move::NextFrame, shortcuts::KeysOf(shortcuts::Action::NextFrame), 0},
        {Move::Forward10s, shortcuts::KeysOf(shortcuts::Action::Forward10s), 10},
        {Move::Forward1min, shortcuts::KeysOf(shortcuts::Action::Forward1min), 60},
    }};
    return moves;
}

const std::array<SpeedKey, 4>& Speeds() {
    static const std::array<SpeedKey, 4> speeds{{
        {5, shortcuts::KeysOf(shortcuts::Action::HalfSpeed)},
        {10, shortcuts::KeysOf(shortcuts::Action::RecordedSpeed)},
        {20, shortcuts::KeysOf(shortcuts::Action::DoubleSpeed)},
        {40, shortcuts::KeysOf(shortcuts::Action::FourfoldSpeed)},
    }};
    return speeds;
}

double JumpTarget(double position, double seconds, double duration) {
    const double target = std::max(0.0, position + seconds);
    return duration > 0 ? std::min(target, duration) : target;
}

int ProgressOf(double seconds, double duration) {
    if (duration <= 0) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::lround(seconds * 1000 / duration)), 0, 1000);
}

} // namespace playbacksteps
