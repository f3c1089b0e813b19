#pragma once

// The row of buttons under the browser's player for frame steps, jumps and the four fixed
// speeds, with a key for each (the tool tip names it). The keys work anywhere in the window
// except in a field that takes typed text.

#include "PlaybackSteps.h"

#include <QList>
#include <QWidget>

class QPushButton;

class PlaybackMoveBar : public QWidget {
    Q_OBJECT
public:
    // What is current: the moves work on local recordings only.
    enum class Current { Nothing, Local, Card };

    explicit PlaybackMoveBar(QWidget* parent = nullptr);
    void SetCurrent(Current current);

signals:
    void MoveAsked(playbacksteps::Move move);
    void SpeedAsked(int tenths);

private:
    struct MoveButton {
        QPushButton* button;
        QString tip;
    };
    QList<MoveButton> m_moves;
    QList<QPushButton*> m_speeds;
};
