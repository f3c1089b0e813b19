// The video session window: construction, opening and closing cameras, session status, the
// current tile's controls, questions, drops and closing the window. The camera actions are in
// VideoSessionActions.cpp.

#include "VideoSessionDlg.h"

#include "AdjustColorComboBox.h"
#include "AppLog.h"
#include "DropPayload.h"
#include "InitManagement.h"
#include "KeyboardShortcuts.h"
#include "LayoutMenu.h"
#include "Linkvane.h"
#include "rtsp/RtspCamera.h"
#include "ListenThread.h"
#include "MultiVideoWidget.h"
#include "PresetPointComboBox.h"
#include "RecordThread.h"
#include "SessionThread.h"
#include "SettingsPaths.h"
#include "SliderKeys.h"
#include "SpeakThread.h"
#include "StyleFolder.h"
#include "TabVideoWidget.h"
#include "VideoPtzWidget.h"
#include "VideoWidget.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// The right panel's width with the English names; the bottom bar's buttons end where it starts.
constexpr int kRightPanelWidth = 300;

QByteArray Latin1(const QString& text) {
    return text.toLatin1();
}

// The tool tip names what the button does now ("Stop recording"); the accessible name stays the
// action's, and a screen reader says whether the button is checked.
QPushButton* NewButton(const char* name, QWidget* parent, bool checkable, const QString& toolTip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(checkable);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    return button;
}

} // namespace

// Creates just the controller; the widgets come with InitWidgets, which must run before InitData.
// The user name is passed as a function and looked up on each call, so the controller sees the
// account of that moment. m_activity is shared, because the tab container holds the controller
// too.
VideoSessionDlg::VideoSessionDlg(Linkvane* session, QWidget* parent)
    : WindowBase(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::Window),
      m_session(session),
      m_activity(std::make_shared<liveview::CameraActivityController>(session, [] {
          return g_initManagement ? g_initManagement->GetUserName() : QString();
      })) {
    setObjectName(QStringLiteral("VideoSessionDlg"));
}

VideoSessionDlg::~VideoSessionDlg() {
    // The tab container closes its cameras as it goes and announces new current tiles while it
    // does; this window must not hear that half-destroyed.
    if (m_tabs) {
        // Done before the tabs go, as a signal arriving now would run slots on members that are
        // being taken down.
        disconnect(m_tabs, nullptr, this, nullptr);
        for (const QString& uid : m_tabs->TabUids()) {
            if (!uid.isEmpty()) {
                DisconnectCamera(uid);
            }
        }
        // exchange() sets m_tabs to null before the delete starts, so CurrentVideo() answers null
        // for whatever is reached meanwhile. Deleted here and not by the base class, the tabs
        // still find this window's controller and other members alive.
        delete std::exchange(m_tabs, nullptr);
    }
}

void VideoSessionDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("file_browse_dlg_bg.png")), 250, 100, 50, 50);
    setWindowTitle(tr("The video surveillance window"));
    setAcceptDrops(true);
    setMouseTracking(true);

    // The first of the children, because the bars' slots, the layout menu and the shortcuts below
    // all work through m_tabs.
    m_tabs = new TabVideoWidget(this, m_session);
    m_tabs->SetActivityController(m_activity);
    auto* root = new QGridLayout(this);
    root->setContentsMargins(12, 0, 12, 10);
    root->addWidget(CreateTitleBar(), 0, 0, 1, 2);
    root->addWidget(m_tabs, 1, 0);
    // Made before the side panel: Tab goes from the tiles to the buttons that act on them first.
    QWidget* bottomBar = CreateBottomBar();
    root->addWidget(CreateRightPanel(), 1, 1);
    root->addWidget(bottomBar, 2, 0, 1, 2);
    root->setColumnStretch(0, 1);
    root->setRowStretch(1, 1);

    // The one path by which a change of tile reaches the buttons, the side panel and the camera's
    // name.
    connect(m_tabs, &TabVideoWidget::CurrentChanged, this, &VideoSessionDlg::OnUpdateVideoCtrl);
    // The tab widget closes the tab itself; this window only follows, after that close.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &VideoSessionDlg::OnTabCloseRequested,
            Qt::QueuedConnection);
    // The tiles send their own snapshot and pan/tilt requests with a uid, so these go straight to
    // the methods that take one and need not concern the current tile.
    connect(m_tabs, &TabVideoWidget::ScreenSnapshot, this, &VideoSessionDlg::OnScreenSnapshot);
    connect(m_tabs, &TabVideoWidget::PtzCtrlCmd, this, &VideoSessionDlg::OnPtzCtrlCmd);

    // Needs m_layoutButton, so it comes after the bottom bar. The menu works on the window through
    // these callbacks alone. The tab count it gets leaves one tab out: with four tabs it is told
    // three.
    m_layouts = new liveview::LayoutMenu(m_layoutButton, this, [this] { return LayoutsPath(); },
                                         {[this] { return CurrentLayout(); },
                                          [this](const liveview::SavedLayout& layout) { RestoreLayout(layout); },
                                          [this] { return static_cast<int>(m_tabs->count()) - 1; },
                                          [this](int index) { ShowCameraTab(index); },
                                          [this] { return AnyCameraBusy(); }});
    // After CreateBottomBar, since the shortcuts are connected to the buttons made there.
    CreateShortcuts();

    resize(1000, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Needs the final size, so it follows resize(). On a free area of 1920 by 1040 the centre
        // is (959, 519), the window's own is (499, 349), and the window goes to (460, 170).
        move(area.center() - rect().center());
    }
}

