#pragma once

// The keys the windows answer beyond Tab, Return and Escape, in one table: the live view and the
// recordings browser bind their keys from here, and the version page lists them from here, so the
// list a person reads cannot drift from what the keys do.

#include "records/Ptz.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace shortcuts {

enum class Action {
    FullScreen,     // the live view's current grid or tile on the whole screen, and back
    LeaveFullScreen,
    SingleView,
    FourView,
    NineView,
    Snapshot,
    Record,
    PanTilt,        // the arrow keys, while a tile has the focus
    HealthOverlay,
    OpenCamera,     // the device list's chosen camera in the live view
    PlayRecording,  // the browser's chosen recording
    PlayPause,
    NormalSpeed,
    MarkClipStart,  // the clip export's marks at the playing position
    MarkClipEnd,
    PreviousFrame,  // the browser's moves through a local recording
    NextFrame,
    Back10s,
    Forward10s,
    Back1min,
    Forward1min,
    HalfSpeed,
    RecordedSpeed,
    DoubleSpeed,
    FourfoldSpeed,
};

// The window whose keys these are: keys must be unique within one window only.
enum class Window { DeviceList, LiveView, Recordings };

struct Shortcut {
    Action action;
    Window window;
    // Empty for the arrow keys, which are four keys with one meaning.
    QKeySequence keys;
};

// Every shortcut, in the order the version page lists them.
const QList<Shortcut>& All();
// The keys of an action (empty for PanTilt and for an unknown action).
QKeySequence KeysOf(Action action);
// What the keys are called and what they do, in the current language.
QString KeyText(const Shortcut& shortcut);
QString Description(Action action);

// The pan/tilt move an arrow key starts (the same the pad's arrows start); none for other keys.
std::optional<ENUM_PTZCMD> PanTiltForKey(int key);

} // namespace shortcuts
