#pragma once

// What the live view starts and stops on a camera: pictures, recording (on this computer or on the
// camera's card), listening and talking, and what runs again after a lost camera is back. It owns
// each camera's state; the tiles read it through the shared registry and the window turns each
// result into buttons and texts. Listening and talking exclude each other: a camera has one sound
// channel towards the person. No widget and no question here: the window asks, this acts.

#include "CameraUid.h"
#include "CameraViewState.h"

#include <QString>

#include <functional>
#include <memory>

class Linkvane;

namespace liveview {

enum class ActivityResult {
    Done,
    // No session for the camera, or the session refused: the window offers to reconnect.
    NotConnected,
    // Recording on this computer needs the pictures to be received.
    NotPlaying,
    // The sound device the stream needs is missing; the stream stays off.
    NoSoundDevice,
};

// What the recorder reports about the disk while it records.
enum class RecordDiskStatus { Failed = 0, SpaceInsufficient = 1, SpaceLowStopped = 2 };

// What the audio threads report when no sound device serves the camera's format.
constexpr int kNoSoundDeviceResult = -1;

class CameraActivityController {
public:
    // userName: the account whose folder recordings go to, read at each start.
    CameraActivityController(Linkvane* session, std::function<QString()> userName);

    // Called after a camera's pictures started or stopped here, so that whoever decides which
    // cameras are looked at decides again.
    void SetPlayingChanged(std::function<void()> changed) { m_playingChanged = std::move(changed); }

    // Tiles hold it and read their camera's flags from it.
    std::shared_ptr<CameraStateRegistry> Registry() const { return m_states; }
    CameraViewState State(const CameraUid& uid) const { return m_states->Find(uid); }

    ActivityResult StartPlaying(const CameraUid& uid);
    ActivityResult StopPlaying(const CameraUid& uid);

    ActivityResult StartLocalRecording(const CameraUid& uid);
    ActivityResult StartCardRecording(const CameraUid& uid);
    // Stops the card recording when one runs, else the local one. A card that does not answer
    // keeps recording (and the result says so); a local recording is off afterwards whatever the
    // recorder said.
    ActivityResult StopRecording(const CameraUid& uid);
    // The recorder's report: a failure and a full disk end the local recording.
    void RecordStatusChanged(const CameraUid& uid, RecordDiskStatus status);

    // Talking ends first.
    ActivityResult StartListening(const CameraUid& uid);
    // Talking is marked off too: the sound channel is closed.
    ActivityResult StopListening(const CameraUid& uid);
    // Listening ends first.
    ActivityResult StartTalking(const CameraUid& uid);
    ActivityResult StopTalking(const CameraUid& uid);
    // An audio thread's result; true when it ended the stream for want of a sound device.
    bool ListenResult(const CameraUid& uid, int result);
    bool TalkResult(const CameraUid& uid, int result);

    // The camera is back online and its pictures run again: recording, listening and talking
    // that ran before the loss start again; returns the state afterwards.
    CameraViewState ResumeAfterReconnect(const CameraUid& uid);
    // Everything that runs on the camera stops; what it reported about itself stays.
    void StopAll(const CameraUid& uid);
    // The camera left the live view.
    void Forget(const CameraUid& uid) { m_states->Forget(uid); }

    // What the camera reported about itself.
    void NoteCardCapable(const CameraUid& uid, bool capable) { m_states->State(uid).cardCapable = capable; }
    void NoteDisplayKnown(const CameraUid& uid) { m_states->State(uid).displayKnown = true; }

private:
    void SetPlaying(const CameraUid& uid, bool playing);
    bool PostCardRecording(const CameraUid& uid, bool on);
    // The recorder starts a hidden sound receiver; it goes unless the person listens or a
    // schedule recording still needs it.
    void StopHiddenReceiver(const QString& uid);

    Linkvane* m_session; // not owned
    std::function<QString()> m_userName;
    std::function<void()> m_playingChanged;
    std::shared_ptr<CameraStateRegistry> m_states = std::make_shared<CameraStateRegistry>();
};

} // namespace liveview