void VideoSessionDlg::InitData() {
    // Checking the button emits toggled, which sets the split to one tile through
    // OnToggledSingleDev. The direct call below fills the controls even if the button was checked
    // before and nothing was emitted.
    m_single->setChecked(true);
    OnUpdateVideoCtrl(CurrentVideo());
}

QWidget* VideoSessionDlg::CreateTitleBar() {
    auto* bar = new QWidget(this);
    const TitleBarParts parts = TitleBar(tr("The video surveillance window"), TitleMinimize | TitleMaximize);
    parts.layout->setContentsMargins(4, 5, 0, 0);
    parts.layout->setSpacing(-1);
    bar->setLayout(parts.layout);
    return bar;
}

void VideoSessionDlg::CreateShortcuts() {
    // Each key does what a click on its button does, so a key and the mouse share one path.
    const std::pair<shortcuts::Action, QPushButton*> clicks[] = {
        {shortcuts::Action::SingleView, m_single}, {shortcuts::Action::FourView, m_four},
        {shortcuts::Action::NineView, m_nine},     {shortcuts::Action::FullScreen, m_fullScreen},
        {shortcuts::Action::Snapshot, m_snapshot}, {shortcuts::Action::Record, m_record},
    };
    for (const auto& [action, button] : clicks) {
        auto* shortcut = new QShortcut(shortcuts::KeysOf(action), this);
        // click() does nothing on a disabled button, so a key cannot start what the mouse could
        // not. For the checkable record button it also flips the state, as OnRecording expects.
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
    // A QShortcut by default works only while its own window is active, so the snapshot key
    // pressed in full screen arrives as a signal of the tabs and joins the same click.
    connect(m_tabs, &TabVideoWidget::SnapshotKeyInFullScreen, m_snapshot, &QPushButton::click);
}

QWidget* VideoSessionDlg::CreateBottomBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 8, 0, 0);
    m_single = NewButton("single_dev", bar, true, tr("One-channel"));
    m_four = NewButton("four_dev", bar, true, tr("Four-channel"));
    m_nine = NewButton("nine_dev", bar, true, tr("Nine-channel"));
    m_fullScreen = NewButton("full_screen", bar, false, tr("Full screen"));
    m_splitGroup = new QButtonGroup(this);
    // Exactly one split stays checked. Going from one to another emits toggled twice, false for
    // the old button and true for the new one, which is why the three slots act on true only.
    m_splitGroup->setExclusive(true);
    for (QPushButton* button : {m_single, m_four, m_nine}) {
        m_splitGroup->addButton(button);
    }
    for (QPushButton* button : {m_single, m_four, m_nine, m_fullScreen}) {
        layout->addWidget(button);
    }
    m_layoutButton = new QPushButton(tr("Layouts"), bar);
    m_layoutButton->setObjectName(QStringLiteral("layouts"));
    m_layoutButton->setToolTip(tr("Save, restore and tour layouts of the live view"));
    layout->addWidget(m_layoutButton);
    layout->addStretch();
    m_play = NewButton("play", bar, true, tr("Play"));
    m_snapshot = NewButton("snapshot", bar, false, tr("Snap (the whole picture, also while zoomed)"));
    m_record = NewButton("recording", bar, true, tr("Record"));
    m_listen = NewButton("listenning", bar, true, tr("Listen"));
    m_talk = NewButton("talking", bar, true, tr("Talk"));
    for (QPushButton* button : {m_play, m_snapshot, m_record, m_listen, m_talk}) {
        layout->addWidget(button);
    }
    layout->addSpacing(kRightPanelWidth);

    // toggled here, so that checking a split from code changes the layout too, as InitData relies
    // on.
    connect(m_single, &QPushButton::toggled, this, &VideoSessionDlg::OnToggledSingleDev);
    connect(m_four, &QPushButton::toggled, this, &VideoSessionDlg::OnToggledFourDev);
    connect(m_nine, &QPushButton::toggled, this, &VideoSessionDlg::OnToggledNineDev);
    connect(m_fullScreen, &QPushButton::clicked, this, &VideoSessionDlg::OnClickedFullScreen);
    // clicked, not toggled: the window sets the checked state itself without running the action.
    connect(m_play, &QPushButton::clicked, this, &VideoSessionDlg::OnPlayVideo);
    connect(m_snapshot, &QPushButton::clicked, this, &VideoSessionDlg::OnClickedSnapshot);
    connect(m_record, &QPushButton::clicked, this, &VideoSessionDlg::OnRecording);
    connect(m_listen, &QPushButton::clicked, this, &VideoSessionDlg::OnListenning);
    connect(m_talk, &QPushButton::clicked, this, &VideoSessionDlg::OnSpeaking);
    return bar;
}

