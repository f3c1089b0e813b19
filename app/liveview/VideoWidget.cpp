/*
 * Draws camera frames into a tile and turns mouse, wheel and key input into zoom changes and
 * pan/tilt signals. A frame enters through one of two slots, is dropped when WantsPictures() says
 * no, and otherwise replaces m_picture; paintEvent then works out the layout anew and scales from
 * that one picture. Zoom, stretch and overlays are plain state that handlers change before asking
 * for a repaint. A move goes through StartPtz, which notes its camera in m_movingUid, and normally
 * ends in OnStopPtzCtrl, which sends the stop to that camera. Three basic timers share timerEvent.
 */
#include "VideoWidget.h"

#include "AlarmEventText.h"
#include "AppLog.h"
#include "LocaleNumber.h"
#include "StatusLines.h"
#include "StyleFolder.h"
#include "KeyboardShortcuts.h"
#include "ZoomGeometry.h"
#include "media/FrameResult.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QSpacerItem>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// How long a move started by a drag in full screen runs before the timer sends its stop.
constexpr int kPulseMs = 1000;
// One wheel notch or key press magnifies by this much (eight notches from the whole picture to 5.96x).
constexpr double kZoomStep = 1.25;
// The sum of the 2 px left and 2 px right margins set in CreateControls; change both together.
constexpr int kTileMarginsPx = 4;     // the tile's grid, left and right
// A first estimate only: FitStatusText measures the label and fits again when it needs more.
constexpr int kStatusPaddingPx = 16;  // the status label's own, left and right
constexpr int kEventTextMs = 30000;
constexpr int kBriefTextMs = 1000;
constexpr int kHealthPeriodMs = 1000;

// Decoded once per path: tiles are reset often (every freed tile, every "stream ended"), and a
// status slot must not read files.
QImage DefaultPicture() {
    static QHash<QString, QImage> cache;
    const QString path = StyleFolder::Image(QStringLiteral("session_dlg_default_pic.png"));
    auto found = cache.find(path);
    if (found == cache.end()) {
        QImage picture(path);
        if (picture.isNull()) {
            g_appLog.Warn("Default picture %s cannot be read.", qUtf8Printable(path));
        }
        // A picture that could not be read is stored too, as a null image, so its warning is
        // logged once and the file is not tried again.
        found = cache.insert(path, picture);
    }
    // QImage is implicitly shared, so the tiles showing the default picture use one pixel buffer
    // until one of them writes to its own.
    return found.value();
}

// The buttons show while the mouse hovers the tile and take no focus, which would take the arrow
// keys from the tile; the keyboard has the arrow keys and the window's snapshot key instead.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::NoFocus);
    // An explicitly hidden child stays hidden when its parent is shown; without this the buttons
    // would appear together with the tile.
    button->hide();
    return button;
}

} // namespace

VideoWidget::VideoWidget(QWidget* parent) : FullScreenWidget(parent) {
    QPalette black = palette();
    // The three colour groups are set separately, or the background would change colour when the
    // window loses activation or is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        black.setColor(group, QPalette::Window, Qt::black);
    }
    setPalette(black);
    // Qt fills the tile with the palette's black before paintEvent runs, so the parts the picture
    // does not cover need no painting there.
    setAutoFillBackground(true);
    // Move events must arrive without a button held, since mouseMoveEvent shows the full-screen
    // arrows from the pointer's position alone.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    CreateControls();
    // Must follow CreateControls: Reset uses the status label and the stretch button.
    Reset();
}

VideoWidget::~VideoWidget() {
    m_statusTimer.stop();
    m_healthTimer.stop();
    // A camera still moving gets its stop before the tile goes. The signal still arrives, because
    // connections are dropped later, in the QObject destructor.
    CancelPulse();
}

