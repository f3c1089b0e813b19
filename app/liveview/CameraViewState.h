#pragma once

// What the live view knows of each camera's activity, kept once per camera for all tiles that
// show it. A camera can sit on its own tab and on a split grid at the same time; both tiles read
// the same entry, so nothing has to be handed over when a split changes or a tile is freed.
// The session window owns the registry; tiles hold a shared reference so that a tile destroyed
// after the window's own members still reads valid state.

#include "CameraUid.h"

#include <QHash>

namespace liveview {

struct CameraViewState {
    bool localRecording = false;
    bool cardRecording = false;
    bool listening = false;
    bool talking = false;
    // The camera reported that it can record to its memory card.
    bool cardCapable = false;
    // The camera's picture settings arrived, so an adjustment can be sent on top of them.
    bool displayKnown = false;
    // Its pictures are being received (every tile of the camera shows them).
    bool playing = false;

    bool IsRecording() const { return localRecording || cardRecording; }
    // The streams stopped (pictures, recording, sound): what the camera reported about itself stays.
    void ClearActivity();
};

class CameraStateRegistry {
public:
    // The camera's entry, made on first use.
    CameraViewState& State(const CameraUid& uid) { return m_states[uid]; }
    // A camera not seen yet reads as all off, without an entry being made for it.
    CameraViewState Find(const CameraUid& uid) const { return m_states.value(uid); }
    bool Contains(const CameraUid& uid) const { return m_states.contains(uid); }
    void ClearActivity(const CameraUid& uid);
    // The camera left the window: everything about it goes.
    void Forget(const CameraUid& uid) { m_states.remove(uid); }
    qsizetype Size() const { return m_states.size(); }

private:
    QHash<CameraUid, CameraViewState> m_states;
};

} // namespace liveview
