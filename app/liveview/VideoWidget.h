#pragma once

// One tile of the live view: a camera's picture, a one-line status text, a selection border, an
// optional thumbnail, the stretch button, a digital zoom by dragging, and in full screen pan/tilt
// arrows and a snapshot button. Tab reaches the tile; while it has the focus an arrow key moves the
// camera until the key is released, as holding a pad arrow does. The tile sends nothing to the
// camera: it raises signals that the window handles. The camera's activity flags (playing among
// them) live in the camera state registry, shared by every tile of the camera; a tile without a
// registry or a camera keeps them itself.

#include "CameraViewState.h"
#include "FullScreenWidget.h"
#include "TileGeometry.h"
#include "TileHealth.h"
#include "records/Records.h"

#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QRubberBand;

class VideoWidget : public FullScreenWidget {
    Q_OBJECT

public:
    explicit VideoWidget(QWidget* parent = nullptr);
    ~VideoWidget() override;

    QString GetUID() const { return m_strUID; }
    void SetUID(const QString& strUID);

    bool IsPlaying() const { return CameraState().playing; }
    void SetPlaying(bool playing);
    bool IsLocalRecording() const { return CameraState().localRecording; }
    void SetLocalRecording(bool recording) { CameraState().localRecording = recording; }
    bool IsCardRecording() const { return CameraState().cardRecording; }
    void SetCardRecording(bool recording) { CameraState().cardRecording = recording; }
    bool IsListening() const { return CameraState().listening; }
    void SetListening(bool listening) { CameraState().listening = listening; }
    bool IsTalking() const { return CameraState().talking; }
    void SetTalking(bool talking) { CameraState().talking = talking; }
    // From now on the flags are those of the registry's entry for the tile's camera.
    void SetStateRegistry(std::shared_ptr<liveview::CameraStateRegistry> registry);
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected);

    // timeoutMs 0: the text stays until replaced.
    void SetStatusText(const QString& text, int timeoutMs);
    QString GetStatusText() const;

    void ShowDefaultPicture();
    // An empty path clears the thumbnail.
    void SetThumbnail(const QString& path);
    // An already decoded picture (a null one clears the thumbnail).
    void SetThumbnail(const QImage& picture);
    const QImage& Thumbnail() const { return m_thumbnail; }
    // Shows what another tile showed of the same camera: its stretch state, picture and status
    // text. The camera's flags need no hand-over: both tiles read them from the registry.
    void TakeViewFrom(const VideoWidget& other);
    // Back to a free tile's look: pan/tilt stopped, default picture, no status text, and its own
    // flags off (a registry's entry stays: the camera may go on running on another tile).
    void Reset();
    // Whether a move this tile started still waits for its stop (a pulse running, an arrow held).
    bool IsPtzMoving() const { return m_pulseTimer.isActive() || m_movingUid.has_value(); }
    // Forgets the tile's move without stopping the camera: the command that follows (centring)
    // takes the head over, and a stop from a pulse ending later would halt it half way. A camera
    // the tile no longer shows gets its stop, as nothing else would send it one.
    void ClearPtzState();

    // The current picture (the last frame, or the default picture).
    QImage Picture() const { return m_picture; }
    bool IsStretchChecked() const;
    liveview::ZoomRect Zoom() const { return m_zoom; }

    // Whether a picture arriving now would be shown: playing, visible, and the window not minimised.
    bool WantsPictures() const;
    // Pictures accepted from the frame slot and painted, since construction.
    std::uint64_t AcceptedFrames() const { return m_acceptedFrames; }
    std::uint64_t PaintedFrames() const { return m_paintedFrames; }

    // The health overlay: off by default; while off nothing is sampled or drawn.
    void SetHealthSampler(std::function<liveview::HealthSample()> sampler);
    void SetHealthOverlay(bool shown);
    bool IsHealthOverlayShown() const { return m_healthShown; }
    QStringList HealthText() const { return m_healthLines; }

signals:
    void ScreenSnapshot(QString strUID);
    void FocusIn(VideoWidget* pVideo);
    void PtzCtrlCmd(QString strUID, ENUM_PTZCMD type);
    // The tile was shown, hidden, or started or stopped playing: whether it wants pictures changed.
    void ViewChanged();

public slots:
    void OnRecvFrameResult(int result);
    void OnRecvAudioResult(int result);
    void OnSendAudioResult(int result);
    void OnRecvFrame(const uint8_t* data, int width, int height);
    // The frame thread's shared picture: kept as it is, without a copy.
    void OnRecvPicture(const QImage& picture);
    void OnClickedStretch(bool bChecked);
    void OnUpdateEventReport(QString strUID, SMsgAVIoctrlEvent event);
    void OnPressedPtzUp();
    void OnPressedPtzLeft();
    void OnPressedPtzRight();
    void OnPressedPtzDown();
    void OnStopPtzCtrl();
    void OnClickedScreenSnap();
    void OnChangedTimeAndSize(QString strUID, int nTime, int nSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The wheel and + / - zoom around the pointer (the keys around the middle); 0 shows the whole
    // picture again, as a click or a double-click on a zoomed tile does.
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateControls();
    // + / - / 0: true when the key was a zoom key (and acted on).
    bool ZoomForKey(QKeyEvent* event);
    void StartPtz(ENUM_PTZCMD type);
    // Stops a running pulse and sends the stop for the camera that got the move.
    void CancelPulse();
    void UpdateStretchButton();
    // Counts the picture just taken and repaints what it covers.
    void AfterNewPicture(bool sizeChanged);
    void SetPicture(const QImage& picture);
    void ClearStatusText();
    // Shows the full status text cut to the tile's width.
    void FitStatusText();
    void SampleHealth();
    liveview::CameraViewState& CameraState();
    liveview::CameraViewState CameraState() const;

    QString m_strUID;
    QImage m_picture;
    QImage m_thumbnail;

    QLabel* m_statusTips = nullptr;
    QPushButton* m_stretch = nullptr;
    QPushButton* m_ptzUp = nullptr;
    QPushButton* m_ptzLeft = nullptr;
    QPushButton* m_ptzRight = nullptr;
    QPushButton* m_ptzDown = nullptr;
    QPushButton* m_screenSnap = nullptr;
    QPointer<QRubberBand> m_rubberBand;

    liveview::ZoomRect m_zoom;
    std::optional<QPoint> m_press;
    // A left button held on a zoomed tile drags the zoomed part; a click without a drag ends it.
    std::optional<QPoint> m_panFrom;
    bool m_panned = false;
    // The click that began this double-click already showed the whole picture again.
    bool m_zoomEndedByClick = false;
    QBasicTimer m_statusTimer;
    QBasicTimer m_pulseTimer;
    // The camera a move went to, so that its stop reaches the same camera.
    std::optional<QString> m_movingUid;
    // The arrow key whose move runs until it is released (0: none).
    int m_heldArrow = 0;

    std::shared_ptr<liveview::CameraStateRegistry> m_registry;
    liveview::CameraViewState m_ownState;
    bool m_selected = false;

    std::uint64_t m_acceptedFrames = 0;
    std::uint64_t m_paintedFrames = 0;
    bool m_newPicture = false;

    std::function<liveview::HealthSample()> m_healthSampler;
    QBasicTimer m_healthTimer;
    bool m_healthShown = false;
    liveview::HealthSample m_lastHealth;
    QStringList m_healthLines;
};