QWidget* VideoSessionDlg::CreateRightPanel() {
    auto* panel = new QWidget(this);
    // At least the pad's panel width, wider when a language's names need it.
    panel->setMinimumWidth(kRightPanelWidth);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(12, 30, 4, 0);
    layout->setVerticalSpacing(12);

    m_deviceName = new QLabel(panel);
    m_deviceName->setObjectName(QStringLiteral("device_name"));
    m_deviceName->setTextFormat(Qt::PlainText);
    layout->addWidget(m_deviceName, 0, 0, 1, 2);

    m_ptz = new VideoPtzWidget(panel);
    m_ptz->setObjectName(QStringLiteral("ptz_widget"));
    m_ptz->setFixedSize(132, 132);
    layout->addWidget(m_ptz, 1, 0, 1, 2, Qt::AlignHCenter);
    // The arrows start a move when pressed and StopPtzCtrl ends it, so the stop must stay
    // connected along with them, or a camera once started would not be told to stop.
    connect(m_ptz, &VideoPtzWidget::PressedPtzUp, this, &VideoSessionDlg::OnPressedPtzUp);
    connect(m_ptz, &VideoPtzWidget::PressedPtzLeft, this, &VideoSessionDlg::OnPressedPtzLeft);
    connect(m_ptz, &VideoPtzWidget::PressedPtzRight, this, &VideoSessionDlg::OnPressedPtzRight);
    connect(m_ptz, &VideoPtzWidget::PressedPtzDown, this, &VideoSessionDlg::OnPressedPtzDown);
    connect(m_ptz, &VideoPtzWidget::StopPtzCtrl, this, &VideoSessionDlg::OnStopPtzCtrl);
    connect(m_ptz, &VideoPtzWidget::PtzCenter, this, &VideoSessionDlg::OnPtzCenter);

    m_adjustColor = new AdjustColorComboBox(panel);
    m_adjustColor->setObjectName(QStringLiteral("adjust_color"));
    layout->addWidget(m_adjustColor, 2, 0, 1, 2);
    connect(m_adjustColor, &AdjustColorComboBox::UpdateColors, this, &VideoSessionDlg::OnUpdateColors);

    m_presetPoint = new PresetPointComboBox(panel);
    m_presetPoint->setObjectName(QStringLiteral("preset_point"));
    m_presetPoint->setToolTip(tr("Pre-point"));
    // The item's position is what the slots below receive as the index and what is sent to the
    // camera and used for the stored picture, so reordering the items would change which point
    // they mean.
    for (int i = 1; i <= 5; ++i) {
        m_presetPoint->AddItem(tr("Pre-point %1").arg(i));
    }
    layout->addWidget(m_presetPoint, 3, 0, 1, 2);
    // Three signals with different effects: choosing an item moves the camera, highlighting one
    // only shows its picture, and UpdatePresetPoint sets or clears the point.
    connect(m_presetPoint, &QComboBox::activated, this, &VideoSessionDlg::OnActivatedPresetPoint);
    connect(m_presetPoint, &PresetPointComboBox::HighlightedPresetPoint, this,
            &VideoSessionDlg::OnPreviewPresetPoint);
    connect(m_presetPoint, &PresetPointComboBox::UpdatePresetPoint, this, &VideoSessionDlg::OnUpdatePresetPoint);

    // The slider spans the panel; its two ends are named below it.
    auto* quality = new QGridLayout;
    quality->setVerticalSpacing(2);
    m_quality = new QSlider(Qt::Horizontal, panel);
    m_quality->setObjectName(QStringLiteral("slider_quality"));
    m_quality->setRange(records::kStreamQualityMin, records::kStreamQualityMax);
    // With a page step of 0 the page keys, and clicks beside the handle that page, do not move the
    // value; it would change without the release that sends it.
    m_quality->setPageStep(0);
    m_quality->setMinimumWidth(160);
    m_quality->setAccessibleName(tr("Picture quality"));
    // The same value RefreshVideoSettings posts when a camera opens, so the slider is right before
    // the camera has answered.
    m_quality->setValue(12);
    quality->addWidget(m_quality, 0, 0, 1, 2);
    quality->addWidget(new QLabel(tr("Definition"), panel), 1, 0, Qt::AlignLeft);
    quality->addWidget(new QLabel(tr("Fluency"), panel), 1, 1, Qt::AlignRight);
    layout->addLayout(quality, 4, 0, 1, 2);
    connect(m_quality, &QSlider::sliderReleased, this, &VideoSessionDlg::OnReleasedQuality);
    // Moving the slider with the keyboard does not emit sliderReleased, so key steps need this
    // second way to the same slot.
    CommitKeySteps(m_quality, [this] { OnReleasedQuality(); });

    auto* reset = NewButton("device_reset", panel, false, tr("Reset video options"));
    reset->setText(tr("Reset video options"));
    auto* properties = NewButton("device_set", panel, false, tr("Device properties"));
    properties->setText(tr("Device properties"));
    // Side by side when both names fit the panel, else one above the other (long translations).
    reset->ensurePolished();
    // Applies the style sheet's fonts and paddings now; without it the size hints compared below
    // would be those of the unstyled buttons.
    properties->ensurePolished();
    const QMargins margins = layout->contentsMargins();
    // The margins are 12 and 4, so with a spacing of 6 the room is 300 - 12 - 4 - 6 = 278. The
    // layout may report a negative spacing when none is defined, which max() keeps from adding
    // room.
    const int room = kRightPanelWidth - margins.left() - margins.right() - std::max(0, layout->horizontalSpacing());
    if (reset->sizeHint().width() + properties->sizeHint().width() <= room) {
        layout->addWidget(reset, 5, 0);
        layout->addWidget(properties, 5, 1);
    } else {
        layout->addWidget(reset, 5, 0, 1, 2);
        layout->addWidget(properties, 6, 0, 1, 2);
    }
    // Row 7 lies below the last row used in either arrangement and takes the spare height, which
    // keeps the controls together at the top.
    layout->setRowStretch(7, 1);
    connect(reset, &QPushButton::clicked, this, &VideoSessionDlg::OnRestoreDefault);
    connect(properties, &QPushButton::clicked, this, &VideoSessionDlg::OnDeviceSet);
    return panel;
}

