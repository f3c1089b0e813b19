#pragma once

// A piece the three account dialogs build alike: a dialog button, in the Tab order (Return clicks
// it while it has the focus). Their title bars come from the window base.

#include <QString>

class QPushButton;
class WindowBase;

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window);

} // namespace DialogParts
