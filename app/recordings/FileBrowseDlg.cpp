#include "FileBrowseDlg.h"

#include "AppLog.h"
#include "ClipExportControl.h"
#include "ClipMarksBar.h"
#include "DayTimeline.h"
#include "EventDelegate.h"
#include "EventListModel.h"
#include "InitManagement.h"
#include "KeyboardShortcuts.h"
#include "SliderKeys.h"
#include "Linkvane.h"
#include "MarkedSlider.h"
#include "PlayFileThread.h"
#include "PlaybackMoveBar.h"
#include "PlaybackWidget.h"
#include "SessionThread.h"
#include "StyleFolder.h"
#include "FrameThread.h"
#include "record/RecordPaths.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSpeedStatusMs = 3000;
// The entries of "video_type", in their order.
enum class VideoType : int { All = 0, Local = 1, Remote = 2 };
constexpr int kDayColumnWidth = 200;
constexpr int kCameraColumnWidth = 180;

// A picture-only button gets its name as tool tip and accessible name.
QPushButton* MakeButton(const QString& objectName, const QString& text = {}, const QString& name = {}) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // The window has no default button: Return belongs to the list of recordings.
    button->setAutoDefault(false);
    if (!name.isEmpty()) {
        button->setToolTip(name);
        button->setAccessibleName(name);
    }
    return button;
}

} // namespace

FileBrowseDlg::FileBrowseDlg(QWidget* parent)
    : WindowBase(parent), m_session(g_initManagement ? g_initManagement->GetLinkvane() : nullptr),
      m_remote(m_session, g_initManagement ? g_initManagement->GetAlarmCenter() : nullptr), m_player(m_session) {
    setMouseTracking(true);
    setWindowTitle(tr("Video playback"));
    connect(&m_remote, &RemoteQueries::CardEntries, this, &FileBrowseDlg::OnCardEntries);
    connect(&m_remote, &RemoteQueries::CardQueryEnded, this, &FileBrowseDlg::OnCardQueryEnded);
    connect(&m_remote, &RemoteQueries::AlarmsShown, this, [this](const QList<QDateTime>& times) {
        m_timeline->SetAlarms(times);
    });
    SetBackground(StyleFolder::Image(QStringLiteral("file_browse_dlg_bg.png")), 250, 100, 50, 50);
    m_player.SetFrameConnector([this](FrameThread* frames) {
        return connect(frames, &FrameThread::RecvFrame, m_playback.data(), &PlaybackWidget::OnRecvFrame);
    });
    connect(&m_local, &LocalListings::StepReady, this, &FileBrowseDlg::ApplyListingStep);
    connect(&m_repairs, &RepairTracker::Repaired, this, [this](const CameraUid& uid) {
        if (m_range.start.isValid()) {
            ListLocal(uid.text(), true);
        }
    });
}

FileBrowseDlg::~FileBrowseDlg() {
    StopCurrent();
    if (m_playback && m_playback->isWindow()) {
        delete m_playback.data();
    }
}

