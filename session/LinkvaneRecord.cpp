// The controller's recording, local file playing and remote playback: which threads start, in
// which order, and which streams a recording keeps alive.

#include "Linkvane.h"

#include "LinkvaneState.h"
#include "SessionLog.h"
#include "records/IoTypes.h"
#include "records/Playback.h"

namespace {

// Runs a camera's manual and scheduled recordings, the local file player and remote playback. RTSP
// cameras record through their own object; for the others the threads come from the registries in
// m_state. Both kinds of recording meet in StartRecorder, which needs a known video quality and
// feeds the recorder from the frame and listen threads. Playback commands go out under the
// camera's uid, while the playback threads live under the uid plus kPlaybackSuffix and start in
// RecvPlayback once there is a channel.
constexpr uint32_t kPlaybackStart = 16;
constexpr uint32_t kPlaybackPause = 0;
constexpr uint32_t kPlaybackStop = 1;

} // namespace

// ---- Recording ----

bool Linkvane::RecordingActive(const QString& uid) {
    // The start and stop methods for video and listening ask this: while either kind records, a
    // stop only hides the stream, and a start from idle begins hidden.
    return IsLocalRecord(uid) || IsScheduleRecord(uid);
}

// Looks the threads up with Find so that stopping a recording creates none; a thread that does not
// exist has no connection to remove. Connections to the camera's other recorder stay.
void Linkvane::DisconnectRecorder(RecordThread* recorder, const QString& uid) {
    if (FrameThread* frame = m_state->frames.Find(uid))
        QObject::disconnect(frame, &FrameThread::RecvFrameData, recorder, &RecordThread::OnRecordFrameData);
    if (ListenThread* listen = m_state->listeners.Find(uid))
        QObject::disconnect(listen, &ListenThread::RecvAudioData, recorder,
                            &RecordThread::OnRecordListenData);
}

// Configures and starts the recorder and connects it to the camera's streams, each connection
// made once.
bool Linkvane::StartRecorder(RecordThread* recorder, const QString& userName, const QString& uid) {
    SMsgAVIoctrlSetVideoQualityReq quality{};
    const SMsgAVIoctrlSetVideoQualityReq* cached = GetVideoQuality(uid);
    // The check and the recorder both use this private copy, so a store in between cannot change
    // the values. A resolution of 0 counts as quality not yet known.
    if (!cached || !CopyCache(uid, cached, &quality) || quality.resolution == 0)
        return false;
    // Both threads are fetched before the recorder is touched, so a failure here leaves it neither
    // configured nor started.
    FrameThread* frame = GetFrame(uid);
    ListenThread* listen = GetListen(uid);
    if (!frame || !listen) {
        LV_ASSERTED();
        return false;
    }
    recorder->SetVideoQuality(quality);
    recorder->SetUserName(userName);
    recorder->StartRecord();
    // Qt would accept a second identical connection and then deliver each frame twice, so
    // connections left from an earlier start are removed first.
    DisconnectRecorder(recorder, uid);
    // Direct connections run the recorder's slots in the thread that emits, before the emit
    // returns. Video and sound can therefore reach the recorder from two threads at once.
    QObject::connect(frame, &FrameThread::RecvFrameData, recorder, &RecordThread::OnRecordFrameData,
                     Qt::DirectConnection);
    QObject::connect(listen, &ListenThread::RecvAudioData, recorder, &RecordThread::OnRecordListenData,
                     Qt::DirectConnection);
    return true;
}

bool Linkvane::StartRecord(QString userName, QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StartRecord(userName, rtsp::RtspCamera::Recording::Manual);
    RecordThread* recorder = m_state->recorders.Find(uid);
    if (!recorder) {
        LV_ASSERTED();
        return false;
    }
    // A manual recording does not start the video itself, unlike StartScheduleRecord; without a
    // running stream it is refused.
    if (!IsPlaying(uid))
        return false;
    if (!StartRecorder(recorder, userName, uid))
        return false;
    // Started while the recording runs, listening stays hidden (only-receive).
    if (!IsListenning(uid))
        StartListen(uid);
    return true;
}

