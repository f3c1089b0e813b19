#include "FileBrowseDlg.h"

#include "AppLog.h"
#include "DayTimeline.h"
#include "EventDelegate.h"
#include "EventListModel.h"
#include "InitManagement.h"
#include "KeyboardShortcuts.h"
#include "SliderKeys.h"
#include "LocalListing.h"
#include "Linkvane.h"
#include "PlayFileThread.h"
#include "PlaybackWidget.h"
#include "SessionThread.h"
#include "FrameThread.h"
#include "record/RecordPaths.h"
#include "record/RecordingRepair.h"
#include "records/IoTypes.h"
#include "records/Playback.h"
#include "FieldLabel.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QElapsedTimer>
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
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSpeedStatusMs = 3000;
constexpr int kDayColumnWidth = 200;
const QString kPlaybackSuffix = QStringLiteral("_PLAYBACK");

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

// Out of the Tab order: Escape closes the window as the close button does.
QPushButton* MakeTitleBarButton(const QString& objectName) {
    QPushButton* button = MakeButton(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The folders being repaired by any browser window, so that one folder never has two repairs.
QSet<QString>& FoldersInRepair() {
    static QSet<QString> folders;
    return folders;
}

} // namespace

FileBrowseDlg::FileBrowseDlg(QWidget* parent) : WindowBase(parent) {
    setMouseTracking(true);
    setWindowTitle(tr("Video playback"));
    m_session = g_initManagement ? g_initManagement->GetLinkvane() : nullptr;
    m_alarms = g_initManagement ? g_initManagement->GetAlarmCenter() : nullptr;
    if (m_alarms) {
        connect(m_alarms, &AlarmCenter::AlarmListAnswered, this, &FileBrowseDlg::OnAlarmListAnswered);
    }
    if (g_initManagement) {
        SetBackground(g_initManagement->GetStyleDir() + QStringLiteral("/images/file_browse_dlg_bg.png"), 250, 100, 50, 50);
    }
    m_drain.setSingleShot(true);
    m_drain.setInterval(0);
    connect(&m_drain, &QTimer::timeout, this, &FileBrowseDlg::DrainListings);
    m_queryTimer.setSingleShot(true);
    m_queryTimer.setInterval(kQueryTimeoutMs);
    connect(&m_queryTimer, &QTimer::timeout, this, [this] {
        g_appLog.Warn("The card query of %s got no complete answer in time.", qPrintable(m_queryUID));
        if (m_playback) {
            m_playback->ShowStatus(tr("The camera did not answer the query."), kSpeedStatusMs);
        }
        EndQuery(m_queryUID);
    });
}

FileBrowseDlg::~FileBrowseDlg() {
    StopRepairs();
    for (const QPointer<LocalListing>& listing : std::as_const(m_listings)) {
        if (listing) {
            listing->requestInterruption();
        }
    }
    StopCurrent();
    if (m_playback && m_playback->isWindow()) {
        delete m_playback.data();
    }
}

void FileBrowseDlg::InitWidgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 0, 16, 12);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 5, 8, 5);
    bar->setSpacing(4);
    auto* title = new QLabel(tr("Video playback"));
    title->setObjectName(QStringLiteral("title"));
    bar->addWidget(title);
    bar->addStretch();
    auto* minButton = MakeTitleBarButton(QStringLiteral("min"));
    auto* maxButton = MakeTitleBarButton(QStringLiteral("max"));
    maxButton->setCheckable(true);
    auto* closeButton = MakeTitleBarButton(QStringLiteral("close"));
    connect(minButton, &QPushButton::clicked, this, &WindowBase::OnMinimizedWindow);
    connect(maxButton, &QPushButton::clicked, this, &WindowBase::OnMaximizedWindow);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(minButton);
    bar->addWidget(maxButton);
    bar->addWidget(closeButton);
    root->addLayout(bar);

    auto* query = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    m_startDate = new QDateEdit(today.addDays(-3));
    m_endDate = new QDateEdit(today);
    query->addWidget(FieldLabel(tr("Date:"), m_startDate));
    // Its only label is the "~" between the two dates.
    m_endDate->setAccessibleName(tr("End date"));
    for (QDateEdit* edit : {m_startDate, m_endDate}) {
        edit->setCalendarPopup(true);
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setMinimumWidth(130);
    }
    query->addWidget(m_startDate);
    query->addWidget(new QLabel(QStringLiteral("~")));
    query->addWidget(m_endDate);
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
    root->addWidget(m_timeline);

    auto* body = new QHBoxLayout;
    m_deviceList = new QListWidget;
    m_deviceList->setObjectName(QStringLiteral("device_list"));
    m_deviceList->setFixedWidth(180);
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
    m_eventList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row has the same height: the view then lays out thousands of rows without asking each.
    m_eventList->setUniformItemSizes(true);
    m_eventModel = new EventListModel(this);
    m_eventList->setModel(m_eventModel);
    const QString styleDir = g_initManagement ? g_initManagement->GetStyleDir() : QStringLiteral("../styles/default");
    m_eventList->setItemDelegate(new EventDelegate(styleDir + QStringLiteral("/images"), m_eventList));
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

    m_progress = new QSlider(Qt::Horizontal);
    m_progress->setObjectName(QStringLiteral("play_progress"));
    m_progress->setRange(0, 1000);
    connect(m_progress, &QSlider::sliderPressed, this, &FileBrowseDlg::OnSliderPressed);
    connect(m_progress, &QSlider::sliderReleased, this, &FileBrowseDlg::OnSliderReleased);
    // The arrow keys, Home and End seek as a drag does.
    CommitKeySteps(m_progress, [this] { OnSliderReleased(); });
    player->addWidget(m_progress);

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
    body->addLayout(player, 1);
    root->addLayout(body, 1);
    resize(1000, 600);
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
    if (m_playing.Current() && m_playing.Current()->UID == strUID) {
        if (m_playing.PlaysLocal()) {
            StopCurrent();
        } else {
            // The camera cannot be told any more; only this window lets go of its pictures.
            DisconnectRemoteFrames();
            ShowEnded();
        }
    }
    if (m_cardLists.IsPending(strUID)) {
        EndQuery(strUID);
    }
    if (m_alarmDay.first == strUID) {
        CancelAlarmQuery();
        m_alarmDay = {};
    }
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
    const QueryRange range = QueryRange::FromChosen(m_startDate->date(), m_endDate->date());
    switch (range.Validate()) {
    case QueryRange::Empty:
        return;
    case QueryRange::TooLong:
        QMessageBox::information(this, tr("Information"), tr("The query range: 1~7 days."));
        return;
    case QueryRange::Valid:
        break;
    }
    m_range = range;
    // Alarms may have come since the last query: the strip asks again.
    m_alarmDay = {};
    // The rows go first: they show items of the old query.
    m_eventModel->Clear();
    m_events.clear();
    if (!m_queryUID.isEmpty()) {
        EndQuery(m_queryUID);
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
    const int type = m_videoType->currentIndex();
    if (type == 0 || type == 2) {
        QueryCamera(uid);
    }
    // Listings of the last query would be dropped anyway: they need not read on.
    for (const QPointer<LocalListing>& listing : std::as_const(m_listings)) {
        if (listing) {
            listing->requestInterruption();
        }
    }
    m_listingQueue.StartGeneration();
    if (type == 0 || type == 1) {
        ListLocal(uid, false);
    }
    RebuildList();
}