// Null before InitWidgets and while the destructor deletes the tabs, so callers have to test the
// result.
VideoWidget* VideoSessionDlg::CurrentVideo() const {
    return m_tabs ? m_tabs->GetCurrentVideo() : nullptr;
}

// Empty both when there is no tile and when the tile is free, so one isEmpty() test covers the
// two.
QString VideoSessionDlg::CurrentUid() const {
    const VideoWidget* video = CurrentVideo();
    return video ? video->GetUID() : QString();
}

bool VideoSessionDlg::IsCurrent(const QString& strUID) const {
    // Without the first test an empty uid would match a free tile, whose uid is empty too, and
    // would count as the current camera.
    return !strUID.isEmpty() && CurrentUid() == strUID;
}

// ---- Opening and closing cameras ----

void VideoSessionDlg::OpenVideo(const CameraUid& uid, const QString& strName, VideoWidget* into) {
    const QString& strUID = uid.text();
    // A camera is shown in one tile at most; opening it again changes nothing and does not bring
    // its tile to the front.
    if (strUID.isEmpty() || m_tabs->FindVideo(strUID)) {
        return;
    }
    if (!m_session->HasCamera(strUID)) {
        g_appLog.Warn("Open video of an unknown camera, uid:%s.", Latin1(strUID).constData());
        return;
    }
    VideoWidget* video = m_tabs->OpenVideo(uid, strName, into);
    if (!video) {
        APP_ASSERTED();
        return;
    }
    // The play action acts on the current tile. The focus alone would not make this tile current
    // while the window is still to be activated (just shown from the list), and the play would
    // go to the tile that was current before.
    m_tabs->SetCurrentVideo(video);
    // Connected before the play starts, so that status news and replies set off by it find their
    // slots.
    ConnectCamera(strUID);
    // setChecked() does not emit clicked, so the action is called by hand. OnPlayVideo unchecks
    // the button itself if the start fails.
    m_play->setChecked(true);
    OnPlayVideo(true);
    RefreshVideoSettings(strUID);
    // Last, so that the buttons show what the play has led to and the panel is filled from the
    // values cached so far.
    OnUpdateVideoCtrl(video);
}

void VideoSessionDlg::CloseVideo(const QString& strUID) {
    if (strUID.isEmpty()) {
        return;
    }
    // The tabs go first, then the signals, then the controller's memory of the camera. The
    // controls are refreshed at the end, when the current tile is already another one or a free
    // one.
    m_tabs->CloseTabsOf(strUID);
    DisconnectCamera(strUID);
    m_activity->Forget(CameraUid(strUID));
    OnUpdateVideoCtrl(CurrentVideo());
}