bool Linkvane::StopRecord(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StopRecord(rtsp::RtspCamera::Recording::Manual);
    RecordThread* recorder = m_state->recorders.Find(uid);
    if (!recorder) {
        LV_ASSERTED();
        return false;
    }
    // The recorder's thread finishes the file and announces it (RecordFinished); a network drop
    // with many cameras recording must not finish their files one after the other here.
    recorder->StopRecord(false);
    // The recorder was not waited for, so its thread may still be finishing the file when its
    // inputs are cut here.
    DisconnectRecorder(recorder, uid);
    return true;
}

bool Linkvane::IsLocalRecord(QString uid) {
    if (const rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->IsRecording(rtsp::RtspCamera::Recording::Manual);
    const RecordThread* recorder = m_state->recorders.Find(uid);
    return recorder && recorder->IsRecording();
}

// Reaches the manual recorder only; the scheduled one keeps its setting.
bool Linkvane::SetHaveAudio(QString uid, bool bHaveAudio) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid)) {
        camera->GetRecord(rtsp::RtspCamera::Recording::Manual)->SetHaveAudio(bHaveAudio);
        return true;
    }
    RecordThread* recorder = m_state->recorders.Find(uid);
    if (!recorder) {
        LV_ASSERTED();
        return false;
    }
    recorder->SetHaveAudio(bHaveAudio);
    return true;
}

RecordThread* Linkvane::GetRecord(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->GetRecord(rtsp::RtspCamera::Recording::Manual);
    return m_state->recorders.Find(uid);
}

bool Linkvane::StartScheduleRecord(QString userName, QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StartRecord(userName, rtsp::RtspCamera::Recording::Schedule);
    if (uid.isEmpty())
        return false;
    RecordThread* recorder = m_state->scheduleRecorders.Find(uid);
    if (!recorder) {
        LV_ASSERTED();
        return false;
    }
    // StartRecorder repeats this check, but only here does a missing quality lead to a request to
    // the camera.
    const SMsgAVIoctrlSetVideoQualityReq* cached = GetVideoQuality(uid);
    SMsgAVIoctrlSetVideoQualityReq quality{};
    if (!cached || !CopyCache(uid, cached, &quality) || quality.resolution == 0) {
        // The answer fills the cache, so that the schedule's next try can start.
        PostIOCtrl(uid, IoGetVideoQualityReq, nullptr, 0);
        return false;
    }
    if (!StartRecorder(recorder, userName, uid))
        return false;
    // Whatever is started now for the recording runs hidden.
    if (!IsListenning(uid))
        StartListen(uid);
    // The check matters: StartRecvFrame on a running stream clears only-receive, which would bring
    // a hidden stream out of hiding. The results of both starts are ignored, so the recording
    // counts as started even if a stream fails.
    if (!IsPlaying(uid))
        StartRecvFrame(uid);
    return true;
}

bool Linkvane::StopScheduleRecord(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StopRecord(rtsp::RtspCamera::Recording::Schedule);
    RecordThread* recorder = m_state->scheduleRecorders.Find(uid);
    if (!recorder) {
        LV_ASSERTED();
        return false;
    }
    recorder->StopRecord(false);
    DisconnectRecorder(recorder, uid);
    // Only hidden streams are ended; one that somebody watches goes on. The recorder is stopped
    // first because StopRecvFrame merely hides the stream while RecordingActive holds. If a manual
    // recording still runs, the stream is therefore kept alive for it.
    if (IsOnlyRecvFrame(uid))
        StopRecvFrame(uid);
    if (IsOnlyRecvAudio(uid))
        StopListen(uid);
    return true;
}

