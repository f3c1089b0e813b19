#pragma once

// What the browser plays, whether it is paused and at what speed, and how each click and each
// report of the players changes that. The browser asks this unit what a click or a report means,
// carries out the session calls, and tells it what the session accepted: a pause the camera
// refused leaves the state as it was.
//
// Reports are checked against the item they could be about: the file player's news arrives
// queued, so an end or a progress step may belong to a file that was stopped or replaced already.

#include "Event.h"
#include "PlaybackSpeed.h"

#include <QString>

#include <optional>

// The operation of a list row (the nType of OnOperateCamera).
enum class RowOperation : int { Select = 0, Play = 1 };

class PlaybackState {
public:
    // What Play does with an item.
    enum class PlayStep { Pause, Resume, Start };
    // What a report of the file player means for the browser.
    enum class FileReport { Ignore, Ended, Running };
    // What a camera's playback answer means for the browser.
    enum class CameraReply { Ignore, ChannelFailed, Stopped, Ended, Started };

    const std::optional<Event>& Current() const { return m_current; }
    bool IsPaused() const { return m_paused; }
    const PlaybackSpeed& Speed() const { return m_speed; }
    PlaybackSpeed& Speed() { return m_speed; }

    bool IsCurrent(const Event& event) const { return m_current && m_current->SameAs(event); }
    bool IsPlaying(const Event& event) const { return IsCurrent(event) && !m_paused; }
    bool PlaysLocal() const { return m_current && m_current->local; }
    bool PlaysRemoteOf(const QString& uid) const {
        return m_current && !m_current->local && m_current->UID == uid;
    }

    PlayStep StepFor(const Event& event) const;
    // The item the Play button means with this row selected (null when none): a playing item is
    // paused; a paused one resumes unless another row was chosen meanwhile.
    std::optional<Event> PlayTarget(const Event* selected) const;
    // A row activated with this operation starts (or resumes) playing.
    bool StartsOnRow(const Event& event, int operation) const;
    // A click on the day strip plays the item unless it already plays.
    bool StartsOnTimeline(const Event& event) const { return !IsPlaying(event); }
    // A file-progress step or a seek is about the item shown.
    bool TakesProgress() const { return PlaysLocal(); }

    FileReport OnFileReport(int result, bool playerStopped) const;
    CameraReply OnCameraReply(const QString& uid, int playCmd, int channelID) const;

    // What the session accepted.
    void Started(const Event& event);
    void Paused() { m_paused = true; }
    void Resumed() { m_paused = false; }
    void Stopped();

private:
    std::optional<Event> m_current; // playing or paused
    bool m_paused = false;
    PlaybackSpeed m_speed;
};
