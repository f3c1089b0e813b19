#include "TabVideoWidget.h"

#include "AppLog.h"
#include "FrameThread.h"
#include "GridFill.h"
#include "InitManagement.h"
#include "KeyboardShortcuts.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "MultiVideoWidget.h"
#include "RecordThread.h"
#include "SessionThread.h"
#include "SpeakThread.h"
#include "StyleFolder.h"
#include "TileHealth.h"
#include "VideoWidget.h"

#include <QEvent>
#include <QIcon>
#include <QScopedValueRollback>
#include <QSet>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

TabVideoWidget::TabVideoWidget(QWidget* parent, Linkvane* session)
    : QTabWidget(parent), m_session(session ? session : (g_initManagement ? g_initManagement->GetLinkvane() : nullptr)),
      m_activity(std::make_shared<liveview::CameraActivityController>(
          m_session, [] { return g_initManagement ? g_initManagement->GetUserName() : QString(); })) {
    if (!m_session) {
        g_appLog.Warn("The live view has no session library: tiles stay unwired.");
    }
    m_activity->SetPlayingChanged([this] { ScheduleViewerUpdate(); });
    tabBar()->setObjectName(QStringLiteral("tabbar_video"));
    addTab(NewGrid(1, 1), QString());
    MarkSplitTab();
    connect(this, &QTabWidget::currentChanged, this, &TabVideoWidget::OnCurrentChanged);
    // A close button closes its tab here; the window only follows (it must not close it again).
    connect(this, &QTabWidget::tabCloseRequested, this, &TabVideoWidget::CloseTab);
    auto* overlay = new QShortcut(shortcuts::KeysOf(shortcuts::Action::HealthOverlay), this);
    overlay->setContext(Qt::WidgetWithChildrenShortcut);
    connect(overlay, &QShortcut::activated, this, [this] { SetHealthOverlay(!m_healthShown); });
    UpdateClosable();
}

TabVideoWidget::~TabVideoWidget() {
    CloseAll();
    if (MultiVideoWidget* split = SplitPage()) {
        for (VideoWidget* tile : split->Tiles()) {
            if (!tile->GetUID().isEmpty()) {
                FreeTile(tile);
            }
        }
    }
    if (m_session) {
        for (const QString& uid : std::as_const(m_unwatched)) {
            if (FrameThread* frames = m_session->GetFrame(uid)) {
                frames->SetViewerWanted(true);
            }
        }
    }
    // A window's controller may outlive this container.
    m_activity->SetPlayingChanged({});
    // The pages go with the base class, after this object's own part: nothing of theirs may call
    // back into it then.
    disconnect(this, nullptr, this, nullptr);
    for (int index = 0; index < count(); ++index) {
        if (MultiVideoWidget* page = PageAt(index)) {
            disconnect(page, nullptr, this, nullptr);
            for (VideoWidget* tile : page->Tiles()) {
                disconnect(tile, nullptr, this, nullptr);
            }
        }
    }
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
}

MultiVideoWidget* TabVideoWidget::NewGrid(int rows, int columns) {
    auto* grid = new MultiVideoWidget(rows, columns);
    grid->setObjectName(QStringLiteral("multi_video"));
    connect(grid, &MultiVideoWidget::CurrentChanged, this, &TabVideoWidget::CurrentChanged);
    connect(grid, &FullScreenWidget::SnapshotKeyInFullScreen, this, &TabVideoWidget::SnapshotKeyInFullScreen);
    for (VideoWidget* tile : grid->Tiles()) {
        // Forwarded for the tile's whole life, so that the stop of a move still goes out when the
        // tile lets go of its camera.
        connect(tile, &VideoWidget::ScreenSnapshot, this, &TabVideoWidget::ScreenSnapshot);
        connect(tile, &VideoWidget::PtzCtrlCmd, this, &TabVideoWidget::PtzCtrlCmd);
        connect(tile, &VideoWidget::ViewChanged, this, &TabVideoWidget::ScheduleViewerUpdate);
        connect(tile, &FullScreenWidget::SnapshotKeyInFullScreen, this, &TabVideoWidget::SnapshotKeyInFullScreen);
        tile->SetHealthOverlay(m_healthShown);
        tile->SetStateRegistry(m_activity->Registry());
    }
    return grid;
}