bool Linkvane::IsScheduleRecord(QString uid) {
    if (const rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->IsRecording(rtsp::RtspCamera::Recording::Schedule);
    const RecordThread* recorder = m_state->scheduleRecorders.Find(uid);
    return recorder && recorder->IsRecording();
}

RecordThread* Linkvane::GetScheduleRecord(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->GetRecord(rtsp::RtspCamera::Recording::Schedule);
    return m_state->scheduleRecorders.Find(uid);
}

// ---- Local file playing ----

bool Linkvane::StartPlayFile(QString path) {
    // One player serves the whole controller, so none of the file calls takes a uid.
    return m_state->player->StartPlayFile(path);
}

bool Linkvane::StopPlayFile() {
    return m_state->player->StopPlayFile();
}

bool Linkvane::PausePlayFile() {
    return m_state->player->PausePlayFile();
}

bool Linkvane::SetPlaybackRate(double rate) {
    return m_state->player->SetPlaybackRate(rate);
}

bool Linkvane::SetPlayProgress(int progress) {
    return m_state->player->SetPlayProgress(progress);
}

bool Linkvane::SetPlayPosition(double seconds) {
    return m_state->player->SetPlayPosition(seconds);
}

PlayFileThread* Linkvane::GetPlayFile() {
    return m_state->player.get();
}

// ---- Remote playback ----

bool Linkvane::PostPlayback(const QString& uid, uint32_t command, const STimeDay& time) {
    // Zero-initialised, so any field not set below goes out as zero.
    SMsgAVIoctrlPlaybackReq request{};
    request.command = command;
    request.stTimeDay = time;
    return PostIOCtrl(uid, IoPlaybackReq, reinterpret_cast<const char*>(&request), sizeof request);
}

// Only sends the command; the threads that receive the recording are started by RecvPlayback.
bool Linkvane::StartPlayback(const QString& uid, const STimeDay& time) {
    return PostPlayback(uid, kPlaybackStart, time);
}

bool Linkvane::PausePlayback(const QString& uid, const STimeDay& time) {
    return PostPlayback(uid, kPlaybackPause, time);
}

bool Linkvane::StopPlayback(const QString& uid, const STimeDay& time) {
    // A camera that dropped cannot be told any more, but its playback threads must still end.
    const bool told = PostPlayback(uid, kPlaybackStop, time);
    // Without a session, nothing is created under the playback key; GetListen would make a thread
    // for any name that is not empty.
    if (!FindSession(uid)) {
        return false;
    }
    // For a uid "CAM1" the key is "CAM1_PLAYBACK", so the steps below leave the camera's live
    // threads alone.
    const QString key = uid + kPlaybackSuffix;
    // The key's threads are made on first use, as for a camera; a stop before any start makes
    // idle ones, which the next playback reuses.
    IOSendThread* sender = GetIOSend(key);
    if (!sender) {
        LV_ASSERTED();
        return false;
    }
    sender->Post(IoVideoStop, nullptr, 0);
    FrameThread* frame = GetFrame(key);
    if (!frame) {
        LV_ASSERTED();
        return false;
    }
    frame->StopRecv(true);
    ListenThread* listen = GetListen(key);
    if (!listen) {
        LV_ASSERTED();
        return false;
    }
    listen->StopRecv(true);
    SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    // Comes last, after the video and listen threads were told to stop receiving.
    session->StopPlaybackChannel();
    // Tells whether the stop command could be posted, so it can be false although every step above
    // was done.
    return told;
}

// Expects the key with the suffix already on it; a plain uid would pick the camera's live threads.
// All three threads are fetched first, so nothing is sent or started if one is missing.
bool Linkvane::RecvPlayback(const QString& key, int channel) {
    IOSendThread* sender = GetIOSend(key);
    FrameThread* frame = GetFrame(key);
    ListenThread* listen = GetListen(key);
    if (!sender || !frame || !listen) {
        LV_ASSERTED();
        return false;
    }
    // A sender already on this channel is left running. If it was on channel 1 and playback now
    // comes on 2, it is moved to 2 and started before the video command is posted.
    if (sender->Channel() != channel) {
        sender->SetChannel(channel);
        sender->StartSending();
    }
    sender->Post(IoVideoStart, nullptr, 0);
    frame->StartRecv(channel);
    listen->StartRecv(channel);
    return true;
}
