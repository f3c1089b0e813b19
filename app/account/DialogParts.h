#pragma once

// A piece the three account dialogs build alike: a button that takes no focus. Their title bars
// come from the window base.

#include <QString>

class QPushButton;
class WindowBase;

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window);

} // namespace DialogParts
