#pragma once

// Message boxes for slots that receive replies (from a camera, a server or a worker). A box run
// with exec() there would spin a nested event loop inside the slot, and the replies that follow
// would be handled before the slot returns. These boxes are opened with open() instead: the slot
// returns at once, the box is modal to its window, shows its text as plain text and deletes
// itself when it is answered.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace notice {

// An information box with an OK button.
void Inform(QWidget* parent, const QString& title, const QString& text);

// A question; `answered` gets the button chosen (NoButton when the box went without one). It does
// not run when the parent is gone first: the box goes with it.
void Ask(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
         std::function<void(QMessageBox::StandardButton)> answered);

} // namespace notice