void VideoSessionDlg::ConnectCamera(const QString& strUID) {
    // Clears what an earlier opening left connected. A signal connected twice would run its slot
    // twice, for example asking about one lost connection two times.
    DisconnectCamera(strUID);
    // An RTSP camera reports its status itself, so the SessionThread signals for settings and the
    // password are not connected for it.
    if (rtsp::RtspCamera* camera = m_session->GetRtspCamera(strUID)) {
        // Its picture, sound and recordings come through the same threads; settings and talk
        // are the P2P platform's and stay away.
        connect(camera, &rtsp::RtspCamera::StatusChanged, this, &VideoSessionDlg::OnSessionStatus);
        ConnectMediaThreads(strUID);
        return;
    }
    SessionThread* session = m_session->GetSession(strUID);
    if (!session) {
        APP_ASSERTED();
        return;
    }
    connect(session, &SessionThread::StatusChanged, this, &VideoSessionDlg::OnSessionStatus);
    connect(session, &SessionThread::UpdateAttribute, this, &VideoSessionDlg::OnUpdateAttribute);
    connect(session, &SessionThread::UpdateModelConfig, this, &VideoSessionDlg::OnUpdateModelConfig);
    // Noted before the values are shown, so that an adjustment made right after can go out.
    connect(session, &SessionThread::UpdateVideoDisplay, this, &VideoSessionDlg::OnDisplayArrived);
    connect(session, &SessionThread::UpdateVideoDisplay, this, &VideoSessionDlg::OnUpdateVideoDisplay);
    connect(session, &SessionThread::UpdateStreamCtrl, this, &VideoSessionDlg::OnUpdateStreamCtrl);
    connect(session, &SessionThread::SetPwdResult, this, &VideoSessionDlg::OnSetPwdResult);
    ConnectMediaThreads(strUID);
}

// Shared by both kinds of camera. Only the threads that exist at this moment are connected; a null
// one is passed over.
void VideoSessionDlg::ConnectMediaThreads(const QString& strUID) {
    if (RecordThread* recorder = m_session->GetRecord(strUID)) {
        connect(recorder, &RecordThread::ChangedRecordStatus, this, &VideoSessionDlg::OnChangedRecordStatus);
        connect(recorder, &RecordThread::RecordFinished, this, &VideoSessionDlg::OnRecordFinished);
    }
    // The result signals carry just a number, so the lambda adds the uid by value. With `this` as
    // context it runs on the window's thread, and DisconnectCamera can remove it like an ordinary
    // slot.
    if (ListenThread* listen = m_session->GetListen(strUID)) {
        connect(listen, &ListenThread::RecvAudioResult, this,
                [this, strUID](int result) { OnListenResult(strUID, result); });
    }
    if (SpeakThread* speak = m_session->GetSpeak(strUID)) {
        connect(speak, &SpeakThread::SendAudioResult, this, [this, strUID](int result) { OnTalkResult(strUID, result); });
    }
}

// Removes what leads from these objects to this window, lambdas included, and leaves other
// receivers alone. It does no harm when nothing was connected, so it can be called more than once
// for a camera.
void VideoSessionDlg::DisconnectCamera(const QString& strUID) {
    if (rtsp::RtspCamera* camera = m_session->GetRtspCamera(strUID)) {
        disconnect(camera, nullptr, this, nullptr);
    } else if (SessionThread* session = m_session->GetSession(strUID)) {
        disconnect(session, nullptr, this, nullptr);
    }
    if (RecordThread* recorder = m_session->GetRecord(strUID)) {
        disconnect(recorder, nullptr, this, nullptr);
    }
    if (ListenThread* listen = m_session->GetListen(strUID)) {
        disconnect(listen, nullptr, this, nullptr);
    }
    if (SpeakThread* speak = m_session->GetSpeak(strUID)) {
        disconnect(speak, nullptr, this, nullptr);
    }
}

// ---- Session status ----

void VideoSessionDlg::OnSessionStatus(QString strUID, int status) {
    // The session may still report on a camera whose tile has just been closed; without a tile
    // there is nothing to play or show.
    VideoWidget* video = m_tabs->FindVideo(strUID);
    if (!video) {
        return;
    }
    switch (status) {
    case SessionThread::Status_Online: {
        video->setFocus();
        video->SetStatusText(tr("Connected"), 1000);
        // Started through the controller and not through OnPlayVideo, which would act on the
        // current tile, while the camera that came online may sit in another one.
        if (m_activity->StartPlaying(CameraUid(strUID)) != liveview::ActivityResult::Done) {
            if (IsCurrent(strUID)) {
                m_play->setChecked(false);
            }
            RequestReconnect(strUID);
            break;
        }
        if (IsCurrent(strUID)) {
            SetButtonState(m_play, true, tr("Stop playing"));
        }
        video->SetStatusText(tr("Preparing to play..."), 3000);
        // Only after the play has started: whatever the controller brings back needs the running
        // camera. The settings are then requested anew, and for the current tile the controls are
        // redrawn from the result.
        ResumeAfterReconnect(strUID);
        RefreshVideoSettings(strUID);
        if (IsCurrent(strUID)) {
            OnUpdateVideoCtrl(video);
        }
        break;
    }
    case SessionThread::Status_Offline:
        // The video has stopped now; the frame thread's own news of it may come later, and the
        // play button must not stay lit meanwhile (a click on it would then stop, not reconnect).
        m_activity->StopPlaying(CameraUid(strUID));
        // The session is stopped after the controller has ended the play. The controls are redrawn
        // last, from the state both leave behind.
        m_session->StopSession(strUID);
        if (IsCurrent(strUID)) {
            OnUpdateVideoCtrl(video);
        }
        video->SetStatusText(tr("Disconnection"), 3000);
        break;
    case SessionThread::Status_Connecting:
        video->SetStatusText(tr("Connecting"), 3000);
        break;
    default:
        break;
    }
}

