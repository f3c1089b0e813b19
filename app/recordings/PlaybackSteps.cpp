#include "PlaybackSteps.h"

#include <algorithm>
#include <cmath>

namespace playbacksteps {

const std::array<MoveKey, 6>& Moves() {
    static const std::array<MoveKey, 6> moves{{
        {Move::Back1min, QKeySequence(Qt::SHIFT | Qt::Key_J), -60},
        {Move::Back10s, QKeySequence(Qt::Key_J), -10},
        {Move::PreviousFrame, QKeySequence(Qt::Key_Comma), 0},
        {Move::NextFrame, QKeySequence(Qt::Key_Period), 0},
        {Move::Forward10s, QKeySequence(Qt::Key_L), 10},
        {Move::Forward1min, QKeySequence(Qt::SHIFT | Qt::Key_L), 60},
    }};
    return moves;
}

const std::array<SpeedKey, 4>& Speeds() {
    static const std::array<SpeedKey, 4> speeds{{
        {5, QKeySequence(Qt::Key_1)},
        {10, QKeySequence(Qt::Key_2)},
        {20, QKeySequence(Qt::Key_3)},
        {40, QKeySequence(Qt::Key_4)},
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
