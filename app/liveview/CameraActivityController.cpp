/*
 * Carries out the start and stop commands for one camera's pictures, recordings and sound through
 * m_session, and keeps the camera's flags in m_states in step with them. Commands set the flags
 * from what the session returns; ListenResult, TalkResult and RecordStatusChanged correct them
 * when a failure is reported later. Listening and talking exclude each other, so starting either
 * ends the other. After a reconnect the flags say what to start again, and StopAll uses them to
 * choose what to stop before it clears them.
 */
#include "CameraActivityController.h"

#include "Linkvane.h"
#include "ResumeActivity.h"
#include "records/IoTypes.h"
#include "records/Records.h"

#include <utility>

namespace liveview {

namespace {

// Folds every failure into NotConnected, a missing session or empty UID included; callers return
// the more specific results themselves.
ActivityResult DoneIf(bool ok) {
    return ok ? ActivityResult::Done : ActivityResult::NotConnected;
}

} // namespace

CameraActivityController::CameraActivityController(Linkvane* session, std::function<QString()> userName)
    : m_session(session), m_userName(std::move(userName)) {}

// ---- Pictures ----

void CameraActivityController::SetPlaying(const CameraUid& uid, bool playing) {
    // A reference into the stored state, so the new value is in place before m_playingChanged runs
    // and a callback that reads the state sees it. An unchanged value calls nothing.
    bool& current = m_states->State(uid).playing;
    if (current == playing) {
        return;
    }
    current = playing;
    if (m_playingChanged) {
        m_playingChanged();
    }
}

ActivityResult CameraActivityController::StartPlaying(const CameraUid& uid) {
    const bool started = m_session && !uid.isEmpty() && m_session->StartRecvFrame(uid.text());
    // A failed start also clears the flag, even if the camera counted as playing before.
    SetPlaying(uid, started);
    return DoneIf(started);
}

ActivityResult CameraActivityController::StopPlaying(const CameraUid& uid) {
    const bool stopped = m_session && !uid.isEmpty() && m_session->StopRecvFrame(uid.text());
    // Cleared even when the session could not stop the pictures; only the result tells of that.
    SetPlaying(uid, false);
    return DoneIf(stopped);
}

// ---- Recording ----

ActivityResult CameraActivityController::StartLocalRecording(const CameraUid& uid) {
    CameraViewState& state = m_states->State(uid);
    if (!state.playing) {
        return ActivityResult::NotPlaying;
    }
    const QString user = m_userName ? m_userName() : QString();
    // The flag takes the outcome of this start, so a failure leaves it false. Without a user name
    // callback the name passed is empty.
    state.localRecording = m_session && !uid.isEmpty() && m_session->StartRecord(user, uid.text());
    return DoneIf(state.localRecording);
}

bool CameraActivityController::PostCardRecording(const CameraUid& uid, bool on) {
    if (!m_session || uid.isEmpty()) {
        return false;
    }
    // Zeroed first, because the whole structure is sent as raw bytes and only mode is set here.
    SMsgAVIoctrlCardRecordReq request{};
    request.mode = on ? 1 : 0;
    return m_session->PostIOCtrl(uid.text(), static_cast<int>(IoCardRecordReq), reinterpret_cast<const char*>(&request),
                                 static_cast<int>(sizeof request));
}

ActivityResult CameraActivityController::StartCardRecording(const CameraUid& uid) {
    // The flag changes only after the request was posted; no answer from the camera is awaited
    // here.
    if (!PostCardRecording(uid, true)) {
        return ActivityResult::NotConnected;
    }
    m_states->State(uid).cardRecording = true;
    return ActivityResult::Done;
}

ActivityResult CameraActivityController::StopRecording(const CameraUid& uid) {
    CameraViewState& state = m_states->State(uid);
    // A card recording is stopped before a local one, and one call stops only one of them: with
    // both running, the first call ends the card recording and the second the local one. If the
    // request cannot be posted, the flag stays set and a further call tries again.
    if (state.cardCapable && state.cardRecording) {
        if (!PostCardRecording(uid, false)) {
            return ActivityResult::NotConnected;
        }
        state.cardRecording = false;
        return ActivityResult::Done;
    }
    const bool stopped = m_session && !uid.isEmpty() && m_session->StopRecord(uid.text());
    if (!uid.isEmpty()) {
        StopHiddenReceiver(uid.text());
    }
    // Cleared whatever StopRecord returned, unlike the card flag above.
    state.localRecording = false;
    return DoneIf(stopped);
}

// Ends sound reception that served only a recording; both callers run it after StopRecord.
// Reception goes on if the user hears it or a scheduled recording needs it. For example, with
// IsListenning and IsOnlyRecvAudio both true, heard is false, and without a scheduled recording
// StopListen is called.
void CameraActivityController::StopHiddenReceiver(const QString& uid) {
    if (!m_session) {
        return;
    }
    const bool heard = m_session->IsListenning(uid) && !m_session->IsOnlyRecvAudio(uid);
    if (!heard && !m_session->IsScheduleRecord(uid)) {
        m_session->StopListen(uid);
    }
}

void CameraActivityController::RecordStatusChanged(const CameraUid& uid, RecordDiskStatus status) {
    // Only these two statuses mean that the recording has ended; the others leave the flag alone.
    // No command goes to the session here.
    if (status == RecordDiskStatus::Failed || status == RecordDiskStatus::SpaceLowStopped) {
        m_states->State(uid).localRecording = false;
    }
}

// ---- Sound ----

ActivityResult CameraActivityController::StartListening(const CameraUid& uid) {
    CameraViewState& state = m_states->State(uid);
    // Both flags are cleared first, so each early return below leaves the camera neither listening
    // nor talking.
    state.listening = false;
    state.talking = false;
    if (!m_session || uid.isEmpty()) {
        return ActivityResult::NotConnected;
    }
    const QString& id = uid.text();
    // Talking has to end before listening starts; if StopSpeak fails, StartListen is not tried.
    if (!m_session->StopSpeak(id) || !m_session->StartListen(id)) {
        return ActivityResult::NotConnected;
    }
    if (!m_session->IsListenning(id)) {
        // The listener found no output device and stayed stopped (it said so as it started).
        m_session->StopListen(id);
        return ActivityResult::NoSoundDevice;
    }
    state.listening = true;
    return ActivityResult::Done;
}

ActivityResult CameraActivityController::StopListening(const CameraUid& uid) {
    CameraViewState& state = m_states->State(uid);
    state.listening = false;
    state.talking = false;
    return DoneIf(m_session && !uid.isEmpty() && m_session->StopListen(uid.text()));
}

ActivityResult CameraActivityController::StartTalking(const CameraUid& uid) {
    CameraViewState& state = m_states->State(uid);
    state.listening = false;
    state.talking = false;
    if (!m_session || uid.isEmpty()) {
        return ActivityResult::NotConnected;
    }
    // The result is ignored here: talking is tried even if there was no listener to stop.
    m_session->StopListen(uid.text());
    state.talking = m_session->StartSpeak(uid.text());
    return DoneIf(state.talking);
}

ActivityResult CameraActivityController::StopTalking(const CameraUid& uid) {
    CameraViewState& state = m_states->State(uid);
    state.listening = false;
    state.talking = false;
    return DoneIf(m_session && !uid.isEmpty() && m_session->StopSpeak(uid.text()));
}

bool CameraActivityController::ListenResult(const CameraUid& uid, int result) {
    // Acts only while the flag is set, so a repeated or late result gives false. That includes a
    // failure StartListening has already returned as NoSoundDevice, which is thus not reported
    // twice.
    if (result != kNoSoundDeviceResult || !m_states->Find(uid).listening) {
        return false;
    }
    // The output could not be opened after all: the listener has ended.
    if (m_session) {
        m_session->StopListen(uid.text());
    }
    m_states->State(uid).listening = false;
    return true;
}

bool CameraActivityController::TalkResult(const CameraUid& uid, int result) {
    // As in ListenResult, true comes back once for each failure, because the flag is cleared
    // below.
    if (result != kNoSoundDeviceResult || !m_states->Find(uid).talking) {
        return false;
    }
    // The talk thread found no input device and ended; the camera still waits for sound.
    if (m_session) {
        m_session->PostIOCtrl(uid.text(), static_cast<int>(IoSpeakerStop), nullptr, 0);
    }
    m_states->State(uid).talking = false;
    return true;
}

// ---- Reconnect and close ----

CameraViewState CameraActivityController::ResumeAfterReconnect(const CameraUid& uid) {
    if (!m_session || uid.isEmpty()) {
        return State(uid);
    }
    const QString& id = uid.text();
    // The starters capture local names by reference, so they may be called only while this method
    // runs. Listening counts as started only if IsListenning confirms it, the same test as in
    // StartListening.
    const ResumeStarters start{
        [&] { return m_session->StartRecord(m_userName ? m_userName() : QString(), id); },
        [&] { return m_session->StartListen(id) && m_session->IsListenning(id); },
        [&] { return m_session->StartSpeak(id); },
    };
    CameraViewState& state = m_states->State(uid);
    // The flags from before the break are the input, and the state that ResumeActivity returns
    // replaces them.
    state = ResumeActivity(state, start);
    return state;
}

void CameraActivityController::StopAll(const CameraUid& uid) {
    // A copy, because the flags are still needed after ClearActivity has run.
    const CameraViewState state = State(uid);
    if (m_session && !uid.isEmpty()) {
        const QString& id = uid.text();
        // The recording first: while it runs, stopping the pictures would only hide them, and the
        // camera would go on sending to a closed view.
        if (state.localRecording) {
            m_session->StopRecord(id);
            StopHiddenReceiver(id);
        }
        if (state.playing) {
            m_session->StopRecvFrame(id);
        }
        if (state.listening) {
            m_session->StopListen(id);
        }
        // Both directions are stopped, so that no listener is left running after the talk ends.
        if (state.talking) {
            m_session->StopSpeak(id);
            m_session->StopListen(id);
        }
    }
    m_states->ClearActivity(uid);
    // ClearActivity does not go through SetPlaying, so the change is announced here, after the
    // flags are cleared and only if pictures were playing.
    if (state.playing && m_playingChanged) {
        m_playingChanged();
    }
}

} // namespace liveview