void VideoWidget::CreateControls() {
    // A grid of three by three cells in which controls share cells: the stretch button and the up
    // arrow both span the top row, the down arrow, status text and snapshot button the bottom one.
    // Their alignment alone keeps them apart.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(0);

    m_stretch = NewButton(this, "stretch", tr("Scale stretch display"));
    m_stretch->setCheckable(true);
    m_ptzUp = NewButton(this, "ptz_ctrl_up", tr("Upwards"));
    m_ptzLeft = NewButton(this, "ptz_ctrl_left", tr("Leftwards"));
    m_ptzRight = NewButton(this, "ptz_ctrl_right", tr("Rightwards"));
    m_ptzDown = NewButton(this, "ptz_ctrl_down", tr("Downwards"));
    m_screenSnap = NewButton(this, "screen_snap", tr("Snap (the whole picture, also while zoomed)"));
    m_statusTips = new QLabel(this);
    m_statusTips->setObjectName(QStringLiteral("status_tips"));
    // Text containing markup characters is shown literally instead of being read as rich text.
    m_statusTips->setTextFormat(Qt::PlainText);
    // The text is fitted to the tile (FitStatusText), so its width must not count towards the
    // tile's own: a text fitted to a wide tile would otherwise hold a grid column that wide.
    m_statusTips->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    grid->addWidget(m_stretch, 0, 0, 1, 3, Qt::AlignRight);
    grid->addWidget(m_ptzUp, 0, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(m_ptzLeft, 1, 0, Qt::AlignVCenter);
    // The growing middle cell pushes the arrows and the status text out to the tile's edges.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding), 1, 1);
    grid->addWidget(m_ptzRight, 1, 2, Qt::AlignVCenter);
    grid->addWidget(m_ptzDown, 2, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(m_statusTips, 2, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_screenSnap, 2, 0, 1, 3, Qt::AlignRight);

    connect(m_ptzUp, &QPushButton::pressed, this, &VideoWidget::OnPressedPtzUp);
    connect(m_ptzLeft, &QPushButton::pressed, this, &VideoWidget::OnPressedPtzLeft);
    connect(m_ptzRight, &QPushButton::pressed, this, &VideoWidget::OnPressedPtzRight);
    connect(m_ptzDown, &QPushButton::pressed, this, &VideoWidget::OnPressedPtzDown);
    // A held arrow button moves the camera from press to release, and one slot serves the four
    // releases because the stop needs no direction.
    for (QPushButton* arrow : {m_ptzUp, m_ptzLeft, m_ptzRight, m_ptzDown}) {
        connect(arrow, &QPushButton::released, this, &VideoWidget::OnStopPtzCtrl);
    }
    connect(m_screenSnap, &QPushButton::clicked, this, &VideoWidget::OnClickedScreenSnap);
    connect(m_stretch, &QPushButton::clicked, this, &VideoWidget::OnClickedStretch);
}

void VideoWidget::SetUID(const QString& strUID) {
    if (m_strUID == strUID) {
        return;
    }
    m_strUID = strUID;
    // With a registry the flags are now those of the new camera's entry, so IsPlaying() may have
    // changed without a call to SetPlaying.
    emit ViewChanged();
}

void VideoWidget::SetPlaying(bool playing) {
    if (IsPlaying() == playing) {
        return;
    }
    // With a registry this writes the entry that the camera's other tiles read too, while the
    // signal below comes from this tile.
    CameraState().playing = playing;
    emit ViewChanged();
}

void VideoWidget::SetSelected(bool selected) {
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

// ---- Status text ----

void VideoWidget::SetStatusText(const QString& text, int timeoutMs) {
    // Stopped first, so that the time-out of an earlier text cannot clear the new one.
    m_statusTimer.stop();
    // The uncut text is kept beside the label's own, which may be shortened. A later resize fits
    // from the full text, so nothing is lost when the tile grows again.
    m_statusTips->setProperty("fullText", text);
    FitStatusText();
    if (timeoutMs > 0) {
        m_statusTimer.start(timeoutMs, this);
    }
}

void VideoWidget::FitStatusText() {
    // Measured in the style sheet's heavier font, which the label has only once polished.
    m_statusTips->ensurePolished();
    const QFontMetrics metrics(m_statusTips->font());
    // For a tile 320 px wide, room is 316 and the first try fits the text to 300. If the label
    // then asks for 324 with a widest line of 300, it adds 24 itself, and the second try fits to
    // 292.
    const int room = qMax(0, width() - kTileMarginsPx);
    m_statusTips->setText(liveview::FitStatusLines(GetStatusText(), metrics, qMax(0, room - kStatusPaddingPx)));
    // The label adds its padding and the style's indent to its widest line; when that came out
    // more than assumed, the text is fitted again to what is left for it.
    if (m_statusTips->minimumSizeHint().width() > room && !GetStatusText().isEmpty()) {
        int widest = 0;
        for (const QString& line : m_statusTips->text().split(QLatin1Char('\n'))) {
            widest = qMax(widest, metrics.horizontalAdvance(line));
        }
        // What the label adds is found by subtracting the widest fitted line from the width it
        // asks for, so it follows whatever the style sheet sets.
        const int added = m_statusTips->minimumSizeHint().width() - widest;
        m_statusTips->setText(liveview::FitStatusLines(GetStatusText(), metrics, qMax(0, room - added)));
    }
    // Placed at once, not at the next layout pass: a text of two lines in the place of one would
    // otherwise hang below the tile until then.
    if (QLayout* grid = layout()) {
        grid->activate();
    }
}

QString VideoWidget::GetStatusText() const {
    return m_statusTips->property("fullText").toString();
}

void VideoWidget::ClearStatusText() {
    SetStatusText(QString(), 0);
}

// ---- Pictures ----

void VideoWidget::SetPicture(const QImage& picture) {
    m_picture = picture;
    UpdateStretchButton();
    update();
}

void VideoWidget::ShowDefaultPicture() {
    SetPicture(DefaultPicture());
}

void VideoWidget::SetThumbnail(const QString& path) {
    // An unreadable file leaves a null thumbnail, which paintEvent skips; the previous thumbnail
    // does not stay.
    m_thumbnail = path.isEmpty() ? QImage() : QImage(path);
    if (!path.isEmpty() && m_thumbnail.isNull()) {
        g_appLog.Warn("Thumbnail %s cannot be read.", qUtf8Printable(path));
    }
    update();
}

void VideoWidget::SetThumbnail(const QImage& picture) {
    m_thumbnail = picture;
    update();
}

bool VideoWidget::IsStretchChecked() const {
    return m_stretch->isChecked();
}

void VideoWidget::UpdateStretchButton() {
    // Without a picture there is nothing to stretch; otherwise the picture's size and the tile's
    // decide, so this must run again whenever either changes.
    const bool offered = !m_picture.isNull() && liveview::StretchOffered(m_picture.size(), size());
    if (m_stretch->isVisible() != offered) {
        m_stretch->setVisible(offered);
    }
}

bool VideoWidget::WantsPictures() const {
    if (!IsPlaying() || !isVisible()) {
        return false;
    }
    // Qt still counts a minimised window's widgets as visible, so the window is asked separately.
    const QWidget* top = window();
    return !(top && top->isMinimized());
}

void VideoWidget::OnRecvFrame(const uint8_t* data, int width, int height) {
    // Checked before anything is copied, so a hidden or stopped tile spends no time on frames.
    if (data == nullptr || !WantsPictures()) {
        return;
    }
    // The incoming rows are tightly packed, three bytes a pixel. QImage pads its own rows to four
    // bytes: at width 320 both strides are 960 and one copy does, while at width 322 they are 966
    // and 968 and the rows are copied one by one.
    const qsizetype stride = 3 * qsizetype(width);
    // Wraps the caller's bytes without copying them, to let QImage reject impossible sizes. The
    // wrapper must not be kept, as the bytes belong to the caller.
    const QImage wrapped = width > 0 && height > 0
                               ? QImage(data, width, height, stride, QImage::Format_RGB888)
                               : QImage();
    if (wrapped.isNull()) {
        g_appLog.Warn("Receive frame error, width:%d, height:%d.", width, height);
        return;
    }
    // The format counts as well: a default picture or a shared one may have the same size but
    // another pixel layout, and the copy below writes RGB888.
    const bool sizeChanged = m_picture.size() != wrapped.size() || m_picture.format() != QImage::Format_RGB888;
    if (sizeChanged) {
        m_picture = QImage(width, height, QImage::Format_RGB888);
        // An allocation that fails leaves m_picture null, so the next frame sees a different size
        // and tries again.
        if (m_picture.isNull()) {
            g_appLog.Warn("Receive frame error, width:%d, height:%d.", width, height);
            return;
        }
    }
    // The one copy of the picture: into a buffer that is reused while the size stays (bits()
    // detaches first when another tile still shares the previous picture).
    uint8_t* target = m_picture.bits();
    const qsizetype targetStride = m_picture.bytesPerLine();
    if (targetStride == stride) {
        std::memcpy(target, data, size_t(stride) * size_t(height));
    } else {
        for (int row = 0; row < height; ++row) {
            std::memcpy(target + row * targetStride, data + row * stride, size_t(stride));
        }
    }
    AfterNewPicture(sizeChanged);
}

void VideoWidget::OnRecvPicture(const QImage& picture) {
    if (picture.isNull() || !WantsPictures()) {
        return;
    }
    // Compared before the assignment, which would make the sizes equal. The format does not matter
    // here, because the whole image is replaced and not written into.
    const bool sizeChanged = m_picture.size() != picture.size();
    m_picture = picture;
    AfterNewPicture(sizeChanged);
}

void VideoWidget::AfterNewPicture(bool sizeChanged) {
    ++m_acceptedFrames;
    // Several pictures may arrive before one repaint: three of them raise the accepted count by 3
    // and the painted count by 1.
    m_newPicture = true;
    // The button's state is wrong when "hidden" equals "offered": hidden though offered, or
    // showing though not. isHidden() reads the button's own flag, where isVisible() would also
    // depend on the tile being shown.
    if (sizeChanged || m_stretch->isHidden() == liveview::StretchOffered(m_picture.size(), size())) {
        UpdateStretchButton();
        update();
        return;
    }
    const liveview::PictureLayout layout =
        liveview::LayoutPicture(m_picture.size(), size(), m_zoom, m_stretch->isChecked());
    // With an unchanged size only the picture's area needs repainting. toAlignedRect() rounds
    // outwards, so an edge at a fraction of a pixel is covered as well.
    update(layout.draw ? layout.target.toAlignedRect() : rect());
}

void VideoWidget::OnClickedStretch(bool bChecked) {
    // The tip names what the next click does, not the present state. The button has already
    // switched by now, and the layout reads its state at the next paint.
    m_stretch->setToolTip(bChecked ? tr("Actual size display") : tr("Scale stretch display"));
    update();
}

// ---- Results and reports ----

void VideoWidget::OnRecvFrameResult(int result) {
    switch (result) {
    case media::kFrameStarted:
        ClearStatusText();
        break;
    case media::kFrameDelayed:
        SetStatusText(tr("Network delay"), kBriefTextMs);
        break;
    case media::kFrameSourceGone:
        // From here WantsPictures() is false, so frames still queued are dropped. The last picture
        // stays until the default picture replaces it.
        SetPlaying(false);
        SetStatusText(tr("Disconnection"), kBriefTextMs);
        break;
    case media::kFrameEnded:
        ShowDefaultPicture();
        break;
    default:
        break;
    }
}

void VideoWidget::OnRecvAudioResult(int result) {
    // Zero clears whatever status text is showing, whoever set it; other results are logged and
    // leave the text alone.
    if (result == 0) {
        ClearStatusText();
        return;
    }
    g_appLog.Debug("Debug info, file:%s, line:%d, info:%s", __FILE__, __LINE__, "Exception");
}

void VideoWidget::OnSendAudioResult(int result) {
    if (result == 0) {
        ClearStatusText();
        return;
    }
    g_appLog.Debug("Debug info, file:%s, line:%d, info:%s", __FILE__, __LINE__, "Exception");
}

// The report by value: the session thread rewrites its cached copy with the next packet while
// this slot waits in the queue.
void VideoWidget::OnUpdateEventReport(QString strUID, SMsgAVIoctrlEvent event) {
    Q_UNUSED(strUID);
    SetStatusText(AlarmEventText::Of(event.event), kEventTextMs);
}

void VideoWidget::OnChangedTimeAndSize(QString strUID, int nTime, int nSize) {
    Q_UNUSED(strUID);
    // Progress queued before the recording stopped arrives after the stop cleared the text; shown
    // then, it would stay (it has no time-out) and claim a recording that no longer runs.
    if (!IsLocalRecording()) {
        return;
    }
    // Hours are counted on past a day, and the size is unsigned: a long recording passes 2 GiB.
    const qint64 seconds = qMax(0, nTime) / 1000;
    // For example, 90061000 ms is 90061 s and shows as 25:01:01.
    const QString time = QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    // A size of 3 GiB arrives as the negative int -1073741824; read as unsigned it is 3221225472
    // bytes, shown as 3072 megabytes.
    const double megabytes = double(static_cast<uint32_t>(nSize)) / 1024 / 1024;
    SetStatusText(tr("Time:%1 Size:%2MBytes ").arg(time, LocaleNumber::Of(megabytes, 2)), 0);
}

// ---- Pan/tilt ----

void VideoWidget::StartPtz(ENUM_PTZCMD type) {
    if (m_movingUid && *m_movingUid != m_strUID) {
        // The tile shows another camera than the one still moving: that one stops first.
        emit PtzCtrlCmd(*m_movingUid, PTZ_STOP);
    }
    // Recorded before the signal, so that a handler run by it already sees the tile as moving. A
    // new direction for the same camera replaces the old one without a stop in between.
    m_movingUid = m_strUID;
    emit PtzCtrlCmd(m_strUID, type);
}

void VideoWidget::OnPressedPtzUp() {
    StartPtz(PTZ_UP);
}

void VideoWidget::OnPressedPtzLeft() {
    StartPtz(PTZ_LEFT);
}

void VideoWidget::OnPressedPtzRight() {
    StartPtz(PTZ_RIGHT);
}

void VideoWidget::OnPressedPtzDown() {
    StartPtz(PTZ_DOWN);
}

void VideoWidget::OnStopPtzCtrl() {
    // The pulse timer repeats, so stopping it here is what makes a pulse fire once.
    m_pulseTimer.stop();
    m_heldArrow = 0;
    // Read before the reset below. Without a recorded move, as after ClearPtzState while an arrow
    // is still held, the stop goes to the tile's current camera.
    const QString uid = m_movingUid.value_or(m_strUID);
    m_movingUid.reset();
    emit PtzCtrlCmd(uid, PTZ_STOP);
}

void VideoWidget::ClearPtzState() {
    m_pulseTimer.stop();
    m_heldArrow = 0;
    // Takes the camera out and empties the member in one step, so the tile no longer counts as
    // moving when the signal goes out.
    const std::optional<QString> moving = std::exchange(m_movingUid, std::nullopt);
    if (moving && *moving != m_strUID) {
        emit PtzCtrlCmd(*moving, PTZ_STOP);
    }
}

void VideoWidget::CancelPulse() {
    // OnStopPtzCtrl sends a stop even when nothing moves, so an idle tile must not reach it; Reset
    // runs often, also from the constructor.
    if (m_pulseTimer.isActive() || m_movingUid) {
        OnStopPtzCtrl();
    }
}

void VideoWidget::OnClickedScreenSnap() {
    emit ScreenSnapshot(m_strUID);
}

// ---- State ----

void VideoWidget::Reset() {
    // Clears the tile's own flags only. The UID, the thumbnail and the health overlay are left
    // alone as well; callers change those themselves.
    m_ownState.ClearActivity();
    CancelPulse();
    m_statusTimer.stop();
    m_zoom = {};
    m_press.reset();
    ShowDefaultPicture();
    ClearStatusText();
    // The own playing flag may have gone off without SetPlaying, so the change is announced here.
    emit ViewChanged();
}

void VideoWidget::TakeViewFrom(const VideoWidget& other) {
    if (&other == this) {
        return;
    }
    m_stretch->setChecked(other.m_stretch->isChecked());
    // setChecked() does not raise clicked(), so the slot is called by hand to bring the tip into
    // line.
    OnClickedStretch(m_stretch->isChecked());
    // Both tiles share one pixel buffer until either receives a frame.
    SetPicture(other.m_picture);
    // The copied text gets a time-out of one second even if it had none on the other tile.
    SetStatusText(other.GetStatusText(), kBriefTextMs);
}

void VideoWidget::SetStateRegistry(std::shared_ptr<liveview::CameraStateRegistry> registry) {
    m_registry = std::move(registry);
}

// A free tile's flags are its own: an empty UID must not become a camera's entry.
liveview::CameraViewState& VideoWidget::CameraState() {
    return m_registry && !m_strUID.isEmpty() ? m_registry->State(CameraUid(m_strUID)) : m_ownState;
}

liveview::CameraViewState VideoWidget::CameraState() const {
    // Returns a copy, so the reading methods cannot change a flag; the setters use the overload
    // above, which returns a reference.
    return m_registry && !m_strUID.isEmpty() ? m_registry->Find(CameraUid(m_strUID)) : m_ownState;
}

// ---- Health overlay ----

void VideoWidget::SetHealthSampler(std::function<liveview::HealthSample()> sampler) {
    m_healthSampler = std::move(sampler);
    // HealthLines is given the previous and the present sample. The old one came from another
    // sampler, so the comparison starts afresh.
    m_lastHealth = {};
    m_healthLines.clear();
    if (m_healthShown) {
        SampleHealth();
    }
}

void VideoWidget::SetHealthOverlay(bool shown) {
    if (m_healthShown == shown) {
        return;
    }
    m_healthShown = shown;
    m_lastHealth = {};
    m_healthLines.clear();
    if (shown) {
        // Sampled at once, so the overlay need not wait a second for its first timer tick.
        SampleHealth();
        m_healthTimer.start(kHealthPeriodMs, this);
    } else {
        m_healthTimer.stop();
    }
    update();
}

void VideoWidget::SampleHealth() {
    if (!m_healthSampler || m_strUID.isEmpty()) {
        // Empty lines make paintEvent leave out the whole box.
        m_healthLines.clear();
        return;
    }
    const liveview::HealthSample now = m_healthSampler();
    m_healthLines = liveview::HealthLines(m_lastHealth, now);
    // Stored only after the lines are made, or the sample would be compared with itself.
    m_lastHealth = now;
}

// ---- Events ----

void VideoWidget::timerEvent(QTimerEvent* event) {
    // A stopped QBasicTimer has the id 0, which no running timer uses, so an idle timer never
    // matches here.
    if (event->timerId() == m_statusTimer.timerId()) {
        m_statusTimer.stop();
        ClearStatusText();
    } else if (event->timerId() == m_pulseTimer.timerId()) {
        OnStopPtzCtrl();
    } else if (event->timerId() == m_healthTimer.timerId()) {
        SampleHealth();
        update();
    } else {
        // Timers started by the base class arrive in the same handler.
        FullScreenWidget::timerEvent(event);
    }
}

void VideoWidget::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    if (!m_picture.isNull()) {
        const liveview::PictureLayout layout =
            liveview::LayoutPicture(m_picture.size(), size(), m_zoom, m_stretch->isChecked());
        if (layout.clearZoom) {
            m_zoom = {};
        } else if (layout.draw) {
            // Scaling and zoom happen here, from the one kept picture: no scaled or cropped copy.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, layout.source.size() != layout.target.size());
            // The source part of the picture is mapped onto the target area of the tile, which
            // does cropping and scaling in one call.
            painter.drawImage(layout.target, m_picture, layout.source);
        }
        // Repaints for a border, a zoom or an overlay bring no new picture and must not count as
        // painted frames.
        if (m_newPicture) {
            m_newPicture = false;
            ++m_paintedFrames;
        }
    }
    // Tested after the layout above, which may just have cleared the zoom.
    if (m_zoom.IsSet()) {
        const QRect frame = liveview::OverviewFrame(size());
        if (!frame.isEmpty()) {
            painter.fillRect(frame, QColor(0, 0, 0, 140));
            painter.setPen(QColor(255, 255, 255, 200));
            // A one-pixel outline falls one pixel outside the rectangle on the right and bottom:
            // drawn for 100 by 60 it covers 101 by 61. The same correction is made for the other
            // outlines.
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
            painter.setPen(QColor(255, 210, 60));
            painter.drawRect(liveview::OverviewMark(m_zoom, size(), frame).adjusted(0, 0, -1, -1));
        }
    }
    if (!m_thumbnail.isNull()) {
        const QRect place = liveview::ThumbnailRect(size());
        // Set again here, since the picture above may have left the hint off or not been drawn.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(place, m_thumbnail);
        painter.setPen(Qt::white);
        painter.drawRect(place.adjusted(0, 0, -1, -1));
    }
    if (m_healthShown && !m_healthLines.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        int width = 0;
        for (const QString& line : m_healthLines) {
            width = qMax(width, metrics.horizontalAdvance(line));
        }
        const QRect box(4, 4, width + 8, int(m_healthLines.size()) * metrics.height() + 6);
        painter.fillRect(box, QColor(0, 0, 0, 160));
        painter.setPen(QColor(120, 255, 120));
        // drawText() takes the baseline, not the top of the line, hence the ascent.
        int y = box.top() + 3 + metrics.ascent();
        for (const QString& line : m_healthLines) {
            painter.drawText(box.left() + 4, y, line);
            y += metrics.height();
        }
    }
    if (!isFullScreen()) {
        painter.setPen(m_selected ? Qt::magenta : Qt::darkGray);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
    FullScreenWidget::resizeEvent(event);
    // Whether stretching is offered depends on the tile's size as well as the picture's.
    UpdateStretchButton();
    // A text set while the tile was small (hidden on another page, or a grid not laid out yet)
    // would otherwise stay cut to that width.
    FitStatusText();
}

void VideoWidget::showEvent(QShowEvent* event) {
    FullScreenWidget::showEvent(event);
    emit ViewChanged();
}

void VideoWidget::hideEvent(QHideEvent* event) {
    FullScreenWidget::hideEvent(event);
    emit ViewChanged();
}

void VideoWidget::focusInEvent(QFocusEvent* event) {
    FullScreenWidget::focusInEvent(event);
    emit FocusIn(this);
}

void VideoWidget::focusOutEvent(QFocusEvent* event) {
    // The release of a held arrow would go to the widget that has the focus now.
    if (m_heldArrow != 0) {
        // A pulse started by a drag has no held key, so it runs on to its timer when the focus
        // goes.
        OnStopPtzCtrl();
    }
    FullScreenWidget::focusOutEvent(event);
}

void VideoWidget::keyPressEvent(QKeyEvent* event) {
    if (ZoomForKey(event)) {
        return;
    }
    const std::optional<ENUM_PTZCMD> move = shortcuts::PanTiltForKey(event->key());
    // Arrow keys on the keypad carry KeypadModifier and still count; with Ctrl, Shift or Alt the
    // key is left to the base class.
    if (!move || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        FullScreenWidget::keyPressEvent(event);
        return;
    }
    // A held key repeats its press; the camera keeps moving from the first one.
    if (!event->isAutoRepeat() && !m_strUID.isEmpty()) {
        // A drag's pulse may still be running; its time-out would stop the camera while the key is
        // held.
        m_pulseTimer.stop();
        // Holding Left and then pressing Up makes Up the held key: releasing Left stops nothing,
        // releasing Up sends the stop.
        m_heldArrow = event->key();
        StartPtz(*move);
    }
    event->accept();
}

void VideoWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!shortcuts::PanTiltForKey(event->key())) {
        FullScreenWidget::keyReleaseEvent(event);
        return;
    }
    // Releasing an arrow that another one has taken over from stops nothing.
    if (!event->isAutoRepeat() && event->key() == m_heldArrow) {
        // Some platforms report a held key as repeated releases and presses, so only the real
        // release gets here.
        OnStopPtzCtrl();
    }
    event->accept();
}

void VideoWidget::mousePressEvent(QMouseEvent* event) {
    // Qt sends a double-click event in place of the second press, so a mark set by the first
    // click's release survives until mouseDoubleClickEvent.
    m_zoomEndedByClick = false;
    if (m_zoom.IsSet() && event->button() == Qt::LeftButton) {
        m_panFrom = event->position().toPoint();
        m_panned = false;
        event->accept();
        return;
    }
    // Another button on a zoomed tile ends the zoom and then goes on to the base class as usual.
    if (m_zoom.IsSet()) {
        m_zoom = {};
        m_press.reset();
        update();
    }
    if (event->button() != Qt::LeftButton) {
        FullScreenWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_press = pos;
    if (!m_rubberBand) {
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    }
    // Starts without a size; mouseMoveEvent stretches it from the press point.
    m_rubberBand->setGeometry(QRect(pos, QSize()));
    m_rubberBand->show();
}

void VideoWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_panFrom) {
        m_zoom = liveview::PanZoom(m_zoom, size(), pos - *m_panFrom);
        // Stays set once the pointer has moved, so dragging away and back to the start is not
        // taken for a click.
        m_panned = m_panned || pos != *m_panFrom;
        // Each move pans by the step since the last one, so the start point has to follow the
        // pointer.
        m_panFrom = pos;
        update();
        event->accept();
        return;
    }
    if (IsPlaying() && InFullScreen()) {
        m_screenSnap->show();
        const liveview::EdgeArrows arrows = liveview::ArrowsNear(pos, size());
        m_ptzUp->setVisible(arrows.up);
        m_ptzLeft->setVisible(arrows.left);
        m_ptzRight->setVisible(arrows.right);
        m_ptzDown->setVisible(arrows.down);
    } else {
        for (QPushButton* button : {m_ptzUp, m_ptzLeft, m_ptzRight, m_ptzDown, m_screenSnap}) {
            button->hide();
        }
        if (m_rubberBand && m_press) {
            // Dragging up or to the left gives a negative width or height, which normalized()
            // turns round.
            m_rubberBand->setGeometry(QRect(*m_press, pos).normalized());
        }
    }
    FullScreenWidget::mouseMoveEvent(event);
}

void VideoWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_panFrom && event->button() == Qt::LeftButton) {
        // The release may be at another point than the last move event, and that last step still
        // has to be applied.
        if (pos != *m_panFrom) {
            m_zoom = liveview::PanZoom(m_zoom, size(), pos - *m_panFrom);
            m_panned = true;
        }
        m_panFrom.reset();
        // A press and release without movement is a click, which shows the whole picture again;
        // the mark keeps a following double-click from toggling full screen.
        if (!m_panned) {
            m_zoom = {};
            m_zoomEndedByClick = true;
            update();
        }
        event->accept();
        return;
    }
    // Only a release away from the press point is a drag; a plain click falls through to the base
    // class.
    if (event->button() == Qt::LeftButton && m_press && pos != *m_press) {
        const QPoint press = *m_press;
        m_press.reset();
        const bool fullScreen = InFullScreen();
        const liveview::ReleaseAction action = liveview::DecideRelease(press, pos, fullScreen);
        if (fullScreen) {
            // A second drag restarts the timer: drags at 0 s and 0.4 s bring one stop, at 1.4 s.
            m_pulseTimer.start(kPulseMs, this);
            switch (action) {
            case liveview::ReleaseAction::PtzUp:
                OnPressedPtzUp();
                break;
            case liveview::ReleaseAction::PtzDown:
                OnPressedPtzDown();
                break;
            case liveview::ReleaseAction::PtzLeft:
                OnPressedPtzLeft();
                break;
            case liveview::ReleaseAction::PtzRight:
                OnPressedPtzRight();
                break;
            default:
                break;
            }
        } else {
            if (m_rubberBand) {
                m_rubberBand->hide();
            }
            if (action == liveview::ReleaseAction::Zoom) {
                // The corners are in tile coordinates, the press point first: dragging from (100,
                // 80) to (300, 200) stores 100, 80, 300, 200.
                m_zoom = {press.x(), press.y(), pos.x(), pos.y()};
                update();
            }
        }
        event->accept();
        return;
    }
    m_press.reset();
    if (m_rubberBand) {
        m_rubberBand->hide();
    }
    FullScreenWidget::mouseReleaseEvent(event);
}