void FileBrowseDlg::InitWidgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 0, 16, 12);

    root->addLayout(TitleBar(tr("Video playback"), TitleMinimize | TitleMaximize).layout);

    auto* query = new QHBoxLayout;
    m_dates.emplace(query, this);
    m_videoType = new QComboBox;
    m_videoType->setObjectName(QStringLiteral("video_type"));
    m_videoType->addItems({tr("All videos"), tr("Local videos"), tr("Remote videos")});
    query->addWidget(m_videoType);
    m_query = MakeButton(QStringLiteral("common_app_small"), tr("Query"));
    connect(m_query, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedQuery);
    query->addWidget(m_query);
    query->addStretch();
    root->addLayout(query);

    m_timeline = new DayTimeline;
    connect(m_timeline, &DayTimeline::PlayFrom, this, &FileBrowseDlg::OnTimelinePlay);
    connect(m_timeline, &DayTimeline::ScrubAt, this, [this](const Event& event, double fraction) {
        if (event.local) {
            m_moves->DragTo(event.path, fraction);
        }
    });
    connect(m_timeline, &DayTimeline::ScrubReleased, this, &FileBrowseDlg::OnTimelineScrubReleased);
    root->addWidget(m_timeline);

    auto* body = new QHBoxLayout;
    m_deviceList = new QListWidget;
    m_deviceList->setObjectName(QStringLiteral("device_list"));
    m_deviceList->setFixedWidth(kCameraColumnWidth);
    connect(m_deviceList, &QListWidget::currentRowChanged, this, &FileBrowseDlg::OnChangedDevice);
    body->addWidget(m_deviceList);

    auto* eventColumn = new QVBoxLayout;
    m_dateFilter = new QComboBox;
    m_dateFilter->setFixedWidth(kDayColumnWidth);
    m_dateFilter->addItem(tr("All date"));
    connect(m_dateFilter, &QComboBox::currentIndexChanged, this, &FileBrowseDlg::OnChangedFilterFile);
    eventColumn->addWidget(m_dateFilter);
    m_eventList = new QListView;
    m_eventList->setObjectName(QStringLiteral("event_list"));
    m_eventList->setFixedWidth(kDayColumnWidth);
    m_eventList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several rows may be chosen to export them as one clip.
    m_eventList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row has the same height: the view then lays out thousands of rows without asking each.
    m_eventList->setUniformItemSizes(true);
    m_eventModel = new EventListModel(this);
    m_eventList->setModel(m_eventModel);
    m_eventList->setItemDelegate(new EventDelegate(StyleFolder::Path() + QStringLiteral("/images"), m_eventList));
    connect(m_eventList, &QListView::doubleClicked, this, &FileBrowseDlg::OnDoubleClickedRow);
    // Return plays the chosen recording as a double-click does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* play = new QShortcut(QKeySequence(key), m_eventList, nullptr, nullptr, Qt::WidgetShortcut);
        connect(play, &QShortcut::activated, this, [this] {
            if (m_eventList->currentIndex().isValid()) {
                OnDoubleClickedRow(m_eventList->currentIndex());
            }
        });
    }
    eventColumn->addWidget(m_eventList, 1);
    body->addLayout(eventColumn);

    auto* player = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    m_videoName = new QLabel;
    m_videoName->setObjectName(QStringLiteral("video_name"));
    m_videoName->setTextFormat(Qt::PlainText);
    nameRow->addWidget(m_videoName);
    nameRow->addStretch();
    m_fileLocation = MakeButton(QStringLiteral("file_location"), tr("Open the file location"));
    m_fileLocation->hide();
    connect(m_fileLocation, &QPushButton::clicked, this, &FileBrowseDlg::OnFileLocation);
    nameRow->addWidget(m_fileLocation);
    player->addLayout(nameRow);

    // The view sits alone in a host so that it finds its place again after full screen.
    auto* host = new QWidget;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_playback = new PlaybackWidget;
    m_playback->setObjectName(QStringLiteral("playback"));
    hostLayout->addWidget(m_playback);
    player->addWidget(host, 1);

    m_progress = new MarkedSlider(Qt::Horizontal);
    m_progress->setObjectName(QStringLiteral("play_progress"));
    m_progress->setRange(0, 1000);
    connect(m_progress, &QSlider::sliderPressed, this, &FileBrowseDlg::OnSliderPressed);
    connect(m_progress, &QSlider::sliderReleased, this, &FileBrowseDlg::OnSliderReleased);
    connect(m_progress, &QSlider::sliderMoved, this, [this](int value) {
        if (m_player.State().PlaysLocal()) {
            m_moves->DragTo(m_player.State().Current()->path, value / 1000.0);
        }
    });
    // The arrow keys, Home and End seek as a drag does.
    CommitKeySteps(m_progress, [this] { OnSliderReleased(); });
    player->addWidget(m_progress);
    auto* marksBar = new ClipMarksBar;
    player->addWidget(marksBar);
    m_clipExport = new ClipExportControl(this, marksBar, m_progress, m_timeline, ExportView());

    auto* controls = new QHBoxLayout;
    controls->addStretch();
    auto* backward = MakeButton(QStringLiteral("backward"), {}, tr("Slower"));
    auto* stop = MakeButton(QStringLiteral("stop_video"), {}, tr("Stop"));
    auto* previous = MakeButton(QStringLiteral("previous"), {}, tr("Previous recording"));
    m_playButton = MakeButton(QStringLiteral("play_video"), {}, tr("Play or pause"));
    m_playButton->setCheckable(true);
    auto* next = MakeButton(QStringLiteral("next"), {}, tr("Next recording"));
    auto* forward = MakeButton(QStringLiteral("forward"), {}, tr("Faster"));
    connect(backward, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedBackward);
    connect(stop, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedStop);
    connect(previous, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedPrevious);
    connect(m_playButton, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedPlay);
    connect(next, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedNext);
    connect(forward, &QPushButton::clicked, this, &FileBrowseDlg::OnClickedForward);
    for (QPushButton* button : {backward, stop, previous, m_playButton, next, forward}) {
        controls->addWidget(button);
    }
    controls->addStretch();
    player->addLayout(controls);
    m_moves = new PlaybackMoves(MovesView(), this);
    m_moveBar = new PlaybackMoveBar;
    connect(m_moveBar, &PlaybackMoveBar::MoveAsked, m_moves, &PlaybackMoves::Step);
    connect(m_moveBar, &PlaybackMoveBar::SpeedAsked, this, &FileBrowseDlg::ApplySpeed);
    player->addWidget(m_moveBar);
    body->addLayout(player, 1);
    root->addLayout(body, 1);
    resize(1000, 600);
}

