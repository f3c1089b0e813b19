#include "CameraViewState.h"

namespace liveview {

void CameraViewState::ClearActivity() {
    localRecording = false;
    cardRecording = false;
    listening = false;
    talking = false;
}

void CameraStateRegistry::ClearActivity(const QString& uid) {
    const auto found = m_states.find(uid);
    if (found != m_states.end()) {
        found->ClearActivity();
    }
}

} // namespace liveview
