#pragma once

// The base of tiles and grids that can take the whole screen: a double-click with the left button
// toggles full screen, Escape (or F11) leaves it, and a right-button release leaves it too (for a tile
// inside a full-screen grid, the grid goes back into its window).

#include <QWidget>

class FullScreenWidget : public QWidget {
    Q_OBJECT

public:
    explicit FullScreenWidget(QWidget* parent = nullptr);

    // Shows this widget alone on the whole screen and hides its parent.
    void EnterFullScreen();
    // Puts the widget back into its place in the parent, which is shown again.
    void LeaveFullScreen();
    // The widget or its parent is full screen.
    bool InFullScreen() const;

signals:
    // The snapshot key was pressed in full screen, where the window's own keys do not reach.
    void SnapshotKeyInFullScreen();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
