/*
 * Switches off the five activity flags while cardCapable and displayKnown keep their values; a
 * camera without an entry gets none.
 */
#include "CameraViewState.h"

namespace liveview {

void CameraViewState::ClearActivity() {
    localRecording = false;
    cardRecording = false;
    listening = false;
    talking = false;
    playing = false;
}

void CameraStateRegistry::ClearActivity(const CameraUid& uid) {
    const auto found = m_states.find(uid);
    if (found != m_states.end()) {
        found->ClearActivity();
    }
}

} // namespace liveview
