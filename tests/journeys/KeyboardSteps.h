#pragma once

// What a person without a mouse does, for journeys: keys sent to the widget that has the focus,
// Tab to move it, and the checks that every window passed is usable that way (each control a
// person operates reachable with Tab and none keeping it, picture buttons named, text fields
// labelled).

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace keyboard {

// The widget of the window that the keys go to now (the window itself when none has the focus).
QWidget* Focused(QWidget* window);
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab until the widget has the focus; false when a round of the window never reaches it.
bool TabTo(QWidget* window, const QWidget* target);
// A window the program opened has the keys once the window manager activated it.
bool Active(QWidget* window);
QString Describe(const QWidget* widget);

// Shown, enabled controls that Tab never reaches (the title bar's buttons excepted: Escape does
// what they do). Parts of a composite control (a spin box's field, a tab bar's scroll buttons) go
// with it.
QStringList OutOfTabReach(QWidget* window);
// Shown buttons with a picture and no text that lack a tool tip or an accessible name.
QStringList UnnamedPictureButtons(QWidget* window);
// Controls of the Tab order that pressing Tab never reaches from the current focus, because a
// control on the way keeps Tab for itself (a table moving between its cells); the focus is moved
// back to where it was.
QStringList TabTraps(QWidget* window);
// Shown text fields (line edits, spin boxes, date and time fields) with neither an accessible
// name nor a label tied to them.
QStringList UnlabelledFields(QWidget* window);
// The four checks above as test failures.
void ExpectKeyboardReady(QWidget* window);

} // namespace keyboard