void VideoWidget::leaveEvent(QEvent* event) {
    // Moving onto one of the tile's own buttons sends no leave event, so they can still be
    // clicked. The next mouse move decides again about the arrows and the snapshot button,
    // UpdateStretchButton about the stretch button.
    for (QPushButton* button : {m_ptzUp, m_ptzLeft, m_ptzRight, m_ptzDown, m_screenSnap, m_stretch}) {
        button->hide();
    }
    FullScreenWidget::leaveEvent(event);
}

void VideoWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_zoomEndedByClick || m_zoom.IsSet()) {
        // The double-click returns a zoomed tile to its whole picture; it does not also toggle
        // full screen.
        m_zoomEndedByClick = false;
        m_zoom = {};
        update();
        event->accept();
        return;
    }
    FullScreenWidget::mouseDoubleClickEvent(event);
}

void VideoWidget::wheelEvent(QWheelEvent* event) {
    // A wheel notch is 120 units. Fine devices send less: 60 is half a step and magnifies by about
    // 1.12, while -120 gives a factor of 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    // A purely horizontal turn does not zoom and is left to the base class.
    if (steps == 0) {
        FullScreenWidget::wheelEvent(event);
        return;
    }
    m_zoom = liveview::ZoomAround(m_zoom, size(), event->position().toPoint(), std::pow(kZoomStep, steps));
    update();
    event->accept();
}

bool VideoWidget::ZoomForKey(QKeyEvent* event) {
    const QPoint middle(width() / 2, height() / 2);
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so the key works without Shift too.
    case Qt::Key_Equal:
        m_zoom = liveview::ZoomAround(m_zoom, size(), middle, kZoomStep);
        break;
    case Qt::Key_Minus:
        // The factor 0.8 undoes one step of 1.25.
        m_zoom = liveview::ZoomAround(m_zoom, size(), middle, 1.0 / kZoomStep);
        break;
    case Qt::Key_0:
        m_zoom = {};
        break;
    default:
        // The event is left untouched, so keyPressEvent can go on to try it as an arrow key.
        return false;
    }
    update();
    event->accept();
    return true;
}