void FileBrowseDlg::QueryCamera(const QString& strUID) {
    if (!m_session) {
        APP_ASSERTED();
        return;
    }
    SMsgAVIoctrlListEventReq request{};
    request.channel = 0;
    request.stStartTime = TimeDayOf(QDateTime(m_range.start, QTime(0, 0)));
    request.stEndTime = TimeDayOf(QDateTime(m_range.end, QTime(0, 0)));
    request.stStartTime.hour = request.stStartTime.minute = request.stStartTime.second = 0;
    request.stEndTime.hour = request.stEndTime.minute = request.stEndTime.second = 0;
    if (!m_session->PostIOCtrl(strUID, IoListEventReq, reinterpret_cast<const char*>(&request), sizeof request)) {
        g_appLog.Warn("The card query of %s could not be sent.", qPrintable(strUID));
        return;
    }
    m_cardLists.Begin(strUID, m_range);
    m_queryUID = strUID;
    m_query->setEnabled(false);
    m_queryTimer.start();
}

void FileBrowseDlg::EndQuery(const QString& strUID) {
    m_cardLists.Cancel(strUID);
    if (strUID == m_queryUID) {
        m_queryTimer.stop();
        m_queryUID.clear();
        m_query->setEnabled(true);
    }
    emit QueryFinished(strUID);
}

