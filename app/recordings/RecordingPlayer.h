#pragma once

// Plays the browser's recordings through the session library: a local file on the program's file
// player, a card recording as a remote playback of its camera. It carries out what PlaybackState
// decides, keeps the state in step with what the session accepted, and tells the browser what
// came of each step so that the controls can follow.
//
// The pictures of a remote playback come from the playback's own frame receiver once the camera
// has opened the recording; the browser says once how to connect them to its view.

#include "Event.h"
#include "PlaybackState.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

class FrameThread;
class Linkvane;

class RecordingPlayer : public QObject {
    Q_OBJECT
public:
    // What Play did.
    enum class Outcome { Paused, PauseRefused, Resumed, ResumeRefused, Started, StartFailed };
    struct PlayResult {
        Outcome outcome;
        bool stoppedPrevious = false; // another item played or was paused and was stopped first
    };
    using FrameConnector = std::function<QMetaObject::Connection(FrameThread* frames)>;

    // The session is not owned and may be null (nothing then plays).
    explicit RecordingPlayer(Linkvane* session, QObject* parent = nullptr);
    ~RecordingPlayer() override; // stops what plays

    void SetFrameConnector(FrameConnector connector) { m_connectFrames = std::move(connector); }
    const PlaybackState& State() const { return m_state; }

    // Pauses the item when it plays, resumes it when paused, or starts it (stopping another first).
    PlayResult Play(const Event& event);
    // Stops what plays or is paused (the file player also when nothing is current).
    void Stop();
    // The camera of the playing card recording went away: its pictures are let go of, the camera
    // is not told any more.
    void LetGoOfCamera();
    // The camera's answer to a playback command; Ignore when it was about nothing shown, also for
    // a start whose frames cannot be received.
    PlaybackState::CameraReply OnPlaybackResp(const QString& strUID, int playCmd, int channelID);
    // A report of the file player.
    PlaybackState::FileReport OnFileReport(int result);
    // The camera's session is no longer online: true when that ended its card recording's playback.
    bool OnCameraOffline(const QString& strUID);
    // Moves the local file to the progress (0..1000); false when no local file plays.
    bool Seek(int progress);
    // Moves the local file to a moment, in seconds from its start; false when no local file plays.
    bool SeekTo(double seconds);
    // Changes the speed of what plays; false when nothing plays, the speed is that already, or the
    // player or the camera did not take it.
    bool SetSpeed(int tenths);

private:
    void DisconnectRemoteFrames();

    Linkvane* m_session;
    PlaybackState m_state;
    FrameConnector m_connectFrames;
    QMetaObject::Connection m_remoteFrames;
};