void VideoSessionDlg::ResumeAfterReconnect(const QString& strUID) {
    // The controller does this for any tile and returns the state it reached; the shared buttons
    // take it over only if the camera is the current one.
    const liveview::CameraViewState after = m_activity->ResumeAfterReconnect(CameraUid(strUID));
    if (IsCurrent(strUID)) {
        ShowActivity(after);
    }
}

void VideoSessionDlg::OnDisplayArrived(QString strUID) {
    // Noted for cameras that are not current too. OnUpdateColors refuses to send until this is
    // set, so a camera whose values came while another tile was selected can be adjusted later.
    m_activity->NoteDisplayKnown(CameraUid(strUID));
}

// ---- Controls of the current tile ----

void VideoSessionDlg::SetButtonState(QPushButton* button, bool checked, const QString& toolTip) {
    // setChecked() may emit toggled but not clicked, and the action buttons listen to clicked, so
    // showing a state does not carry out the action.
    button->setChecked(checked);
    button->setToolTip(toolTip);
}

// Play is not among these: its button follows the tile's IsPlaying(), which the controller's state
// passed here does not supply.
void VideoSessionDlg::ShowActivity(const liveview::CameraViewState& state) {
    SetButtonState(m_record, state.IsRecording(), state.IsRecording() ? tr("Stop recording") : tr("Record"));
    SetButtonState(m_listen, state.listening, state.listening ? tr("Stop listening") : tr("Listen"));
    SetButtonState(m_talk, state.talking, state.talking ? tr("Stop talking") : tr("Talk"));
}

void VideoSessionDlg::OnUpdateVideoCtrl(VideoWidget* pVideo) {
    if (!pVideo) {
        APP_ASSERTED();
        return;
    }
    // The keys should go to the current tile. The focus is left alone while the window is hidden,
    // and not set again on a tile that already has it.
    if (!pVideo->hasFocus() && isVisible()) {
        pVideo->setFocus();
    }
    SetButtonState(m_play, pVideo->IsPlaying(), pVideo->IsPlaying() ? tr("Stop playing") : tr("Play"));
    const QString uid = pVideo->GetUID();
    // A free tile reads as all off.
    ShowActivity(uid.isEmpty() ? liveview::CameraViewState() : m_activity->State(CameraUid(uid)));
    // A free tile, or one whose camera has left the list, ends here: the name is cleared and the
    // side panel keeps what it last showed.
    if (uid.isEmpty() || !m_session->HasCamera(uid)) {
        m_deviceName->clear();
        return;
    }
    m_deviceName->setText(m_tabs->GetDeviceName(uid));
    if (rtsp::RtspCamera* camera = m_session->GetRtspCamera(uid)) {
        // What the P2P platform offers and RTSP lacks is hidden, not left dead: talk and the
        // side panel of the camera's own commands (pan/tilt, presets, picture settings, its
        // settings pages); the camera's name stays.
        m_listen->setVisible(camera->Source().HasAudio());
        m_talk->setVisible(false);
        ShowCameraCommands(false);
        return;
    }
    // Brings back what an RTSP tile had hidden. The reply handlers are then fed with the session's
    // cached records, so a change of tile fills the panel at once without waiting for the camera.
    ShowCameraCommands(true);
    OnUpdateAttribute(uid, m_session->GetAttribute(uid));
    OnUpdateVideoDisplay(uid, m_session->GetVideoDisplay(uid));
    OnUpdateModelConfig(uid, m_session->GetModelConfig(uid));
    OnUpdateStreamCtrl(uid, m_session->GetStreamCtrl(uid));
}

void VideoSessionDlg::ShowCameraCommands(bool show) {
    if (!show) {
        // The pad's parent is the side panel, so its direct children are the controls and labels
        // to hide, apart from the camera's name.
        for (QWidget* child : m_ptz->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only widgets hidden by this call are remembered, so one that was hidden for another
            // reason does not appear later. A second call in a row finds them hidden and adds
            // nothing. isHidden() tells an explicit hide, so this also works before the window is
            // shown.
            if (child != m_deviceName && !child->isHidden()) {
                child->hide();
                m_hiddenCommands.push_back(child);
            }
        }
        return;
    }
    for (const QPointer<QWidget>& child : std::as_const(m_hiddenCommands)) {
        if (child)
            child->show();
    }
    // Emptied, so that showing again without a hide in between does nothing.
    m_hiddenCommands.clear();
}

// ---- Questions ----

void VideoSessionDlg::RequestReconnect(const QString& strUID) {
    // Deferred to the event loop, because a modal box opened here would keep the calling slot on
    // the stack while other events run. The uid is copied, and a window destroyed before the timer
    // fires cancels the question.
    QTimer::singleShot(0, this, [this, strUID] { AskReconnect(strUID); });
}