void FileBrowseDlg::OnUpdateEventList(QString strUID, SMsgAVIoctrlListEventResp eventList) {
    const CardListCollector::Taken taken = m_cardLists.Take(strUID, eventList);
    if (!taken.accepted) {
        return;
    }
    QList<Event>& items = m_events[strUID];
    for (const STimeDay& time : taken.entries) {
        Event event;
        event.local = false;
        event.UID = strUID;
        event.time = time;
        items.append(event);
    }
    if (taken.finished) {
        EndQuery(strUID);
        RebuildList();
    }
}

void FileBrowseDlg::ListLocal(const QString& strUID, bool afterRepair) {
    const std::shared_ptr<LocalListingQueue::Listing> listing = m_listingQueue.Begin(strUID, afterRepair);
    auto* worker = new LocalListing(FolderOf(strUID), m_range.start, m_range.end, LocalListing::kPieceSize);
    m_listings.removeAll(nullptr);
    m_listings.append(worker);
    // A worker that reads faster than the window takes its pieces would otherwise have them all
    // handled in one go by the event loop.
    connect(worker, &LocalListing::Piece, this, [this, listing](QList<record::RecordingFile> files) {
        listing->Deliver(std::move(files));
        m_drain.start();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, listing] {
        listing->End();
        m_drain.start();
    });
    worker->start();
}