ClipExportControl::Browser FileBrowseDlg::ExportView() {
    ClipExportControl::Browser view;
    view.playingTime = [this]() -> std::optional<QDateTime> {
        const auto& current = m_player.State().Current();
        if (!current || !m_session) {
            return std::nullopt;
        }
        if (current->local) {
            return current->StartTime().addMSecs(qint64(m_session->GetPlayFile()->position() * 1000));
        }
        // The camera reports no position: the time since it began sending, at the speed asked.
        if (!m_remoteSince.isValid()) {
            return current->StartTime();
        }
        return current->StartTime().addMSecs(qint64(m_remoteSince.elapsed() * m_player.State().Speed().Rate()));
    };
    view.recordingOnBar = [this]() -> std::optional<std::pair<QDateTime, double>> {
        const auto& current = m_player.State().Current();
        if (!current || !current->local || !m_session) {
            return std::nullopt;
        }
        return std::make_pair(current->StartTime(), m_session->GetPlayFile()->duration());
    };
    view.selectedUid = [this] { return SelectedUID(); };
    view.nameOf = [this](const QString& uid) { return NameOf(uid); };
    view.folderOf = [this](const QString& uid) { return FolderOf(uid); };
    view.itemsOf = [this](const QString& uid) { return m_events.value(uid); };
    view.chosenRows = [this] {
        QList<int> rows;
        for (const QModelIndex& index : m_eventList->selectionModel()->selectedRows()) {
            rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        QList<Event> chosen;
        for (int row : rows) {
            if (const Event* event = ItemOfRow(row)) {
                chosen.append(*event);
            }
        }
        return chosen;
    };
    view.cameras = [this] { return m_cameras; };
    view.session = [this] { return m_session; };
    view.userName = [] { return g_initManagement ? g_initManagement->GetUserName() : QString(); };
    view.stopPlaying = [this] {
        if (m_player.State().Current()) {
            StopCurrent();
        }
    };
    return view;
}

PlaybackMoves::Browser FileBrowseDlg::MovesView() {
    PlaybackMoves::Browser view;
    view.localPath = [this]() -> std::optional<QString> {
        if (!m_player.State().PlaysLocal()) {
            return std::nullopt;
        }
        return m_player.State().Current()->path;
    };
    view.paused = [this] { return m_player.State().IsPaused(); };
    view.position = [this] { return m_session ? m_session->GetPlayFile()->position() : 0.0; };
    view.duration = [this] { return m_session ? m_session->GetPlayFile()->duration() : 0.0; };
    view.pause = [this] {
        if (m_player.State().Current() && !m_player.State().IsPaused()) {
            Play(*m_player.State().Current());
        }
    };
    view.resume = [this] {
        if (m_player.State().Current() && m_player.State().IsPaused()) {
            Play(*m_player.State().Current());
        }
    };
    view.seek = [this](int progress) { return m_player.Seek(progress); };
    view.seekTo = [this](double seconds) { return m_player.SeekTo(seconds); };
    view.show = [this](const QImage& picture) { m_playback->ShowPicture(picture); };
    view.showProgress = [this](int progress) { m_progress->setValue(progress); };
    return view;
}

void FileBrowseDlg::RefreshMoves() {
    const auto& current = m_player.State().Current();
    m_moveBar->SetCurrent(!current       ? PlaybackMoveBar::Current::Nothing
                          : current->local ? PlaybackMoveBar::Current::Local
                                           : PlaybackMoveBar::Current::Card);
}

void FileBrowseDlg::InitData() {
    if (!m_session) {
        APP_ASSERTED();
        return;
    }
    PlayFileThread* player = m_session->GetPlayFile();
    connect(player, &PlayFileThread::PlayProgress, this, &FileBrowseDlg::OnPlayProgress);
    connect(player, &PlayFileThread::RecvFrameResult, this, &FileBrowseDlg::OnRecvFrameResult);
    connect(player, &PlayFileThread::RecvFrame, m_playback.data(), &PlaybackWidget::OnRecvFrame);
}

void FileBrowseDlg::AddDevice(const CameraUid& uid, const QString& strName) {
    const QString& strUID = uid.text();
    m_cameras.append({uid, strName});
    m_deviceList->addItem(strName);
    m_deviceList->setCurrentRow(0);
    FitCameraColumn();
    if (!m_session) {
        APP_ASSERTED();
        return;
    }
    SessionThread* session = m_session->GetSession(strUID);
    if (!session) {
        g_appLog.Warn("The recordings browser got camera %s without a session.", qPrintable(strUID));
        return;
    }
    connect(session, &SessionThread::EventListReceived, this, &FileBrowseDlg::OnUpdateEventList);
    connect(session, &SessionThread::PlaybackResp, this, &FileBrowseDlg::OnPlaybackResp);
    connect(session, &SessionThread::StatusChanged, this, &FileBrowseDlg::OnStatusChanged);
    // A camera deleted from the device list goes with its session; a row left behind would send
    // its queries to a camera the session library no longer knows.
    // Queued: the session library is still deleting the camera's threads when this is emitted.
    connect(session, &QObject::destroyed, this, [this, uid] { RemoveDevice(uid); }, Qt::QueuedConnection);
}

void FileBrowseDlg::SetDevices(const CameraList& cameras) {
    for (const auto& camera : cameras) {
        const auto known = std::find_if(m_cameras.begin(), m_cameras.end(),
                                        [&](const auto& have) { return have.first == camera.first; });
        if (known == m_cameras.end()) {
            AddDevice(camera.first, camera.second);
        } else if (known->second != camera.second) {
            // Renamed in the list: its local recordings are now filed under the new name.
            known->second = camera.second;
            m_deviceList->item(static_cast<int>(known - m_cameras.begin()))->setText(camera.second);
            if (SelectedUID() == camera.first.text()) {
                RebuildList();
            }
        }
    }
}

void FileBrowseDlg::RemoveDevice(const CameraUid& uid) {
    const auto known = std::find_if(m_cameras.begin(), m_cameras.end(),
                                    [&](const auto& have) { return have.first == uid; });
    if (known == m_cameras.end()) {
        return;
    }
    const QString& strUID = uid.text();
    if (m_player.State().Current() && m_player.State().Current()->UID == strUID) {
        if (m_player.State().PlaysLocal()) {
            StopCurrent();
        } else {
            // The camera cannot be told any more; only this window lets go of its pictures.
            m_player.LetGoOfCamera();
            ShowEnded();
        }
    }
    m_remote.CameraGone(strUID);
    m_events.remove(strUID);
    const int row = static_cast<int>(known - m_cameras.begin());
    m_cameras.removeAt(row);
    delete m_deviceList->takeItem(row);
    RebuildList();
}

FileBrowseDlg* FileBrowseDlg::Open(QWidget* parent, const CameraList& cameras) {
    static QPointer<FileBrowseDlg> window;
    if (!window) {
        window = new FileBrowseDlg(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->InitWindow();
    }
    window->SetDevices(cameras);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

PlaybackWidget* FileBrowseDlg::Playback() const {
    return m_playback.data();
}

QString FileBrowseDlg::SelectedUID() const {
    const int row = m_deviceList ? m_deviceList->currentRow() : -1;
    return row >= 0 && row < m_cameras.size() ? m_cameras[row].first.text() : QString();
}

QString FileBrowseDlg::NameOf(const QString& strUID) const {
    for (const auto& camera : m_cameras) {
        if (camera.first.text() == strUID) {
            return camera.second;
        }
    }
    return {};
}

QString FileBrowseDlg::FolderOf(const QString& strUID) const {
    const QString user = g_initManagement ? g_initManagement->GetUserName() : QString();
    return record::RecordingFolder(record::SaveDirectory(user), NameOf(strUID));
}

// ---- Query ----

void FileBrowseDlg::OnClickedQuery() {
    const std::optional<QueryRange> asked = m_dates->Asked(this);
    if (!asked) {
        return;
    }
    const QueryRange& range = *asked;
    m_range = range;
    // Alarms may have come since the last query: the strip asks again.
    m_remote.ForgetAlarms();
    // The rows go first: they show items of the old query.
    m_eventModel->Clear();
    m_events.clear();
    if (!m_remote.CardUid().isEmpty()) {
        m_remote.EndCardQuery(m_remote.CardUid());
    }

    {
        const QSignalBlocker block(m_dateFilter);
        m_dateFilter->clear();
        m_dateFilter->addItem(tr("All date"));
        for (const QDate& day : range.Days()) {
            m_dateFilter->addItem(QLocale().toString(day, QLocale::LongFormat), day);
        }
        FitDayColumn();
    }

    const QString uid = SelectedUID();
    if (uid.isEmpty()) {
        return;
    }
    const auto type = static_cast<VideoType>(m_videoType->currentIndex());
    if (type != VideoType::Local && m_remote.QueryCard(uid, m_range)) {
        m_query->setEnabled(false);
    }
    m_local.NewQuery();
    if (type != VideoType::Remote) {
        ListLocal(uid, false);
    }
    RebuildList();
}

void FileBrowseDlg::OnUpdateEventList(QString strUID, SMsgAVIoctrlListEventResp eventList) {
    m_remote.TakeEventList(strUID, eventList);
}

void FileBrowseDlg::OnCardEntries(const QString& strUID, const QList<STimeDay>& entries) {
    QList<Event>& items = m_events[strUID];
    for (const STimeDay& time : entries) {
        Event event;
        event.local = false;
        event.UID = strUID;
        event.time = time;
        items.append(event);
    }
}

void FileBrowseDlg::OnCardQueryEnded(const QString& strUID, RemoteQueries::CardEnd how) {
    if (how == RemoteQueries::CardEnd::TimedOut && m_playback) {
        m_playback->ShowStatus(tr("The camera did not answer the query."), kSpeedStatusMs);
    }
    if (m_query) {
        m_query->setEnabled(m_remote.CardUid().isEmpty());
    }
    emit QueryFinished(strUID);
    if (how == RemoteQueries::CardEnd::Answered) {
        RebuildList();
    }
}

void FileBrowseDlg::ListLocal(const QString& strUID, bool afterRepair) {
    m_local.List(strUID, FolderOf(strUID), m_range, afterRepair);
}

void FileBrowseDlg::ApplyListingStep(const LocalListingQueue::Step& step) {
    const QString& strUID = step.uid;
    if (step.replaceLocal) {
        QList<Event>& items = m_events[strUID];
        const qsizetype before = items.size();
        items.erase(std::remove_if(items.begin(), items.end(), [](const Event& e) { return e.local; }), items.end());
        if (items.size() != before && strUID == SelectedUID()) {
            RebuildList();
        }
    }
    AppendLocal(strUID, step.files);
    if (step.kind != LocalListingQueue::Step::Kind::Listed) {
        return;
    }
    // The strip follows once the listing is whole: it reads every start of the day as a local time,
    // too slow to repeat for each piece of a long folder.
    if (strUID == SelectedUID()) {
        RefreshTimeline();
    }
    if (step.needsRepair) {
        // Files being written are left alone by the repair itself.
        m_repairs.Repair(CameraUid(strUID), FolderOf(strUID));
    }
    emit LocalListed(strUID);
    if (step.afterRepair) {
        emit Relisted(strUID);
    }
}

void FileBrowseDlg::AppendLocal(const QString& strUID, const QList<record::RecordingFile>& files) {
    if (files.isEmpty()) {
        return;
    }
    // The local recordings go before the card's, as they always did when the folder was read
    // before the camera could answer: which of the two is quicker must not decide where the
    // local ones land (after a long card list, out of sight).
    QList<Event>& items = m_events[strUID];
    qsizetype at = std::find_if(items.begin(), items.end(), [](const Event& e) { return !e.local; }) - items.begin();
    const bool shown = strUID == SelectedUID();
    const QDate day = m_dateFilter->currentIndex() > 0 ? m_dateFilter->currentData().toDate() : QDate();
    QList<Event> rows;
    for (const record::RecordingFile& file : files) {
        Event event;
        event.local = true;
        event.UID = strUID;
        event.time = TimeDayOf(file.start);
        event.path = file.path;
        event.state = file.state;
        items.insert(at++, event);
        if (shown && (!day.isValid() || event.StartDay() == day)) {
            rows.append(event);
        }
    }
    if (!shown) {
        return;
    }
    m_eventModel->Insert(m_eventModel->FirstCardRow(), rows);
    if (m_firstRowCurrent && m_eventModel->rowCount() > 0) {
        m_firstRowCurrent = false;
        SetCurrentRow(0);
    }
}

void FileBrowseDlg::OnChangedDevice(int curRow) {
    Q_UNUSED(curRow);
    RebuildList();
    m_firstRowCurrent = true;
}

void FileBrowseDlg::OnChangedFilterFile(int index) {
    Q_UNUSED(index);
    RebuildList();
}

// The whole list goes to the model at once; the view paints only the rows on screen.
void FileBrowseDlg::RebuildList() {
    const QString uid = SelectedUID();
    const QList<Event> events = m_events.value(uid);
    const QDate day = m_dateFilter->currentIndex() > 0 ? m_dateFilter->currentData().toDate() : QDate();
    QList<Event> rows;
    if (day.isValid()) {
        for (const Event& event : events) {
            if (event.StartDay() == day) {
                rows.append(event);
            }
        }
    } else {
        rows = events;
    }
    // The chosen row stays chosen when it is still listed.
    const Event* chosen = ItemOfRow(m_eventList->currentIndex().row());
    const std::optional<Event> kept = chosen ? std::optional<Event>(*chosen) : std::nullopt;
    m_eventModel->SetEvents(std::move(rows));
    if (m_firstRowCurrent && m_eventModel->rowCount() > 0) {
        m_firstRowCurrent = false;
        SetCurrentRow(0);
    } else if (kept) {
        const int row = RowOf(*kept);
        if (row >= 0) {
            SetCurrentRow(row);
        }
    }
    RefreshTimeline();
}

// The strip shows the chosen day, or the last day of the range for all of them.
void FileBrowseDlg::RefreshTimeline() {
    QDate day = m_dateFilter->currentIndex() > 0 ? m_dateFilter->currentData().toDate() : QDate();
    if (!day.isValid()) {
        day = m_range.end.isValid() ? m_range.end.addDays(-1) : QDate::currentDate();
    }
    m_timeline->SetDay(day, m_events.value(SelectedUID()));
    if (m_range.start.isValid()) {
        m_remote.ShowAlarms(SelectedUID(), day);
    }
}

void FileBrowseDlg::SetCurrentRow(int row) {
    m_eventList->setCurrentIndex(m_eventModel->index(row, 0));
}

const Event* FileBrowseDlg::ItemOfRow(int row) const {
    return m_eventModel->EventAt(row);
}

int FileBrowseDlg::RowOf(const Event& event) const {
    return m_eventModel->RowOf(event);
}

void FileBrowseDlg::OnDoubleClickedRow(const QModelIndex& index) {
    OnOperateCamera(m_eventModel->EventAt(index.row()), static_cast<int>(RowOperation::Play));
}

// ---- Playing ----

void FileBrowseDlg::OnOperateCamera(const Event* pEvent, int nType) {
    if (!pEvent) {
        return;
    }
    const Event event = *pEvent; // the row may go while the player starts
    if (m_player.State().StartsOnRow(event, nType)) {
        Play(event);
    }
    const int row = RowOf(event);
    if (row >= 0) {
        SetCurrentRow(row);
    }
}

void FileBrowseDlg::Play(const Event& event) {
    if (!event.local && m_clipExport->FetchesFrom(event.UID) && !m_player.State().IsCurrent(event)) {
        // The clip export plays the card itself; a second playback would take its channel.
        m_playButton->setChecked(false);
        m_playback->ShowStatus(tr("The camera's card is being read for a clip; play it once the export is done."), 0);
        return;
    }
    if (m_player.State().IsCurrent(event) && m_player.State().IsPaused()) {
        // Stepped while paused: playing goes on from the picture shown.
        if (const std::optional<double> position = m_moves->TakeResumePosition()) {
            m_player.SeekTo(*position);
        }
    }
    const RecordingPlayer::PlayResult result = m_player.Play(event);
    switch (result.outcome) {
    case RecordingPlayer::Outcome::Paused:
    case RecordingPlayer::Outcome::ResumeRefused:
        m_playButton->setChecked(false);
        return;
    case RecordingPlayer::Outcome::PauseRefused:
    case RecordingPlayer::Outcome::Resumed:
        m_playButton->setChecked(true);
        return;
    case RecordingPlayer::Outcome::StartFailed:
    case RecordingPlayer::Outcome::Started:
        break;
    }
    if (result.stoppedPrevious) {
        ShowStopped();
    }
    if (result.outcome == RecordingPlayer::Outcome::StartFailed) {
        m_playButton->setChecked(false);
        m_playback->ShowStatus(tr("This recording cannot be played."), 0);
        return;
    }
    m_remoteSince.invalidate();
    m_clipExport->Refresh();
    m_moves->Reset();
    RefreshMoves();
    m_playButton->setChecked(true);
    m_progress->setValue(0);
    if (event.local) {
        m_fileLocation->show();
        m_progress->setStyleSheet(QStringLiteral("QSlider::handle:horizontal{width: 40px;}"));
        m_playback->SetStopped(false);
        m_playback->ShowStatus(QString(), 0);
    } else {
        m_fileLocation->hide();
        m_progress->setStyleSheet(QStringLiteral("QSlider::handle:horizontal{width: 0px;}"));
    }
    ShowPlayingName(event);
}

void FileBrowseDlg::ShowPlayingName(const Event& event) {
    const QString text = event.local ? event.path : QLocale().toString(event.StartTime(), QLocale::ShortFormat);
    m_videoName->setText(m_videoName->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(0, width() - 500)));
    m_videoName->setToolTip(text);
}

void FileBrowseDlg::StopCurrent() {
    m_player.Stop();
    ShowStopped();
}

void FileBrowseDlg::ShowStopped() {
    if (m_clipExport) {
        m_clipExport->Refresh();
    }
    if (m_moves) {
        m_moves->Reset();
        RefreshMoves();
    }
    if (m_playButton) {
        m_playButton->setChecked(false);
    }
    if (m_progress) {
        m_progress->setValue(0);
    }
    if (m_playback) {
        m_playback->SetStopped(true);
    }
}

void FileBrowseDlg::ShowEnded() {
    m_clipExport->Refresh();
    m_moves->Reset();
    RefreshMoves();
    m_playButton->setChecked(false);
    m_playback->SetStopped(true);
}

// A playing item is paused. A paused one is kept only to resume it: when the user has chosen
// another row meanwhile, Play means that row, as it does with nothing current.
void FileBrowseDlg::OnClickedPlay() {
    const std::optional<Event> target = m_player.State().PlayTarget(ItemOfRow(m_eventList->currentIndex().row()));
    if (!target) {
        m_playButton->setChecked(false);
        return;
    }
    Play(*target);
}

void FileBrowseDlg::OnClickedStop() {
    StopCurrent();
}

void FileBrowseDlg::OnClickedPrevious() {
    if (!m_player.State().Current()) {
        return;
    }
    const int row = RowOf(*m_player.State().Current());
    const Event* item = row > 0 ? ItemOfRow(row - 1) : nullptr;
    if (item) {
        const Event event = *item;
        SetCurrentRow(row - 1);
        Play(event);
    }
}

void FileBrowseDlg::OnClickedNext() {
    if (!m_player.State().Current()) {
        return;
    }
    const int row = RowOf(*m_player.State().Current());
    const Event* item = row >= 0 ? ItemOfRow(row + 1) : nullptr;
    if (item) {
        const Event event = *item;
        SetCurrentRow(row + 1);
        Play(event);
    }
}

void FileBrowseDlg::OnPlaybackResp(QString strUID, int playCmd, int channelID) {
    switch (m_player.OnPlaybackResp(strUID, playCmd, channelID)) {
    case PlaybackState::CameraReply::Ignore:
        break;
    case PlaybackState::CameraReply::ChannelFailed:
        ShowStopped();
        break;
    case PlaybackState::CameraReply::Stopped:
        m_playback->SetStopped(true);
        break;
    case PlaybackState::CameraReply::Ended:
        ShowEnded();
        break;
    case PlaybackState::CameraReply::Started:
        m_playback->SetStopped(false);
        m_remoteSince.start();
        break;
    }
}

void FileBrowseDlg::OnStatusChanged(QString strUID, int status) {
    if (status == SessionThread::Status_Online) {
        return;
    }
    // No answer will come: the strip asks again when it next shows this camera.
    m_remote.CameraGone(strUID);
    if (m_player.OnCameraOffline(strUID)) {
        ShowStopped();
    }
}

void FileBrowseDlg::OnRecvFrameResult(int nResult) {
    switch (m_player.OnFileReport(nResult)) {
    case PlaybackState::FileReport::Ended:
        ShowEnded();
        break;
    case PlaybackState::FileReport::Running:
        m_playButton->setChecked(true);
        m_playback->SetStopped(false);
        break;
    case PlaybackState::FileReport::Ignore:
        break;
    }
}

void FileBrowseDlg::OnPlayProgress(int nProgress) {
    // Reports queued before a stop arrive after it: they must not move the bar again.
    if (!m_player.State().TakesProgress()) {
        return;
    }
    if (!m_sliderHeld) {
        m_progress->setValue(nProgress);
    }
}

void FileBrowseDlg::OnSliderPressed() {
    m_sliderHeld = true;
    m_moves->BeginDrag();
}

void FileBrowseDlg::OnSliderReleased() {
    m_sliderHeld = false;
    m_moves->EndDrag(m_progress->value());
}

void FileBrowseDlg::OnTimelineScrubReleased(const std::optional<Event>& event, double fraction) {
    if (!m_moves->Dragging()) {
        return;
    }
    if (event && event->local && m_player.State().IsCurrent(*event)) {
        const int progress = static_cast<int>(fraction * 1000);
        m_progress->setValue(progress);
        m_moves->EndDrag(progress);
        return;
    }
    // Let go over another recording, which then plays, or over none: the current one goes on.
    m_moves->CancelDrag(!event);
    if (event) {
        OnTimelinePlay(*event, fraction);
    }
}

void FileBrowseDlg::OnTimelinePlay(Event event, double fraction) {
    if (m_player.State().StartsOnTimeline(event)) {
        Play(event);
    }
    if (m_player.State().IsCurrent(event) && event.local && fraction > 0) {
        m_player.Seek(static_cast<int>(fraction * 1000));
    }
    const int row = RowOf(event);
    if (row >= 0) {
        SetCurrentRow(row);
    }
}

// ---- Speed ----

void FileBrowseDlg::OnClickedForward() {
    ApplySpeed(m_player.State().Speed().ForwardStep());
}

void FileBrowseDlg::OnClickedBackward() {
    ApplySpeed(m_player.State().Speed().BackwardStep());
}

void FileBrowseDlg::ApplySpeed(int tenths) {
    if (!m_player.SetSpeed(tenths)) {
        return;
    }
    m_playback->ShowStatus(tr("Playback Rate: %1 times, Press the R key to restore.").arg(m_player.State().Speed().Text()),
                           kSpeedStatusMs);
}

void FileBrowseDlg::keyPressEvent(QKeyEvent* e) {
    // Keys the focused widget left unused; a button, list or text field keeps its own Space.
    const QKeySequence pressed(e->keyCombination());
    if (e->key() == shortcuts::KeysOf(shortcuts::Action::NormalSpeed)[0].key()) {
        ApplySpeed(m_player.State().Speed().RestoreStep());
        return;
    }
    if (pressed == shortcuts::KeysOf(shortcuts::Action::PlayPause)) {
        m_playButton->click();
        return;
    }
    if (e->modifiers() == Qt::NoModifier && m_clipExport && m_clipExport->HandleKey(e->key())) {
        return;
    }
    WindowBase::keyPressEvent(e);
}

// ---- File location ----

void FileBrowseDlg::OnFileLocation() {
    if (!m_player.State().PlaysLocal()) {
        return;
    }
    const QString folder = QFileInfo(m_player.State().Current()->path).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        g_appLog.Warn("No file manager opened %s.", qPrintable(folder));
        QMessageBox::information(this, tr("Information"), tr("The recording is in the folder %1").arg(folder));
    }
}

// The day filter and the list below it share one column, as wide as the longest day's name (a
// long date, with the weekday, in the chosen language) but never narrower than at the start.
void FileBrowseDlg::FitDayColumn() {
    m_dateFilter->ensurePolished();
    m_dateFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int width = std::max(kDayColumnWidth, m_dateFilter->sizeHint().width());
    m_dateFilter->setFixedWidth(width);
    m_eventList->setFixedWidth(width);
}

// The camera list as wide as its longest name (names are the person's own, up to the record's
// limit), never narrower than at the start.
void FileBrowseDlg::FitCameraColumn() {
    m_deviceList->ensurePolished();
    const int frame = 2 * m_deviceList->frameWidth();
    const int width = std::max(kCameraColumnWidth, m_deviceList->sizeHintForColumn(0) + frame);
    m_deviceList->setFixedWidth(width);
}

void FileBrowseDlg::showEvent(QShowEvent* e) {
    m_dates->FitWidths();
    WindowBase::showEvent(e);
}

void FileBrowseDlg::closeEvent(QCloseEvent* e) {
    m_repairs.LetGo();
    StopCurrent();
    WindowBase::closeEvent(e);
}