void TabVideoWidget::PutTilesAfterTabBar(MultiVideoWidget* page) {
    // A page added later would otherwise put its tiles at the end of the window's Tab order.
    QWidget* previous = tabBar();
    for (VideoWidget* tile : page->Tiles()) {
        if (previous->window() != tile->window()) {
            return;
        }
        setTabOrder(previous, tile);
        previous = tile;
    }
}

MultiVideoWidget* TabVideoWidget::PageAt(int index) const {
    return qobject_cast<MultiVideoWidget*>(widget(index));
}

MultiVideoWidget* TabVideoWidget::SplitPage() const {
    return PageAt(0);
}

QStringList TabVideoWidget::TabUids() const {
    QStringList uids;
    for (int index = 0; index < count(); ++index) {
        uids.append(index == 0 ? QString() : tabBar()->tabData(index).toString());
    }
    return uids;
}

VideoWidget* TabVideoWidget::TabTile(const QString& strUID) const {
    const int index = liveview::TabOfUid(TabUids(), strUID);
    MultiVideoWidget* page = index > 0 ? PageAt(index) : nullptr;
    return page ? page->GetCurrentVideo() : nullptr;
}

// ---- Wiring ----

void TabVideoWidget::Wire(VideoWidget* pVideo, const QString& strUID) {
    if (!pVideo || strUID.isEmpty() || !m_session) {
        return;
    }
    Unwire(pVideo, strUID);
    if (FrameThread* frames = m_session->GetFrame(strUID)) {
        // The shared picture: the tile keeps the frame thread's buffer instead of copying it.
        connect(frames, &FrameThread::RecvPicture, pVideo, &VideoWidget::OnRecvPicture);
        connect(frames, &FrameThread::RecvFrameResult, pVideo, &VideoWidget::OnRecvFrameResult);
    }
    if (ListenThread* listen = m_session->GetListen(strUID)) {
        connect(listen, &ListenThread::RecvAudioResult, pVideo, &VideoWidget::OnRecvAudioResult);
    }
    if (SpeakThread* speak = m_session->GetSpeak(strUID)) {
        connect(speak, &SpeakThread::SendAudioResult, pVideo, &VideoWidget::OnSendAudioResult);
    }
    if (SessionThread* session = m_session->GetRtspCamera(strUID) ? nullptr : m_session->GetSession(strUID)) {
        connect(session, &SessionThread::EventReportReceived, pVideo, &VideoWidget::OnUpdateEventReport);
    }
    if (RecordThread* record = m_session->GetRecord(strUID)) {
        connect(record, &RecordThread::ChangedTimeAndSize, pVideo, &VideoWidget::OnChangedTimeAndSize);
    }
    Linkvane* session = m_session;
    pVideo->SetHealthSampler([session, strUID] { return liveview::SampleHealth(*session, strUID); });
}

void TabVideoWidget::Unwire(VideoWidget* pVideo, const QString& strUID) {
    if (!pVideo || strUID.isEmpty() || !m_session) {
        return;
    }
    if (FrameThread* frames = m_session->GetFrame(strUID)) {
        disconnect(frames, &FrameThread::RecvPicture, pVideo, &VideoWidget::OnRecvPicture);
        disconnect(frames, &FrameThread::RecvFrameResult, pVideo, &VideoWidget::OnRecvFrameResult);
    }
    if (ListenThread* listen = m_session->GetListen(strUID)) {
        disconnect(listen, &ListenThread::RecvAudioResult, pVideo, &VideoWidget::OnRecvAudioResult);
    }
    if (SpeakThread* speak = m_session->GetSpeak(strUID)) {
        disconnect(speak, &SpeakThread::SendAudioResult, pVideo, &VideoWidget::OnSendAudioResult);
    }
    if (SessionThread* session = m_session->GetRtspCamera(strUID) ? nullptr : m_session->GetSession(strUID)) {
        disconnect(session, &SessionThread::EventReportReceived, pVideo, &VideoWidget::OnUpdateEventReport);
    }
    if (RecordThread* record = m_session->GetRecord(strUID)) {
        disconnect(record, &RecordThread::ChangedTimeAndSize, pVideo, &VideoWidget::OnChangedTimeAndSize);
    }
    pVideo->SetHealthSampler({});
}

void TabVideoWidget::AssignTile(VideoWidget* pVideo, const QString& strUID, bool viewFromTab) {
    if (!pVideo) {
        return;
    }
    if (viewFromTab) {
        if (VideoWidget* own = TabTile(strUID); own && own != pVideo) {
            pVideo->TakeViewFrom(*own);
        }
    }
    Wire(pVideo, strUID);
    ScheduleViewerUpdate();
}

