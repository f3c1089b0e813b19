#pragma once

// The browser's moves through a local recording besides playing it: frame steps, jumps of a few
// seconds or a minute, and the four fixed speeds, each with its key from the program's table of
// shortcuts.

#include <QKeySequence>

#include <array>

namespace playbacksteps {

enum class Move { PreviousFrame, NextFrame, Back10s, Forward10s, Back1min, Forward1min };

struct MoveKey {
    Move move;
    QKeySequence keys;
    double seconds; // the jump; 0 for a frame step
};

// Every move with its key, in the order of the buttons.
const std::array<MoveKey, 6>& Moves();

// The speeds in tenths (1/2, 1, 2 and 4 times) with their keys, in the order of the buttons.
struct SpeedKey {
    int tenths;
    QKeySequence keys;
};
const std::array<SpeedKey, 4>& Speeds();

// Where a jump of `seconds` from `position` lands in a file of `duration` seconds: never before
// its start nor past its end (with an unknown length, 0, only the start bounds it).
double JumpTarget(double position, double seconds, double duration);
// A moment of the file as the position bar's per mille.
int ProgressOf(double seconds, double duration);

} // namespace playbacksteps