void VideoSessionDlg::AskReconnect(const QString& strUID) {
    // Reached with a free tile, for instance from OnDeviceSet: there is nothing to connect, so it
    // informs instead of asking.
    if (strUID.isEmpty()) {
        PostInformation(tr("There is no device added."));
        return;
    }
    // A flapping camera must not stack one question inside the other.
    if (m_reconnectAsked) {
        return;
    }
    // The box runs its own event loop, in which more requests can arrive. While it is open they
    // are dropped, those for other cameras included.
    m_reconnectAsked = true;
    QPointer<VideoSessionDlg> self(this);
    const auto answer = QMessageBox::question(this, tr("Information"),
                                              tr("The device is not connected, do you want to connect it?"),
                                              QMessageBox::Yes | QMessageBox::No);
    // The window may have been deleted while the box was open, so this comes before any member is
    // touched.
    if (!self) {
        return;
    }
    m_reconnectAsked = false;
    // The camera may have been deleted from the list while the question was open.
    if (answer == QMessageBox::Yes && m_session->HasCamera(strUID)) {
        m_session->Reconnect(strUID);
    }
}

void VideoSessionDlg::PostInformation(const QString& text) {
    // Deferred for the same reason as RequestReconnect: the callers are slots that should finish
    // before a modal box opens.
    QTimer::singleShot(0, this, [this, text] { QMessageBox::information(this, tr("Information"), text); });
}

void VideoSessionDlg::OnSetPwdResult(QString strUID, int result) {
    Q_UNUSED(strUID);
    // Zero means success; any other number is shown as a failure without its value.
    PostInformation(result == 0 ? tr("Password Change successful.") : tr("Password Change failed."));
}

// ---- Split, full screen, tabs ----

void VideoSessionDlg::OnToggledSingleDev(bool bChecked) {
    // The button that loses its check emits toggled(false), and acting on that as well would
    // change the split twice for one click.
    if (bChecked) {
        m_tabs->SetSplitCount(1);
        OnUpdateVideoCtrl(CurrentVideo());
    }
}

void VideoSessionDlg::OnToggledFourDev(bool bChecked) {
    if (bChecked) {
        // Goes through the single view first, so four tiles are always laid out from one, whether
        // one or nine were shown before. OnToggledNineDev does the same.
        m_tabs->SetSplitCount(1);
        m_tabs->SetSplitCount(4);
        OnUpdateVideoCtrl(CurrentVideo());
    }
}

void VideoSessionDlg::OnToggledNineDev(bool bChecked) {
    if (bChecked) {
        m_tabs->SetSplitCount(1);
        m_tabs->SetSplitCount(9);
        OnUpdateVideoCtrl(CurrentVideo());
    }
}

void VideoSessionDlg::OnClickedFullScreen() {
    // A tab need not hold a MultiVideoWidget, hence the checked cast; other pages have no tiles to
    // enlarge.
    auto* page = qobject_cast<MultiVideoWidget*>(m_tabs->currentWidget());
    if (!page) {
        APP_ASSERTED();
        return;
    }
    VideoWidget* current = page->GetCurrentVideo();
    // With several tiles the whole page is enlarged, so a split of four stays a split of four; a
    // single tile goes to full screen by itself.
    if (page->Tiles().size() > 1) {
        page->EnterFullScreen();
    } else if (current) {
        current->EnterFullScreen();
    }
    // The keys go on to the current tile: arrows steer it, F11 and Escape bring it back.
    if (current) {
        current->setFocus(Qt::OtherFocusReason);
    }
}

void VideoSessionDlg::OnTabCloseRequested(int index) {
    // Closing the tab again here would close the one that moved into its place.
    Q_UNUSED(index);
    // The queued connection brings this after the tab is gone, so CurrentVideo() already names the
    // tile that follows.
    OnUpdateVideoCtrl(CurrentVideo());
}

// ---- Drops from the device list ----

void VideoSessionDlg::dragEnterEvent(QDragEnterEvent* e) {
    // Qt sends no move or drop events for a drag that was not accepted on entering, so foreign
    // data stops here and the cursor shows that it cannot be dropped.
    if (e->mimeData()->hasFormat(QLatin1String(liveview::kDeviceListMime))) {
        e->acceptProposedAction();
    }
}

void VideoSessionDlg::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(QLatin1String(liveview::kDeviceListMime))) {
        e->acceptProposedAction();
    }
}

