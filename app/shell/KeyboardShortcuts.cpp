/*
 * A single static table ties each action to its window and keys, and the lookups read from it.
 * KeysOf searches it by action, KeyText turns an entry's keys into display text, and Description
 * picks the sentence for an action in a switch apart from the table, so a new action needs both a
 * table entry and a case there. PanTiltForKey does not use the table: it maps the arrow key codes
 * straight to pan/tilt commands. The texts are translated at the moment of the call, so they
 * follow whichever translators are installed then.
 */
#include "KeyboardShortcuts.h"

#include <QCoreApplication>

namespace shortcuts {

namespace {

// The context given here must equal the one in the QT_TRANSLATE_NOOP marks below. Those marks only
// let the translation tools collect the text and hand it back unchanged; the lookup happens in
// this call. With a different context nothing would be found and the English source text would
// show.
QString Translate(const char* text) {
    return QCoreApplication::translate("KeyboardShortcuts", text);
}

} // namespace

const QList<Shortcut>& All() {
    // Built once, on the first call, and handed out by reference, so it stays valid for the rest
    // of the run. The same key may serve two windows: Return opens a camera in DeviceList and
    // plays a recording in Recordings. Within one window a key sequence may occur once, as with
    // plain J for ten seconds back and Shift+J for a minute.
    static const QList<Shortcut> all{
        {Action::OpenCamera, Window::DeviceList, QKeySequence(Qt::Key_Return)},
        {Action::FullScreen, Window::LiveView, QKeySequence(Qt::Key_F11)},
        {Action::LeaveFullScreen, Window::LiveView, QKeySequence(Qt::Key_Escape)},
        {Action::SingleView, Window::LiveView, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {Action::FourView, Window::LiveView, QKeySequence(Qt::CTRL | Qt::Key_4)},
        {Action::NineView, Window::LiveView, QKeySequence(Qt::CTRL | Qt::Key_9)},
        {Action::Snapshot, Window::LiveView, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Action::Record, Window::LiveView, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {Action::PanTilt, Window::LiveView, QKeySequence()},
        {Action::HealthOverlay, Window::LiveView, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {Action::PlayRecording, Window::Recordings, QKeySequence(Qt::Key_Return)},
        {Action::PlayPause, Window::Recordings, QKeySequence(Qt::Key_Space)},
        {Action::NormalSpeed, Window::Recordings, QKeySequence(Qt::Key_R)},
        {Action::MarkClipStart, Window::Recordings, QKeySequence(Qt::Key_I)},
        {Action::MarkClipEnd, Window::Recordings, QKeySequence(Qt::Key_O)},
        {Action::PreviousFrame, Window::Recordings, QKeySequence(Qt::Key_Comma)},
        {Action::NextFrame, Window::Recordings, QKeySequence(Qt::Key_Period)},
        {Action::Back10s, Window::Recordings, QKeySequence(Qt::Key_J)},
        {Action::Forward10s, Window::Recordings, QKeySequence(Qt::Key_L)},
        {Action::Back1min, Window::Recordings, QKeySequence(Qt::SHIFT | Qt::Key_J)},
        {Action::Forward1min, Window::Recordings, QKeySequence(Qt::SHIFT | Qt::Key_L)},
        {Action::HalfSpeed, Window::Recordings, QKeySequence(Qt::Key_1)},
        {Action::RecordedSpeed, Window::Recordings, QKeySequence(Qt::Key_2)},
        {Action::DoubleSpeed, Window::Recordings, QKeySequence(Qt::Key_3)},
        {Action::FourfoldSpeed, Window::Recordings, QKeySequence(Qt::Key_4)},
    };
    return all;
}

QKeySequence KeysOf(Action action) {
    for (const Shortcut& shortcut : All()) {
        if (shortcut.action == action) {
            return shortcut.keys;
        }
    }
    // An empty sequence matches no key press, so binding it does nothing.
    return {};
}

QString KeyText(const Shortcut& shortcut) {
    // The table holds an empty sequence for PanTilt, which toString would turn into a blank text,
    // so the name is supplied here.
    if (shortcut.action == Action::PanTilt) {
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Arrow keys"));
    }
    // NativeText follows the platform's own notation, for example symbols for the modifier keys on
    // macOS. It is meant for display, not for storing and parsing back.
    return shortcut.keys.toString(QKeySequence::NativeText);
}

// The switch has no default on purpose of coverage: compilers can then warn when a new Action has
// no case.
QString Description(Action action) {
    switch (action) {
    case Action::FullScreen:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Full screen on and off"));
    case Action::LeaveFullScreen:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Leave full screen"));
    case Action::SingleView:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "One camera"));
    case Action::FourView:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Four cameras"));
    case Action::NineView:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Nine cameras"));
    case Action::Snapshot:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Snapshot of the current camera"));
    case Action::Record:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Start or stop recording the current camera"));
    case Action::PanTilt:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Pan and tilt while a picture has the focus"));
    case Action::HealthOverlay:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Show or hide the connection figures"));
    case Action::OpenCamera:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Open the chosen camera"));
    case Action::PlayRecording:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Play the chosen recording"));
    case Action::PlayPause:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Pause or go on playing"));
    case Action::NormalSpeed:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Back to normal speed"));
    case Action::MarkClipStart:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Mark where the clip to export starts"));
    case Action::MarkClipEnd:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Mark where the clip to export ends"));
    case Action::PreviousFrame:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "One picture back, paused"));
    case Action::NextFrame:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "One picture on, paused"));
    case Action::Back10s:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Ten seconds back"));
    case Action::Forward10s:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Ten seconds on"));
    case Action::Back1min:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "One minute back"));
    case Action::Forward1min:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "One minute on"));
    case Action::HalfSpeed:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Half the recorded speed"));
    case Action::RecordedSpeed:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "The recorded speed"));
    case Action::DoubleSpeed:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Twice the recorded speed"));
    case Action::FourfoldSpeed:
        return Translate(QT_TRANSLATE_NOOP("KeyboardShortcuts", "Four times the recorded speed"));
    }
    // Reached only by a value that is no named Action, since every case above returns.
    return {};
}

// Compares the bare key code, so modifiers held with an arrow key have to be judged by the caller.
std::optional<ENUM_PTZCMD> PanTiltForKey(int key) {
    switch (key) {
    case Qt::Key_Up:
        return PTZ_UP;
    case Qt::Key_Down:
        return PTZ_DOWN;
    case Qt::Key_Left:
        return PTZ_LEFT;
    case Qt::Key_Right:
        return PTZ_RIGHT;
    default:
        return std::nullopt;
    }
}

} // namespace shortcuts
