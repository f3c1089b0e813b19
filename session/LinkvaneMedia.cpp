// The controller's live video, listening and talk: which commands ask the camera to send or stop,
// and in which order the camera's media threads start and stop around them.

#include "Linkvane.h"

#include "LinkvaneState.h"
#include "SessionLog.h"
#include "records/IoTypes.h"
#include "records/Media.h"

namespace {

QByteArray Latin1(const QString& text) {
    return text.toLatin1();
}

} // namespace

// Only-receive exists for the recorders, which keep a stream alive that nobody watches: while a
// recording runs a start that finds the thread idle starts it hidden, and a stop only hides it.

// ---- Video ----

bool Linkvane::StartRecvFrame(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StartRecvFrame();
    if (IsPlaying(uid))
        return SetOnlyRecvFrame(uid, false);
    SetOnlyRecvFrame(uid, RecordingActive(uid));
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    const int channel = session->CommandChannel();
    if (channel < 0)
        return false;
    FrameThread* frame = GetFrame(uid);
    // Stale video goes before the camera is asked to send, so that its first key frame, which
    // may arrive before the thread runs, is kept.
    frame->PrepareRecv(channel);
    if (!PostIOCtrl(uid, IoVideoPrepare, nullptr, 0) || !PostIOCtrl(uid, IoVideoStart, nullptr, 0))
        return false;
    frame->StartRecv(channel, false);
    return true;
}

bool Linkvane::StopRecvFrame(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StopRecvFrame();
    if (RecordingActive(uid))
        return SetOnlyRecvFrame(uid, true);
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    if (session->CommandChannel() < 0)
        return false;
    if (!PostIOCtrl(uid, IoVideoStop, nullptr, 0))
        return false;
    if (FrameThread* frame = m_state->frames.Find(uid))
        frame->StopRecv(true);
    return true;
}

bool Linkvane::IsPlaying(QString uid) {
    if (const rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->IsPlaying();
    const FrameThread* frame = m_state->frames.Find(uid);
    return frame && frame->IsRecving();
}

bool Linkvane::SetOnlyRecvFrame(QString uid, bool bOnlyRecv) {
    if (m_state->FindRtsp(uid))
        return bOnlyRecv ? StopRecvFrame(uid) : StartRecvFrame(uid);
    FrameThread* frame = GetFrame(uid);
    if (!frame) {
        LV_ASSERTED();
        return false;
    }
    frame->SetOnlyRecv(bOnlyRecv);
    return true;
}

bool Linkvane::IsOnlyRecvFrame(QString uid) {
    const FrameThread* frame = m_state->frames.Find(uid);
    return frame && frame->IsOnlyRecv();
}

FrameThread* Linkvane::GetFrame(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->GetFrame();
    if (uid.isEmpty())
        return nullptr;
    if (FrameThread* frame = m_state->frames.Find(uid))
        return frame;
    // A camera's thread comes with its session; only the playback key of a known camera gets one
    // on demand. A name that is neither (a removed camera, a typing error) makes no thread that
    // would live, unused, until the program ends.
    if (!uid.endsWith(kPlaybackSuffix) || !FindSession(uid.chopped(kPlaybackSuffix.size()))) {
        g_sessionLog.Debug("Video thread(uid:%s) not exist.", Latin1(uid).constData());
        return nullptr;
    }
    return m_state->frames.FindOrCreate(uid);
}

QImage* Linkvane::Snapshot(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->Snapshot();
    FrameThread* frame = m_state->frames.Find(uid);
    if (!frame) {
        LV_ASSERTED();
        return nullptr;
    }
    return frame->Snapshot();
}

// ---- Listening ----

bool Linkvane::StartListen(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StartListen();
    if (IsListenning(uid))
        return SetOnlyRecvAudio(uid, false);
    SetOnlyRecvAudio(uid, RecordingActive(uid));
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    const int channel = session->CommandChannel();
    if (channel < 0)
        return false;
    if (!PostIOCtrl(uid, IoAudioStart, nullptr, 0))
        return false;
    // Without a sound device the thread reports -1 and stays stopped; the request still counts.
    GetListen(uid)->StartRecv(channel);
    return true;
}

bool Linkvane::StopListen(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->StopListen();
    if (RecordingActive(uid))
        return SetOnlyRecvAudio(uid, true);
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    if (session->CommandChannel() < 0)
        return false;
    if (!PostIOCtrl(uid, IoAudioStop, nullptr, 0))
        return false;
    if (ListenThread* listen = m_state->listeners.Find(uid))
        listen->StopRecv(true);
    return true;
}

bool Linkvane::IsListenning(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->GetListen()->IsRecving();
    const ListenThread* listen = m_state->listeners.Find(uid);
    return listen && listen->IsRecving();
}

bool Linkvane::SetOnlyRecvAudio(QString uid, bool bOnlyRecv) {
    if (m_state->FindRtsp(uid))
        return bOnlyRecv ? StopListen(uid) : StartListen(uid);
    ListenThread* listen = GetListen(uid);
    if (!listen) {
        LV_ASSERTED();
        return false;
    }
    listen->SetOnlyRecv(bOnlyRecv);
    return true;
}

bool Linkvane::IsOnlyRecvAudio(QString uid) {
    const ListenThread* listen = m_state->listeners.Find(uid);
    return listen && listen->IsOnlyRecv();
}

ListenThread* Linkvane::GetListen(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->GetListen();
    return uid.isEmpty() ? nullptr : m_state->listeners.FindOrCreate(uid);
}

// ---- Talk ----

bool Linkvane::StartSpeak(QString uid) {
    if (m_state->FindRtsp(uid))
        return false; // talk needs the P2P platform's own channel
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    if (session->CommandChannel() < 0)
        return false;
    const SMsgAVIoctrlSpeakerStartReq request{};
    if (!PostIOCtrl(uid, IoSpeakerStart, reinterpret_cast<const char*>(&request), sizeof request))
        return false;
    SpeakThread* speak = GetSpeak(uid);
    if (!speak) {
        LV_ASSERTED();
        return false;
    }
    speak->StartSpeak(session->SessionId());
    return true;
}

bool Linkvane::StopSpeak(QString uid) {
    if (m_state->FindRtsp(uid))
        return false;
    if (uid.isEmpty())
        return false;
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return false;
    }
    if (session->CommandChannel() < 0)
        return false;
    if (!PostIOCtrl(uid, IoSpeakerStop, nullptr, 0))
        return false;
    if (SpeakThread* speak = GetSpeak(uid))
        speak->StopSpeak(true);
    return true;
}

bool Linkvane::StartTalk(QString uid) {
    return StartSpeak(std::move(uid));
}

bool Linkvane::StopTalk(QString uid) {
    return StopSpeak(std::move(uid));
}

SpeakThread* Linkvane::GetSpeak(QString uid) {
    if (m_state->FindRtsp(uid))
        return nullptr;
    if (uid.isEmpty())
        return nullptr;
    SpeakThread* speak = m_state->speakers.Find(uid);
    if (!speak)
        g_sessionLog.Warn("Speak thread(uid:%s) not exist.", Latin1(uid).constData());
    return speak;
}