void TabVideoWidget::FreeTile(VideoWidget* pVideo) {
    if (!pVideo) {
        return;
    }
    Unwire(pVideo, pVideo->GetUID());
    pVideo->Reset();
    pVideo->SetUID(QString());
    ScheduleViewerUpdate();
}

// ---- Opening and finding ----

VideoWidget* TabVideoWidget::OpenVideo(const CameraUid& uid, const QString& strName, VideoWidget* into) {
    const QString& strUID = uid.text();
    if (strUID.isEmpty()) {
        return nullptr;
    }
    OpenTab(uid, strName);
    const int index = liveview::TabOfUid(TabUids(), strUID);
    if (m_splitCount == 1) {
        setCurrentIndex(index);
        VideoWidget* tile = PageAt(index)->GetCurrentVideo();
        Wire(tile, strUID);
        ScheduleViewerUpdate();
        return tile;
    }
    // In four- and nine-view the camera goes into the split page, never into another camera's tab.
    MultiVideoWidget* split = SplitPage();
    bool replaced = false;
    QString previous;
    const bool fresh = split->FindVideo(strUID) == nullptr;
    VideoWidget* tile = fresh ? split->TakeFreeTile(into, strUID) : nullptr;
    if (!tile) {
        tile = split->PlaceUID(strUID, true, &replaced, &previous);
    }
    if (replaced && !previous.isEmpty()) {
        // The camera it showed keeps running on its own tab, with the grid's picture of it.
        if (VideoWidget* own = TabTile(previous)) {
            own->TakeViewFrom(*tile);
        }
        Unwire(tile, previous);
    }
    AssignTile(tile, strUID, fresh);
    return tile;
}

VideoWidget* TabVideoWidget::OpenTab(const CameraUid& uid, const QString& strName) {
    const QString& strUID = uid.text();
    if (strUID.isEmpty()) {
        return nullptr;
    }
    int index = liveview::TabOfUid(TabUids(), strUID);
    if (index < 0) {
        MultiVideoWidget* grid = NewGrid(1, 1);
        VideoWidget* tile = grid->PlaceUID(strUID, true);
        AssignTile(tile, strUID, false);
        index = addTab(grid, strName);
        tabBar()->setTabData(index, strUID);
        PutTilesAfterTabBar(grid);
        UpdateClosable();
    }
    return PageAt(index)->GetCurrentVideo();
}

VideoWidget* TabVideoWidget::FindVideo(const QString& strUID) const {
    if (m_splitCount != 1) {
        if (VideoWidget* tile = SplitPage()->FindVideo(strUID)) {
            return tile;
        }
    }
    return TabTile(strUID);
}

VideoWidget* TabVideoWidget::GetCurrentVideo() const {
    if (MultiVideoWidget* page = qobject_cast<MultiVideoWidget*>(currentWidget())) {
        return page->GetCurrentVideo();
    }
    return SplitPage()->GetCurrentVideo();
}

void TabVideoWidget::SetCurrentVideo(VideoWidget* pVideo) {
    if (!pVideo) {
        return;
    }
    for (int index = 0; index < count(); ++index) {
        MultiVideoWidget* page = PageAt(index);
        if (!page || !page->Tiles().contains(pVideo)) {
            continue;
        }
        setCurrentIndex(index);
        page->OnFocusIn(pVideo);
        pVideo->setFocus();
        return;
    }
    APP_ASSERTED();
}

void TabVideoWidget::SetActivityController(std::shared_ptr<liveview::CameraActivityController> activity) {
    if (!activity) {
        return;
    }
    m_activity->SetPlayingChanged({});
    m_activity = std::move(activity);
    m_activity->SetPlayingChanged([this] { ScheduleViewerUpdate(); });
    for (int index = 0; index < count(); ++index) {
        if (MultiVideoWidget* page = PageAt(index)) {
            for (VideoWidget* tile : page->Tiles()) {
                tile->SetStateRegistry(m_activity->Registry());
            }
        }
    }
}

QString TabVideoWidget::GetDeviceName(const QString& strUID) const {
    const int index = liveview::TabOfUid(TabUids(), strUID);
    return index > 0 ? tabText(index) : QString();
}

// ---- Tabs and splits ----

