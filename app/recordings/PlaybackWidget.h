#pragma once

// The picture area of the recordings browser: pictures of the file player or of a remote
// playback, a status line and a stretch toggle. Pictures are copied the moment they arrive (the
// sender reuses its buffers) and drawn in the paint event. A double-click shows it full screen.

#include "FullScreenWidget.h"

#include <QImage>
#include <QMutex>
#include <QRect>

class QLabel;
class QPushButton;

class PlaybackWidget : public FullScreenWidget {
    Q_OBJECT
public:
    explicit PlaybackWidget(QWidget* parent = nullptr);

    void SetStopped(bool stopped);
    bool IsStopped() const { return m_stopped; }
    // Shows text in the status line; with a time-out above 0 it is cleared after that long.
    void ShowStatus(const QString& text, int timeoutMs);
    QString StatusText() const;

    // Where the current picture was last drawn, and its size.
    QRect TargetRect() const { return m_target; }
    QSize PictureSize();

public slots:
    void OnRecvFrame(const uint8_t* data, int width, int height);
    // A single picture decoded apart from the player (a drag or a frame step).
    void ShowPicture(const QImage& picture);
    void OnClickedStretch(bool bChecked);

protected:
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:

    QMutex m_imageLock;
    QImage m_image;
    QRect m_target;
    bool m_stopped = false;
    QLabel* m_status = nullptr;
    QPushButton* m_stretch = nullptr;
    int m_statusTimer = -1;
};