void VideoSessionDlg::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasFormat(QLatin1String(liveview::kDeviceListMime))) {
        return;
    }
    // The format name alone proves little, so the payload is parsed and its uid looked up among
    // the session's cameras; an empty result is logged and the drop is not accepted.
    const auto camera = liveview::ParseDropPayload(
        e->mimeData()->data(QLatin1String(liveview::kDeviceListMime)),
        [this](const QString& uid) { return m_session->HasCamera(uid); });
    if (!camera) {
        g_appLog.Warn("Ignored a dropped camera that is not in the device list.");
        return;
    }
    e->acceptProposedAction();
    raise();
    activateWindow();
    // Guarded, because the tile can be closed between the drop and the deferred DropCamera; it
    // then reads as null and no particular tile is requested.
    QPointer<VideoWidget> target;
    // childAt() returns the innermost widget, which may be a part inside a tile, so the walk goes
    // up the parents to the enclosing VideoWidget. A drop beside the tiles reaches the window
    // itself and leaves the target null.
    for (QWidget* w = childAt(e->position().toPoint()); w && w != this; w = w->parentWidget()) {
        if (auto* video = qobject_cast<VideoWidget*>(w)) {
            target = video;
            break;
        }
    }
    // The questions wait until the drag has ended, so the source is not held in a modal loop.
    QTimer::singleShot(0, this, [this, uid = camera->uid, name = camera->name, target] {
        DropCamera(uid, name, target);
    });
}

void VideoSessionDlg::DropCamera(const CameraUid& uid, const QString& strName, QPointer<VideoWidget> target) {
    // Checked here as well as in OpenVideo, which would return without a word, and before the
    // question, so that no other camera is closed for a drop that cannot succeed.
    if (m_tabs->FindVideo(uid.text())) {
        QMessageBox::warning(this, tr("Information"), tr("The device is already open, cannot connect again."));
        return;
    }
    QPointer<VideoSessionDlg> self(this);
    if (target && !target->GetUID().isEmpty()) {
        const auto answer =
            QMessageBox::question(this, tr("Information"),
                                  tr("The device already exists, are you sure you want to add it again ?"),
                                  QMessageBox::Yes | QMessageBox::No);
        // `self` is tested first: after the modal question the window may be gone. Any answer but
        // Yes keeps the camera that is there.
        if (!self || answer != QMessageBox::Yes) {
            return;
        }
        if (target) {
            // Copied before closing, as CloseVideo takes a reference and uses it again after the
            // tile has been freed. The tile is tested anew because it may have vanished during the
            // question.
            const QString previous = target->GetUID();
            CloseVideo(previous);
        }
    }
    // The tile under the pointer, freed above if it showed another camera.
    OpenVideo(uid, strName, target.data());
}

// ---- Closing ----

void VideoSessionDlg::reject() {
    // Escape ends up here: it must ask like the close button instead of deleting the window.
    close();
}

void VideoSessionDlg::closeEvent(QCloseEvent* e) {
    // Once confirmed, the answer holds: a further close event does not ask again but goes straight
    // to the clean-up.
    if (!m_closeConfirmed) {
        // Another close request can arrive through the question's own event loop. It is refused,
        // so the questions do not pile up and the first one decides.
        if (m_closeAsked) {
            e->ignore();
            return;
        }
        m_closeAsked = true;
        QPointer<VideoSessionDlg> self(this);
        const auto answer =
            QMessageBox::question(this, tr("Information"), tr("Are you sure you want to close the video window?"),
                                  QMessageBox::Yes | QMessageBox::No);
        // Returns without touching a member, as the window has been deleted during the question.
        if (!self) {
            return;
        }
        m_closeAsked = false;
        if (answer != QMessageBox::Yes) {
            e->ignore();
            return;
        }
        m_closeConfirmed = true;
    }
    // Collected before CloseAll(), because afterwards the tabs can no longer tell which cameras
    // they held.
    const QStringList uids = m_tabs->TabUids();
    m_tabs->CloseAll();
    for (const QString& uid : uids) {
        if (!uid.isEmpty()) {
            // The threads belong to the session and can outlive the tiles, so their signals are
            // cut here, or they would go on reaching a closed window.
            DisconnectCamera(uid);
        }
    }
    // Not the dialog's own handler: it would reject(), which comes back here through close().
    e->accept();
}

// ---- Paths ----

QString VideoSessionDlg::UserName() const {
    return g_initManagement ? g_initManagement->GetUserName() : QString();
}

// Empty when there is no account or the settings hold no folder; the result is passed to
// SnapshotFolder as it is. The file is read on each call, so a changed folder counts from the next
// snapshot on.
QString VideoSessionDlg::SaveDirectory() const {
    const QString path = g_initManagement ? g_initManagement->GetSystemSetPath() : QString();
    if (path.isEmpty()) {
        return QString();
    }
    return QSettings(path, QSettings::IniFormat).value(QLatin1String(SystemSetKeys::kSaveDir)).toString();
}

QString VideoSessionDlg::VideoSessionPath() const {
    // The file name is joined without a separator, so ConfDir() has to end with one. The preset
    // store and the preview both take their path from here and so read and write the same file.
    const QString path = g_initManagement ? g_initManagement->GetVideoSessionPath() : QString();
    // Without an account (no user folder yet) the presets still need a home.
    return path.isEmpty() ? SettingsPaths::ConfDir() + QStringLiteral("video_session.ini") : path;
}