void FileBrowseDlg::DrainListings() {
    constexpr qint64 kTurnMs = 8;
    QElapsedTimer spent;
    spent.start();
    m_listings.removeAll(nullptr);
    while (spent.elapsed() < kTurnMs) {
        const LocalListingQueue::Step step = m_listingQueue.Take();
        if (step.kind == LocalListingQueue::Step::Kind::None) {
            break; // the first listing's next piece is still being read
        }
        ApplyListingStep(step);
    }
    // Listings are taken in the order they began; a later one waits for the first to end.
    if (m_listingQueue.HasWork()) {
        m_drain.start();
    }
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
        StartRepair(CameraUid(strUID), FolderOf(strUID));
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

// The repair runs on a thread of its own that holds nothing of the window; the window only
// hears when it ends. Files being written are left alone by the repair itself.
void FileBrowseDlg::StartRepair(const CameraUid& uid, const QString& folder) {
    m_repairs.insert(folder, uid);
    if (FoldersInRepair().contains(folder)) {
        return;
    }
    FoldersInRepair().insert(folder);
    std::stop_source stop;
    m_repairStops.insert(folder, stop);
    QThread* worker = QThread::create([folder, token = stop.get_token()] {
        const int handled = record::RepairInterruptedRecordings(folder, token);
        g_appLog.Info("Repaired %d interrupted recordings in %s%s.", handled, qPrintable(folder),
                      token.stop_requested() ? " before the repair was stopped" : "");
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, QCoreApplication::instance(), [folder] { FoldersInRepair().remove(folder); });
    connect(worker, &QThread::finished, this, [this, folder] {
        m_repairStops.remove(folder);
        const CameraUid uid = m_repairs.take(folder);
        if (!uid.isEmpty() && m_range.start.isValid()) {
            ListLocal(uid.text(), true);
        }
    });
    worker->start(QThread::LowPriority);
}

// A closed window's repairs stop between two packets; each file stays whole or as it was, and the
// next listing starts them again.
void FileBrowseDlg::StopRepairs() {
    for (std::stop_source& stop : m_repairStops) {
        stop.request_stop();
    }
}

int FileBrowseDlg::RepairsInProgress() {
    return static_cast<int>(FoldersInRepair().size());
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
        QueryAlarms(SelectedUID(), day);
    }
}

void FileBrowseDlg::QueryAlarms(const QString& strUID, const QDate& day) {
    if (m_alarmDay == qMakePair(strUID, day)) {
        return;
    }
    CancelAlarmQuery();
    m_alarmDay = {strUID, day};
    m_timeline->SetAlarms({});
    if (!m_alarms || strUID.isEmpty()) {
        return;
    }
    // The center asks the camera once its earlier answers have ended, so that an answer for the
    // day before, or for the alarm window, is never taken for this day's.
    const AlarmQueryRange range = MakeAlarmQueryRange(day, day);
    m_alarmQuery = m_alarms->Query(CameraUid(strUID), range.start, range.end, AlarmCenter::Use::AnswerOnly);
    if (m_alarmQuery == 0) {
        m_alarmDay = {}; // not connected: asked again when the strip next shows the camera
    }
}

void FileBrowseDlg::CancelAlarmQuery() {
    if (m_alarms && m_alarmQuery != 0) {
        m_alarms->Cancel(m_alarmQuery);
    }
    m_alarmQuery = 0;
}

void FileBrowseDlg::OnAlarmListAnswered(quint64 queryId, QString strUID, QList<AlarmEvent> alarms, bool complete) {
    if (queryId == 0 || queryId != m_alarmQuery || strUID != m_alarmDay.first) {
        return;
    }
    m_alarmQuery = 0;
    if (!complete) {
        m_alarmDay = {}; // asked again when the strip next shows the camera
    }
    // The strip marks moments; two alarms of one second are one mark.
    QList<QDateTime> times;
    for (const AlarmEvent& alarm : std::as_const(alarms)) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(alarm.time);
        if (times.isEmpty() || times.constLast() != time) {
            times.append(time);
        }
    }
    m_timeline->SetAlarms(times);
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
    if (m_playing.StartsOnRow(event, nType)) {
        Play(event);
    }
    const int row = RowOf(event);
    if (row >= 0) {
        SetCurrentRow(row);
    }
}

void FileBrowseDlg::Play(const Event& event) {
    if (!m_session) {
        APP_ASSERTED();
        return;
    }
    switch (m_playing.StepFor(event)) {
    case PlaybackState::PlayStep::Pause: {
        const bool paused = event.local ? m_session->PausePlayFile() : m_session->PausePlayback(event.UID, event.time);
        if (paused) {
            m_playing.Paused();
        }
        m_playButton->setChecked(!paused);
        return;
    }
    case PlaybackState::PlayStep::Resume: {
        const bool resumed =
            event.local ? m_session->StartPlayFile(event.path) : m_session->StartPlayback(event.UID, event.time);
        if (resumed) {
            m_playing.Resumed();
        }
        m_playButton->setChecked(resumed);
        return;
    }
    case PlaybackState::PlayStep::Start:
        break;
    }
    // A different item: whatever plays or is paused stops first, so the player never resumes
    // the old file under the new name.
    if (m_playing.Current()) {
        StopCurrent();
    }
    if (!StartItem(event)) {
        m_playButton->setChecked(false);
        m_playback->ShowStatus(tr("This recording cannot be played."), 0);
        g_appLog.Warn("Cannot play the recording of %s at %s.", qPrintable(event.UID),
                      qPrintable(event.StartTime().toString(Qt::ISODate)));
        return;
    }
    m_playing.Started(event);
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

bool FileBrowseDlg::StartItem(const Event& event) {
    if (event.local) {
        if (!m_session->StartPlayFile(event.path)) {
            return false;
        }
        // The player keeps its speed across files; the browser starts each one at 1.0.
        m_session->SetPlaybackRate(1.0);
        return true;
    }
    return m_session->StartPlayback(event.UID, event.time);
}

void FileBrowseDlg::ShowPlayingName(const Event& event) {
    const QString text = event.local ? event.path : QLocale().toString(event.StartTime(), QLocale::ShortFormat);
    m_videoName->setText(m_videoName->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(0, width() - 500)));
    m_videoName->setToolTip(text);
}

