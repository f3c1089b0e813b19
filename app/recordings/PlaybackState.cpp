#include "PlaybackState.h"

#include "media/FrameResult.h"
#include "records/Playback.h"

PlaybackState::PlayStep PlaybackState::StepFor(const Event& event) const {
    if (!IsCurrent(event)) {
        return PlayStep::Start;
    }
    return m_paused ? PlayStep::Resume : PlayStep::Pause;
}

std::optional<Event> PlaybackState::PlayTarget(const Event* selected) const {
    if (m_current && (!m_paused || !selected)) {
        return m_current;
    }
    if (!selected) {
        return std::nullopt;
    }
    return *selected;
}

bool PlaybackState::StartsOnRow(const Event& event, int operation) const {
    return operation == static_cast<int>(RowOperation::Play) && !IsPlaying(event);
}

PlaybackState::FileReport PlaybackState::OnFileReport(int result, bool playerStopped) const {
    if (m_current && !m_current->local) {
        return FileReport::Ignore; // late news about a file that is no longer shown
    }
    if (media::IsFinalFrameResult(result)) {
        // The player stops before it reports the end; running again, it plays a newer file and
        // the end is an earlier one's.
        return playerStopped ? FileReport::Ended : FileReport::Ignore;
    }
    return m_current && !m_paused ? FileReport::Running : FileReport::Ignore;
}

PlaybackState::CameraReply PlaybackState::OnCameraReply(const QString& uid, int playCmd,
                                                        int channelID) const {
    if (!PlaysRemoteOf(uid)) {
        return CameraReply::Ignore;
    }
    if (channelID < 0) {
        // The camera began the recording but its channel could not be opened: no frame will come.
        return playCmd == static_cast<int>(records::kPlaybackStart) ? CameraReply::ChannelFailed
                                                                    : CameraReply::Ignore;
    }
    switch (playCmd) {
    case static_cast<int>(records::kPlaybackStop):
        return CameraReply::Stopped;
    case static_cast<int>(records::kPlaybackEnd):
        return CameraReply::Ended;
    case static_cast<int>(records::kPlaybackStart):
        return CameraReply::Started;
    default:
        return CameraReply::Ignore;
    }
}

void PlaybackState::Started(const Event& event) {
    m_current = event;
    m_paused = false;
    m_speed.Reset();
}

void PlaybackState::Stopped() {
    m_current.reset();
    m_paused = false;
}
