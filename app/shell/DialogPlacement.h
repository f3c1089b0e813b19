#pragma once

// Where dialogs and message boxes open: centred over the window they belong to, inside that
// window's screen.
//
// The toolkit centres a dialog itself, but for the program's frameless, translucent windows it
// reads the owner's position as the screen's origin under a window manager, and it takes every
// window to have a 10 x 40 pixel frame; the dialogs then opened at the screen's top-left corner,
// or 40 pixels above the centre. DialogPlacer places them instead, once, when they are first shown
// without a position of their own; a window that its code or the person has moved stays where it is.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace placement {

// The top-left corner for a window of `size` centred over `owner`, moved inside `area` (the work
// area of the owner's screen); a window larger than the area starts at the area's top-left edge.
// An empty owner centres the window in the area.
QPoint CentredOver(const QRect& owner, QSize size, const QRect& area);

} // namespace placement

// Installed on the application, it places every top-level dialog (message boxes included) as it is
// about to be shown for the first time.
class DialogPlacer : public QObject {
public:
    explicit DialogPlacer(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