void TabVideoWidget::OnCurrentChanged(int index) {
    if (index <= 0) {
        return;
    }
    MultiVideoWidget* page = PageAt(index);
    if (!page) {
        return;
    }
    if (m_splitCount != 1) {
        const QString uid = tabBar()->tabData(index).toString();
        if (VideoWidget* tile = SplitPage()->FindVideo(uid)) {
            setCurrentIndex(0);
            tile->setFocus();
            SplitPage()->OnFocusIn(tile);
            return;
        }
        // A camera pushed out of the grid is only on its own tab: stay there.
    }
    VideoWidget* tile = page->GetCurrentVideo();
    tile->setFocus();
    page->OnFocusIn(tile);
}

void TabVideoWidget::SetSplitCount(int count) {
    if (count != 1 && count != 4 && count != 9) {
        g_appLog.Warn("Split count %d is not supported.", count);
        return;
    }
    MultiVideoWidget* oldSplit = SplitPage();
    if (count == 1) {
        const QStringList uids = TabUids();
        for (int index = 1; index < uids.size(); ++index) {
            VideoWidget* gridTile = oldSplit->FindVideo(uids.at(index));
            VideoWidget* own = PageAt(index)->GetCurrentVideo();
            if (gridTile && own && m_splitCount != 1) {
                own->TakeViewFrom(*gridTile);
            }
        }
        const QString focused = GetCurrentVideo() ? GetCurrentVideo()->GetUID() : QString();
        m_splitCount = 1;
        const int target = liveview::TabForSingleView(uids, focused);
        setCurrentIndex(target);
        MultiVideoWidget* page = PageAt(target);
        if (target > 0) {
            page->OnFocusIn(page->GetCurrentVideo());
        }
        emit CurrentChanged(page->GetCurrentVideo());
        ScheduleViewerUpdate();
        return;
    }

    const int side = count == 4 ? 2 : 3;
    QStringList uids = TabUids();
    const QString focused = GetCurrentVideo() ? GetCurrentVideo()->GetUID() : QString();
    // The split page stands for the camera focused on it.
    uids[0] = oldSplit->GetCurrentVideo()->GetUID();
    const QStringList tiles = liveview::FillGrid(uids, currentIndex(), count);
    const bool fromGrid = m_splitCount != 1;
    MultiVideoWidget* grid = NewGrid(side, side);
    for (const QString& uid : tiles) {
        if (uid.isEmpty()) {
            continue;
        }
        VideoWidget* tile = grid->PlaceUID(uid, true);
        VideoWidget* fresher = fromGrid ? oldSplit->FindVideo(uid) : nullptr;
        if (tile && fresher) {
            tile->TakeViewFrom(*fresher);
            AssignTile(tile, uid, false);
        } else {
            AssignTile(tile, uid, true);
        }
    }
    if (VideoWidget* current = grid->FindVideo(focused)) {
        grid->SetCurrentVideo(current);
    }
    {
        const QSignalBlocker quiet(this);
        for (VideoWidget* tile : oldSplit->Tiles()) {
            Unwire(tile, tile->GetUID());
            disconnect(tile, nullptr, this, nullptr);
        }
        removeTab(0);
        insertTab(0, grid, QString());
        PutTilesAfterTabBar(grid);
        MarkSplitTab();
        m_splitCount = count;
        setCurrentIndex(0);
    }
    oldSplit->hide();
    oldSplit->deleteLater();
    UpdateClosable();
    emit CurrentChanged(grid->GetCurrentVideo());
    ScheduleViewerUpdate();
}

void TabVideoWidget::CloseTab(int index) {
    if (index <= 0 || index >= count()) {
        return;
    }
    MultiVideoWidget* page = PageAt(index);
    VideoWidget* tile = page ? page->GetCurrentVideo() : nullptr;
    const QString uid = tile ? tile->GetUID() : QString();
    if (uid.isEmpty()) {
        return;
    }
    // The split page lets go of the camera too.
    if (VideoWidget* gridTile = SplitPage()->FindVideo(uid)) {
        FreeTile(gridTile);
    }
    m_activity->StopAll(CameraUid(uid));
    if (m_session) {
        if (m_unwatched.removeAll(uid) > 0) {
            if (FrameThread* frames = m_session->GetFrame(uid)) {
                frames->SetViewerWanted(true);
            }
        }
    }
    Unwire(tile, uid);
    tile->Reset();
    removeTab(index);
    UpdateClosable();
    page->deleteLater();
    if (m_splitCount == 1 && currentIndex() == 0 && !m_closingAll) {
        KeepSingleView();
    }
    ScheduleViewerUpdate();
}

