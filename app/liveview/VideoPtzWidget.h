#pragma once

// The pan/tilt pad of the live view's right-hand panel: four arrows and a centre on a square,
// shown through a style sheet picture per hovered or pressed zone. It only turns the mouse into
// signals; the window sends the camera commands.
//
// A press is always followed by exactly one StopPtzCtrl (or PtzCenter): when the release cannot
// arrive because the pad is hidden or disabled, or its window loses the focus or is blocked by a
// modal box, the pad ends the move itself, so the camera never keeps turning.

#include "PtzZone.h"

#include <QBasicTimer>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class VideoPtzWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoPtzWidget(QWidget* parent = nullptr);

    PtzZone HoveredZone() const { return m_hoveredZone; }
    PtzZone PressedZone() const { return m_pressedZone; }

signals:
    void StopPtzCtrl();
    void PressedPtzUp();
    void PressedPtzLeft();
    void PressedPtzRight();
    void PressedPtzDown();
    void PtzCenter();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowPicture(const char* picture);
    // Ends a move whose release will not come.
    void AbandonPress();

    PtzZone m_hoveredZone = PtzZone_None;
    PtzZone m_pressedZone = PtzZone_None;
    QBasicTimer m_tipTimer;
    QPoint m_lastPointer;
    QPointer<QWidget> m_watchedWindow;
};
