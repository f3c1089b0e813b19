#include "RecordingPlayer.h"

#include "AppLog.h"
#include "FrameThread.h"
#include "Linkvane.h"
#include "PlayFileThread.h"
#include "records/IoTypes.h"
#include "records/Playback.h"

namespace {
// The key of a remote playback's own threads in the session library.
const QString kPlaybackSuffix = QStringLiteral("_PLAYBACK");
} // namespace

RecordingPlayer::RecordingPlayer(Linkvane* session, QObject* parent) : QObject(parent), m_session(session) {}

RecordingPlayer::~RecordingPlayer() {
    if (m_state.Current()) {
        Stop();
    }
}

RecordingPlayer::PlayResult RecordingPlayer::Play(const Event& event) {
    if (!m_session) {
        APP_ASSERTED();
        return {Outcome::StartFailed};
    }
    switch (m_state.StepFor(event)) {
    case PlaybackState::PlayStep::Pause: {
        const bool paused =
            event.local ? m_session->PausePlayFile() : m_session->PausePlayback(event.UID, event.time);
        if (paused) {
            m_state.Paused();
        }
        return {paused ? Outcome::Paused : Outcome::PauseRefused};
    }
    case PlaybackState::PlayStep::Resume: {
        const bool resumed = event.local ? m_session->StartPlayFile(event.path)
                                         : m_session->StartPlayback(event.UID, event.time);
        if (resumed) {
            m_state.Resumed();
        }
        return {resumed ? Outcome::Resumed : Outcome::ResumeRefused};
    }
    case PlaybackState::PlayStep::Start:
        break;
    }
    // A different item: whatever plays or is paused stops first, so the player never resumes the
    // old file under the new name.
    PlayResult result{Outcome::StartFailed, m_state.Current().has_value()};
    if (result.stoppedPrevious) {
        Stop();
    }
    const bool started =
        event.local ? m_session->StartPlayFile(event.path) : m_session->StartPlayback(event.UID, event.time);
    if (!started) {
        g_appLog.Warn("Cannot play the recording of %s at %s.", qPrintable(event.UID),
                      qPrintable(event.StartTime().toString(Qt::ISODate)));
        return result;
    }
    if (event.local) {
        // The player keeps its speed across files; the browser starts each one at 1.0.
        m_session->SetPlaybackRate(1.0);
    }
    m_state.Started(event);
    result.outcome = Outcome::Started;
    return result;
}

void RecordingPlayer::Stop() {
    if (!m_session) {
        return;
    }
    if (const auto& current = m_state.Current(); current && !current->local) {
        DisconnectRemoteFrames();
        m_session->StopPlayback(current->UID, current->time);
    } else {
        m_session->StopPlayFile();
    }
    m_state.Stopped();
}

void RecordingPlayer::LetGoOfCamera() {
    DisconnectRemoteFrames();
    m_state.Stopped();
}

void RecordingPlayer::DisconnectRemoteFrames() {
    if (m_remoteFrames) {
        disconnect(m_remoteFrames);
        m_remoteFrames = {};
    }
}

PlaybackState::CameraReply RecordingPlayer::OnPlaybackResp(const QString& strUID, int playCmd,
                                                           int channelID) {
    const PlaybackState::CameraReply reply = m_state.OnCameraReply(strUID, playCmd, channelID);
    switch (reply) {
    case PlaybackState::CameraReply::Ignore:
        return reply;
    case PlaybackState::CameraReply::ChannelFailed:
        // No frame will come, so the playback ends here instead of waiting for ever.
        g_appLog.Error("The remote playback of %s could not open the camera's recording channel.",
                       qPrintable(strUID));
        Stop();
        return reply;
    case PlaybackState::CameraReply::Stopped:
        DisconnectRemoteFrames();
        return reply;
    case PlaybackState::CameraReply::Ended:
        DisconnectRemoteFrames();
        m_session->StopPlayback(strUID, m_state.Current()->time);
        m_state.Stopped();
        return reply;
    case PlaybackState::CameraReply::Started:
        break;
    }
    DisconnectRemoteFrames();
    const QString key = strUID + kPlaybackSuffix;
    FrameThread* frames = m_session->GetFrame(key);
    if (!frames) {
        return PlaybackState::CameraReply::Ignore;
    }
    if (m_connectFrames) {
        m_remoteFrames = m_connectFrames(frames);
    }
    m_session->RecvPlayback(key, channelID);
    if (m_state.IsPaused()) {
        // Paused before the camera opened the recording: a camera that had nothing to pause yet
        // hears it again now.
        m_session->PausePlayback(strUID, m_state.Current()->time);
    }
    return reply;
}

PlaybackState::FileReport RecordingPlayer::OnFileReport(int result) {
    const bool playerStopped = !m_session || m_session->GetPlayFile()->state() == PlayFileThread::Stopped;
    const PlaybackState::FileReport report = m_state.OnFileReport(result, playerStopped);
    if (report == PlaybackState::FileReport::Ended) {
        m_state.Stopped();
    }
    return report;
}

bool RecordingPlayer::OnCameraOffline(const QString& strUID) {
    if (!m_state.PlaysRemoteOf(strUID)) {
        return false;
    }
    // The camera is gone: no end of the recording will come, so the playback ends here.
    g_appLog.Info("The remote playback of %s ended: the camera is no longer connected.", qPrintable(strUID));
    Stop();
    return true;
}

bool RecordingPlayer::Seek(int progress) {
    return m_session && m_state.TakesProgress() && m_session->SetPlayProgress(progress);
}

bool RecordingPlayer::SeekTo(double seconds) {
    return m_session && m_state.TakesProgress() && m_session->SetPlayPosition(seconds);
}

bool RecordingPlayer::SetSpeed(int tenths) {
    const auto& current = m_state.Current();
    if (!m_session || !current || tenths == m_state.Speed().Tenths()) {
        return false;
    }
    const double rate = tenths / 10.0;
    bool applied = false;
    if (current->local) {
        applied = m_session->SetPlaybackRate(rate);
    } else {
        SMsgAVIoctrlPlaybackRateReq request{};
        request.rate = rate;
        applied = m_session->PostIOCtrl(current->UID, IoPlaybackRateReq,
                                        reinterpret_cast<const char*>(&request), sizeof request);
    }
    if (applied) {
        m_state.Speed().Set(tenths);
    }
    return applied;
}
