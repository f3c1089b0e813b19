#pragma once

// After a lost camera is back online, what ran before the loss runs again: the flags survived
// it. A stream that cannot start again is marked off, so that its button goes dark instead of
// claiming a stream that is not there. Recording on the camera's card goes on by itself there.

#include "CameraViewState.h"

#include <functional>

namespace liveview {

// Each returns whether its stream runs now.
struct ResumeStarters {
    std::function<bool()> record;
    std::function<bool()> listen;
    std::function<bool()> talk;
};

// Starts, in this order, the local recording, listening and talking that `before` shows running,
// and returns the state with those that failed turned off.
CameraViewState ResumeActivity(const CameraViewState& before, const ResumeStarters& start);

} // namespace liveview