void TabVideoWidget::KeepSingleView() {
    // Single view shows a camera's own tab. The split page still holds the grid of an earlier
    // four- or nine-view; shown now, it would turn the picture into a grid under a lit
    // single-view button.
    if (count() > 1) {
        setCurrentIndex(1);
        return;
    }
    MultiVideoWidget* oldSplit = SplitPage();
    if (oldSplit->Tiles().size() == 1) {
        return;
    }
    MultiVideoWidget* grid = NewGrid(1, 1);
    {
        const QSignalBlocker quiet(this);
        for (VideoWidget* tile : oldSplit->Tiles()) {
            if (!tile->GetUID().isEmpty()) {
                FreeTile(tile);
            }
            disconnect(tile, nullptr, this, nullptr);
        }
        removeTab(0);
        insertTab(0, grid, QString());
        PutTilesAfterTabBar(grid);
        MarkSplitTab();
        setCurrentIndex(0);
    }
    oldSplit->hide();
    oldSplit->deleteLater();
    UpdateClosable();
    emit CurrentChanged(grid->GetCurrentVideo());
}

void TabVideoWidget::CloseAll() {
    // Everything goes (the window closes, or this container is destroyed): no page is rebuilt.
    const QScopedValueRollback closing(m_closingAll, true);
    for (int index = count() - 1; index >= 1; --index) {
        CloseTab(index);
    }
}

void TabVideoWidget::CloseTabsOf(const QString& strUID) {
    if (strUID.isEmpty()) {
        return;
    }
    for (int index = count() - 1; index >= 1; --index) {
        if (tabBar()->tabData(index).toString() == strUID) {
            CloseTab(index);
        }
    }
}

void TabVideoWidget::MarkSplitTab() {
    // Its text stays empty; without a picture the current split page read as an empty tab.
    const int tiles = static_cast<int>(SplitPage()->Tiles().size());
    setTabIcon(0, QIcon(StyleFolder::Image(QStringLiteral("live_layout%1.png").arg(tiles))));
    setTabToolTip(0, tr("Split view"));
    tabBar()->setAccessibleTabName(0, tr("Split view"));
}

void TabVideoWidget::UpdateClosable() {
    setTabsClosable(count() > 2);
    // The split page is never closed.
    tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
}

// ---- Health overlay ----

void TabVideoWidget::SetHealthOverlay(bool shown) {
    m_healthShown = shown;
    for (int index = 0; index < count(); ++index) {
        if (MultiVideoWidget* page = PageAt(index)) {
            for (VideoWidget* tile : page->Tiles()) {
                tile->SetHealthOverlay(shown);
            }
        }
    }
}

// ---- Who looks at which camera ----

void TabVideoWidget::ScheduleViewerUpdate() {
    if (m_viewerUpdatePending) {
        return;
    }
    m_viewerUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_viewerUpdatePending = false;
        UpdateViewers();
    });
}

void TabVideoWidget::UpdateViewers() {
    if (!m_session) {
        return;
    }
    QSet<QString> watched;
    QSet<QString> shown;
    for (int index = 0; index < count(); ++index) {
        if (MultiVideoWidget* page = PageAt(index)) {
            for (VideoWidget* tile : page->Tiles()) {
                const QString uid = tile->GetUID();
                if (uid.isEmpty()) {
                    continue;
                }
                shown.insert(uid);
                if (tile->WantsPictures()) {
                    watched.insert(uid);
                }
            }
        }
    }
    for (const QString& uid : std::as_const(shown)) {
        FrameThread* frames = m_session->GetFrame(uid);
        if (!frames) {
            continue;
        }
        const bool wanted = watched.contains(uid);
        if (frames->IsViewerWanted() != wanted) {
            frames->SetViewerWanted(wanted);
        }
        if (!wanted && !m_unwatched.contains(uid)) {
            m_unwatched.append(uid);
        } else if (wanted) {
            m_unwatched.removeAll(uid);
        }
    }
}

void TabVideoWidget::WatchWindow() {
    QWidget* top = window();
    if (top == m_watchedWindow) {
        return;
    }
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool TabVideoWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow) {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowStateChange || type == QEvent::Show || type == QEvent::Hide) {
            ScheduleViewerUpdate();
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TabVideoWidget::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    WatchWindow();
    ScheduleViewerUpdate();
}

void TabVideoWidget::hideEvent(QHideEvent* event) {
    QTabWidget::hideEvent(event);
    ScheduleViewerUpdate();
}