void FileBrowseDlg::StopCurrent() {
    if (!m_session) {
        return;
    }
    if (const auto& current = m_playing.Current(); current && !current->local) {
        DisconnectRemoteFrames();
        m_session->StopPlayback(current->UID, current->time);
    } else {
        m_session->StopPlayFile();
    }
    m_playing.Stopped();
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
    m_playing.Stopped();
    m_playButton->setChecked(false);
    m_playback->SetStopped(true);
}

void FileBrowseDlg::DisconnectRemoteFrames() {
    if (m_remoteFrames) {
        disconnect(m_remoteFrames);
        m_remoteFrames = {};
    }
}

// A playing item is paused. A paused one is kept only to resume it: when the user has chosen
// another row meanwhile, Play means that row, as it does with nothing current.
void FileBrowseDlg::OnClickedPlay() {
    const std::optional<Event> target = m_playing.PlayTarget(ItemOfRow(m_eventList->currentIndex().row()));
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
    if (!m_playing.Current()) {
        return;
    }
    const int row = RowOf(*m_playing.Current());
    const Event* item = row > 0 ? ItemOfRow(row - 1) : nullptr;
    if (item) {
        const Event event = *item;
        SetCurrentRow(row - 1);
        Play(event);
    }
}

void FileBrowseDlg::OnClickedNext() {
    if (!m_playing.Current()) {
        return;
    }
    const int row = RowOf(*m_playing.Current());
    const Event* item = row >= 0 ? ItemOfRow(row + 1) : nullptr;
    if (item) {
        const Event event = *item;
        SetCurrentRow(row + 1);
        Play(event);
    }
}

void FileBrowseDlg::OnPlaybackResp(QString strUID, int playCmd, int channelID) {
    const PlaybackState::CameraReply reply = m_playing.OnCameraReply(strUID, playCmd, channelID);
    if (reply == PlaybackState::CameraReply::Ignore) {
        return;
    }
    if (reply == PlaybackState::CameraReply::ChannelFailed) {
        // No frame will come, so the playback ends here instead of waiting for ever.
        g_appLog.Error("The remote playback of %s could not open the camera's recording channel.", qPrintable(strUID));
        StopCurrent();
        return;
    }
    DisconnectRemoteFrames();
    const QString key = strUID + kPlaybackSuffix;
    switch (reply) {
    case PlaybackState::CameraReply::Stopped:
        m_playback->SetStopped(true);
        break;
    case PlaybackState::CameraReply::Ended:
        m_session->StopPlayback(strUID, m_playing.Current()->time);
        ShowEnded();
        break;
    case PlaybackState::CameraReply::Started:
        if (FrameThread* frames = m_session->GetFrame(key)) {
            m_playback->SetStopped(false);
            m_remoteFrames = connect(frames, &FrameThread::RecvFrame, m_playback.data(), &PlaybackWidget::OnRecvFrame);
            m_session->RecvPlayback(key, channelID);
            if (m_playing.IsPaused()) {
                // Paused before the camera opened the recording: a camera that had nothing to
                // pause yet hears it again now.
                m_session->PausePlayback(strUID, m_playing.Current()->time);
            }
        }
        break;
    case PlaybackState::CameraReply::Ignore:
    case PlaybackState::CameraReply::ChannelFailed:
        break;
    }
}

void FileBrowseDlg::OnStatusChanged(QString strUID, int status) {
    if (status == SessionThread::Status_Online) {
        return;
    }
    if (m_cardLists.IsPending(strUID)) {
        EndQuery(strUID);
    }
    // No answer will come: the strip asks again when it next shows this camera.
    if (m_alarmDay.first == strUID) {
        CancelAlarmQuery();
        m_alarmDay = {};
    }
    if (m_playing.PlaysRemoteOf(strUID)) {
        // The camera is gone: no end of the recording will come, so the playback ends here.
        g_appLog.Info("The remote playback of %s ended: the camera is no longer connected.", qPrintable(strUID));
        StopCurrent();
    }
}

