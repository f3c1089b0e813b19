#pragma once

// Pieces the three account dialogs build alike: a dialog button (in the Tab order; Return clicks
// it while it has the focus), and the title bar of a frameless window (optional title label,
// minimise and close buttons wired to the window).

#include <QString>

class QHBoxLayout;
class QPushButton;
class WindowBase;

namespace DialogParts {

QPushButton* Button(const QString& objectName, const QString& text, WindowBase* window);

// Close runs the window's reject(), the same path as Escape.
QHBoxLayout* TitleBar(WindowBase* window, const QString& title, bool withMinimize);

} // namespace DialogParts
