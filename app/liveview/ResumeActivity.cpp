/*
 * Restarts only the streams that ran before; short-circuiting skips a starter that is not needed
 * or not set.
 */
#include "ResumeActivity.h"

namespace liveview {

CameraViewState ResumeActivity(const CameraViewState& before, const ResumeStarters& start) {
    CameraViewState after = before;
    after.localRecording = before.localRecording && start.record && start.record();
    after.listening = before.listening && start.listen && start.listen();
    after.talking = before.talking && start.talk && start.talk();
    return after;
}

} // namespace liveview