void FileBrowseDlg::OnRecvFrameResult(int nResult) {
    const bool playerStopped = !m_session || m_session->GetPlayFile()->state() == PlayFileThread::Stopped;
    switch (m_playing.OnFileReport(nResult, playerStopped)) {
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
    if (!m_playing.TakesProgress()) {
        return;
    }
    if (!m_sliderHeld) {
        m_progress->setValue(nProgress);
    }
}

void FileBrowseDlg::OnSliderPressed() {
    m_sliderHeld = true;
}

void FileBrowseDlg::OnSliderReleased() {
    m_sliderHeld = false;
    if (m_playing.TakesProgress()) {
        m_session->SetPlayProgress(m_progress->value());
    }
}

void FileBrowseDlg::OnTimelinePlay(Event event, double fraction) {
    if (m_playing.StartsOnTimeline(event)) {
        Play(event);
    }
    if (m_playing.IsCurrent(event) && event.local && fraction > 0) {
        m_session->SetPlayProgress(static_cast<int>(fraction * 1000));
    }
    const int row = RowOf(event);
    if (row >= 0) {
        SetCurrentRow(row);
    }
}

// ---- Speed ----

void FileBrowseDlg::OnClickedForward() {
    ApplySpeed(m_playing.Speed().ForwardStep());
}

void FileBrowseDlg::OnClickedBackward() {
    ApplySpeed(m_playing.Speed().BackwardStep());
}

void FileBrowseDlg::ApplySpeed(int tenths) {
    const auto& current = m_playing.Current();
    if (!current || tenths == m_playing.Speed().Tenths()) {
        return;
    }
    const double rate = tenths / 10.0;
    bool applied = false;
    if (current->local) {
        applied = m_session->SetPlaybackRate(rate);
    } else {
        SMsgAVIoctrlPlaybackRateReq request{};
        request.rate = rate;
        applied = m_session->PostIOCtrl(current->UID, IoPlaybackRateReq, reinterpret_cast<const char*>(&request),
                                        sizeof request);
    }
    if (!applied) {
        return;
    }
    m_playing.Speed().Set(tenths);
    m_playback->ShowStatus(tr("Playback Rate: %1 times, Press the R key to restore.").arg(m_playing.Speed().Text()),
                           kSpeedStatusMs);
}

void FileBrowseDlg::keyPressEvent(QKeyEvent* e) {
    // Keys the focused widget left unused; a button, list or text field keeps its own Space.
    const QKeySequence pressed(e->keyCombination());
    if (e->key() == shortcuts::KeysOf(shortcuts::Action::NormalSpeed)[0].key()) {
        ApplySpeed(m_playing.Speed().RestoreStep());
        return;
    }
    if (pressed == shortcuts::KeysOf(shortcuts::Action::PlayPause)) {
        m_playButton->click();
        return;
    }
    WindowBase::keyPressEvent(e);
}

// ---- File location ----

void FileBrowseDlg::OnFileLocation() {
    if (!m_playing.PlaysLocal()) {
        return;
    }
    const QString folder = QFileInfo(m_playing.Current()->path).absolutePath();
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

void FileBrowseDlg::showEvent(QShowEvent* e) {
    // Wide enough for the locale's longest date beside the calendar button. Measured here, where
    // the style sheet's font and padding apply; a fixed width cut the year off.
    for (QDateEdit* edit : {m_startDate, m_endDate}) {
        edit->ensurePolished();
        const QString widest = edit->locale().toString(QDate(2000, 12, 28), edit->displayFormat());
        edit->setMinimumWidth(std::max(130, edit->fontMetrics().horizontalAdvance(widest) + 64));
    }
    WindowBase::showEvent(e);
}

void FileBrowseDlg::closeEvent(QCloseEvent* e) {
    StopRepairs();
    StopCurrent();
    WindowBase::closeEvent(e);
}
