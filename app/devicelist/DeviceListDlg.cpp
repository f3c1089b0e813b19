#include "DeviceListDlg.h"

#include "AccountThread.h"
#include "AddDeviceDlg.h"
#include "AlarmAnnouncer.h"
#include "AlarmCenter.h"
#include "AlarmMsgDlg.h"
#include "AppLog.h"
#include "CameraRoster.h"
#include "DeviceListWidget.h"
#include "DeviceWidget.h"
#include "InitManagement.h"
#include "NoticeBox.h"
#include "LocalModeFolder.h"
#include "Openers.h"
#include "RtspCameraList.h"
#include "ScheduleRecorder.h"
#include "ScheduleRule.h"
#include "SearchDeviceDlg.h"
#include "SettingsPaths.h"
#include "StyleFolder.h"

#include "Linkvane.h"
#include "SearchThread.h"
#include "SessionThread.h"
#include "records/TextQt.h"
#include "rtsp/RtspCamera.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kFlashIntervalMs = 500;
constexpr int kScheduleIntervalMs = 1000;

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QByteArray Latin1(const CameraUid& uid) {
    return uid.text().toLatin1();
}

} // namespace

DeviceListDlg::DeviceListDlg(AccountThread* pAccount, Linkvane* pLinkvane, QWidget* parent)
    : WindowBase(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint),
      m_pAccount(pAccount), m_pLinkvane(pLinkvane), m_clock([] { return QDateTime::currentDateTime(); }),
      m_quit([] { QCoreApplication::exit(0); }) {
    setWindowTitle(tr("NERITH Camera"));
    m_pDeviceSettings = std::make_unique<QSettings>(SettingsPaths::DeviceListPath(UserName()), QSettings::IniFormat);
    m_roster = new CameraRoster(m_pAccount, m_pLinkvane, m_pDeviceSettings.get(), this);
    m_announcer = new AlarmAnnouncer(AlarmAnnouncer::DesktopBus(),
                                     UserName().isEmpty() ? QString() : SettingsPaths::NotificationsPath(UserName()), {},
                                     this);
    // A chosen notification shows its camera, as a double-click on its row does.
    connect(m_announcer, &AlarmAnnouncer::Chosen, this, [](const CameraUid& uid) { OpenCamera(uid); });
    connect(m_roster, &CameraRoster::CameraAdded, this, &DeviceListDlg::OnCameraAdded);
    connect(m_roster, &CameraRoster::SessionStarted, this, &DeviceListDlg::OnSessionStarted);
    connect(m_roster, &CameraRoster::SessionFailed, this, &DeviceListDlg::OnSessionFailed);
    connect(m_roster, &CameraRoster::CameraChanged, this, &DeviceListDlg::OnCameraChanged);
    connect(m_roster, &CameraRoster::PasswordNotStored, this, &DeviceListDlg::OnPasswordNotStored);
    if (m_pAccount) {
        connect(m_pAccount, &AccountThread::QueryDeviceList, this, &DeviceListDlg::OnUpdateDeviceList);
        connect(m_pAccount, &AccountThread::DeviceDeleteResult, this, &DeviceListDlg::OnDeviceDeleteResult);
    }
    if (AlarmCenter* alarms = Alarms())
        // Alarms a camera raised while its link was down count like those it reports live.
        connect(alarms, &AlarmCenter::EventsRecovered, this, [this](const QString&, int count) { AnnounceAlarms(count); });
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_pTrayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
        m_pTrayIcon->setToolTip(windowTitle());
        auto* menu = new QMenu(this);
        QAction* open = menu->addAction(tr("Open the main window"), this, &DeviceListDlg::OnActivateWindow);
        menu->setDefaultAction(open);
        menu->addSeparator();
        menu->addAction(tr("Exit"), this, &DeviceListDlg::close);
        m_pTrayIcon->setContextMenu(menu);
        connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, &DeviceListDlg::OnSystemTrayActivated);
        m_pTrayIcon->show();
    } else {
        g_appLog.Info("System tray is not available.");
    }
    m_scheduleTimerId = startTimer(kScheduleIntervalMs);
}

DeviceListDlg::~DeviceListDlg() {
    Teardown();
}

AlarmMsgDlg* DeviceListDlg::AlarmWindow() const {
    return m_pAlarmMsgDlg;
}

SearchDeviceDlg* DeviceListDlg::SearchWindow() const {
    return m_pSearchDlg;
}

QString DeviceListDlg::UserName() const {
    return m_pAccount ? m_pAccount->GetUserName() : QString();
}

bool DeviceListDlg::IsLocalMode() const {
    return m_pAccount && m_pAccount->IsLocalMode();
}

void DeviceListDlg::InitWidgets() {
    SetBackground(StyleFolder::Image(QStringLiteral("device_list_dlg_bg.png")), 100, 200, 20, 60);

    QHBoxLayout* titleBar = TitleBar(QString(), TitleMinimize).layout;
    titleBar->setContentsMargins(0, 5, 5, 5);
    titleBar->setSpacing(10);
    setMouseTracking(true);

    auto* head = new QLabel(this);
    head->setObjectName(QStringLiteral("head_portrait"));
    // Local mode keeps its settings under a fixed name; the person sees the label of the login.
    m_pAccountName = new QLabel(IsLocalMode() && UserName() == QLatin1String(LocalModeFolder::kUserName)
                                    ? QCoreApplication::translate("LoginDlg", LocalModeFolder::kUserName)
                                    : UserName(),
                                this);
    m_pAccountName->setObjectName(QStringLiteral("account_name"));
    m_pAccountName->setTextFormat(Qt::PlainText);
    m_pAlarmMsgBtn = new QPushButton(this);
    m_pAlarmMsgBtn->setObjectName(QStringLiteral("alarm_msg"));
    m_pAlarmMsgBtn->setToolTip(tr("Event list"));
    m_pAlarmMsgBtn->setAccessibleName(tr("Event list"));
    m_pAlarmMsgBtn->setCheckable(true);
    m_pAlarmMsgBtn->setAutoDefault(false);
    connect(m_pAlarmMsgBtn, &QPushButton::clicked, this, &DeviceListDlg::OnOpenAlarmMsg);
    m_pAlarmNumBtn = new QPushButton(this);
    m_pAlarmNumBtn->setObjectName(QStringLiteral("alarm_num"));
    m_pAlarmNumBtn->setAutoDefault(false);
    m_pAlarmNumBtn->hide();
    connect(m_pAlarmNumBtn, &QPushButton::clicked, this, &DeviceListDlg::OnOpenAlarmMsg);
    auto* user = new QGridLayout;
    user->setHorizontalSpacing(5);
    user->setContentsMargins(0, 0, 25, 0);
    user->addWidget(head, 0, 0, 2, 1);
    user->addWidget(m_pAccountName, 0, 1, 1, 3);
    user->setColumnStretch(1, 1);
    user->addWidget(m_pAlarmMsgBtn, 1, 2);
    user->addWidget(m_pAlarmNumBtn, 1, 3);

    m_pDeviceList = new DeviceListWidget(this);
    connect(m_pDeviceList, &DeviceListWidget::OpenDevice, this, qOverload<QModelIndex>(&DeviceListDlg::OnOpenDevice));
    connect(m_pDeviceList, &DeviceListWidget::ModifyDevice, this, qOverload<QModelIndex>(&DeviceListDlg::OnModifyDevice));
    connect(m_pDeviceList, &DeviceListWidget::DeleteDevice, this, qOverload<QModelIndex>(&DeviceListDlg::OnDeleteDevice));
    connect(m_pDeviceList, &DeviceListWidget::SilenceDevice, this, &DeviceListDlg::OnSilenceDevice);
    m_pDeviceList->SetSilencedQuery([this](const QModelIndex& index) {
        const DeviceWidget* item = ItemAt(index);
        return item && m_announcer->IsSilenced(item->GetUID());
    });
    m_pDeviceList->SetModifiable([this](const QModelIndex& index) {
        const DeviceWidget* item = ItemAt(index);
        return item && !RtspCameraList::IsRtspKey(item->GetUID().text());
    });
    auto* listPanel = new QVBoxLayout;
    listPanel->setContentsMargins(25, 5, 25, 0);
    listPanel->addWidget(m_pDeviceList);

    auto button = [this](const char* name, const QString& tip, void (DeviceListDlg::*slot)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Return belongs to the camera list: as the window's default button, "Add device" would
        // open for a Return pressed before a camera is chosen.
        b->setAutoDefault(false);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 10, 10);
    buttons->setSpacing(10);
    buttons->addWidget(button("add_device", tr("Add device"), &DeviceListDlg::OnClickedAddDevice));
    buttons->addWidget(button("search_dev", tr("Search device"), &DeviceListDlg::OnClickedSearchDev));
    buttons->addWidget(button("file_browse", tr("Video playback"), &DeviceListDlg::OnClickedFileBrowse));
    buttons->addWidget(button("system_set", tr("SW setup"), &DeviceListDlg::OnClickedSystemSet));
    m_pRefreshBtn = button("refresh_list", tr("Refresh"), &DeviceListDlg::OnClickedRefresh);
    buttons->addWidget(m_pRefreshBtn);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(titleBar);
    layout->addLayout(user);
    layout->addLayout(listPanel, 1);
    layout->addLayout(buttons);
    resize(320, 640);
    // The window opens with the camera list ready for the arrow keys and Return.
    m_pDeviceList->setFocus();
}

void DeviceListDlg::InitData() {
    OnClickedRefresh();
}

// ---- Rows ----

int DeviceListDlg::RowOf(const CameraUid& uid) const {
    const auto found = m_items.constFind(uid);
    return found == m_items.cend() || !m_pDeviceList ? -1 : m_pDeviceList->row(found->listItem);
}

DeviceWidget* DeviceListDlg::ItemOf(const CameraUid& uid) const {
    return m_items.value(uid).widget;
}

DeviceWidget* DeviceListDlg::ItemAt(const QModelIndex& index) const {
    if (!index.isValid() || !m_pDeviceList)
        return nullptr;
    return qobject_cast<DeviceWidget*>(m_pDeviceList->itemWidget(m_pDeviceList->item(index.row())));
}

QList<DeviceWidget*> DeviceListDlg::ItemsInListOrder() const {
    QList<DeviceWidget*> items;
    for (int row = 0; m_pDeviceList && row < m_pDeviceList->count(); ++row) {
        if (auto* item = qobject_cast<DeviceWidget*>(m_pDeviceList->itemWidget(m_pDeviceList->item(row))))
            items.append(item);
    }
    return items;
}

void DeviceListDlg::OnClickedRefresh() {
    if (!m_pAccount) {
        APP_ASSERTED();
        return;
    }
    m_pRefreshBtn->setEnabled(false);
    m_pAccount->RequestDeviceList();
}

void DeviceListDlg::OnUpdateDeviceList(const DeviceAttribute* pDeviceList, int number) {
    for (int i = 0; pDeviceList && i < number; ++i) {
        const CameraUid uid = UidOf(pDeviceList[i]);
        if (!uid.isEmpty() && !m_items.contains(uid) && !m_preparedRows.contains(uid))
            m_preparedRows.insert(uid, new QListWidgetItem(m_pDeviceList));
    }
    m_roster->ApplyList(pDeviceList, number);
    // Rows whose camera could not be registered.
    for (QListWidgetItem* unused : std::as_const(m_preparedRows))
        delete unused;
    m_preparedRows.clear();
    m_pRefreshBtn->setEnabled(true);
    m_listArrived = true;
    RestoreLayoutWhenSettled();
}

void DeviceListDlg::RestoreLayoutWhenSettled() {
    if (m_layoutRestored || !m_listArrived || m_roster->HasWaitingSessions()) {
        return;
    }
    m_layoutRestored = true;
    // After the slot: the live view's window is made and shown outside the list's own signal.
    QTimer::singleShot(0, this, [] { RestoreLastLayout(); });
}

void DeviceListDlg::OnUpdateDevice(DeviceAttribute device) {
    m_roster->ApplyCamera(device);
}

void DeviceListDlg::OnCameraAdded(const CameraUid& uid) {
    // A new row's label reads "Online" until told otherwise; the session's first status comes
    // through the event loop, and a camera never reached must not look online meanwhile.
    AddRow(uid)->SetStatus(SessionThread::Status_Connecting);
}

void DeviceListDlg::OnSessionStarted(const CameraUid& uid) {
    ConnectSession(uid);
    if (DeviceWidget* item = ItemOf(uid))
        item->AttachFrame();
    RestoreLayoutWhenSettled();
}

void DeviceListDlg::OnSessionFailed(const CameraUid& uid) {
    if (AlarmCenter* alarms = Alarms())
        alarms->RemoveCamera(uid);
    delete m_items.take(uid).listItem;
    RestoreLayoutWhenSettled();
}

void DeviceListDlg::OnCameraChanged(const CameraUid& uid) {
    const std::optional<CameraRoster::Camera> camera = m_roster->Find(uid);
    DeviceWidget* item = ItemOf(uid);
    if (!camera || !item) {
        APP_ASSERTED();
        return;
    }
    item->SetName(camera->name);
    item->SetPassword(camera->password);
    if (AlarmCenter* alarms = Alarms())
        alarms->SetCamera(uid, camera->name);
}

DeviceWidget* DeviceListDlg::AddRow(const CameraUid& uid) {
    QListWidgetItem* row = m_preparedRows.take(uid);
    if (!row)
        row = new QListWidgetItem(m_pDeviceList);
    auto* item = new DeviceWidget(uid, m_pLinkvane, m_pDeviceList);
    row->setSizeHint(item->sizeHint());
    // The rows' widgets do not size the list: it is kept as wide as the widest row needs (a long
    // state in some languages), and the window with it.
    const int rowWidth = item->minimumSizeHint().width() + 2 * m_pDeviceList->frameWidth() +
                         m_pDeviceList->verticalScrollBar()->sizeHint().width();
    m_pDeviceList->setMinimumWidth(std::max(m_pDeviceList->minimumWidth(), rowWidth));
    m_pDeviceList->setItemWidget(row, item);
    m_items.insert(uid, {row, item});
    item->SetThumbnail(DeviceWidget::ThumbnailPath(uid));
    return item;
}

void DeviceListDlg::ConnectSession(const CameraUid& uid) {
    // Before Reconnect, which announces "connecting" at once.
    if (SessionThread* session = m_pLinkvane->GetSession(uid.text())) {
        connect(session, &SessionThread::EventReportReceived, this, &DeviceListDlg::OnUpdateEventReport);
        connect(session, &SessionThread::StatusChanged, this, &DeviceListDlg::OnStatusChanged);
        if (AlarmCenter* alarms = Alarms())
            alarms->ConnectSession(uid.text());
    } else if (rtsp::RtspCamera* camera = m_pLinkvane->GetRtspCamera(uid.text())) {
        connect(camera, &rtsp::RtspCamera::StatusChanged, this, &DeviceListDlg::OnStatusChanged);
        // Its first status may have been announced before this connection.
        QMetaObject::invokeMethod(
            this, [this, uid, camera = QPointer<rtsp::RtspCamera>(camera)] {
                if (camera)
                    OnStatusChanged(uid.text(), camera->Status());
            },
            Qt::QueuedConnection);
    }
}

void DeviceListDlg::OnStatusChanged(QString strUID, int status) {
    if (!m_pLinkvane)
        return; // torn down; statuses still queued
    const CameraUid uid(strUID);
    DeviceWidget* item = ItemOf(uid);
    if (!item) {
        APP_ASSERTED();
        return;
    }
    item->SetStatus(status);
    if (status == SessionThread::Status_Online) {
        m_roster->SendDeviceName(uid);
        m_pLinkvane->PostIOCtrl(strUID, IoGetRecordScheduleReq, nullptr, 0);
        LoadLocalSchedule(uid);
        m_scheduleRecorder.Forget(uid);
    } else if (status == SessionThread::Status_Offline && !m_pLinkvane->GetRtspCamera(strUID)) {
        // An RTSP camera's recordings ride out its reconnects: its source comes back by itself.
        StopScheduleRecordOf(uid);
    }
}

void DeviceListDlg::LoadLocalSchedule(const CameraUid& uid) {
    // A status slot does no file I/O: the file is read on a pool thread and handed back here.
    const QString path = SettingsPaths::LocalSchedulePath(uid.text());
    QPointer<DeviceListDlg> self(this);
    QThreadPool::globalInstance()->start([self, uid, path] {
        QString problem;
        const auto record = schedule::ReadFile(path, &problem);
        if (!record && problem.isEmpty())
            return; // no schedule for this camera
        QMetaObject::invokeMethod(qApp, [self, uid, path, record, problem] {
            if (!self || !self->m_pLinkvane || !self->m_items.contains(uid))
                return;
            if (record) {
                self->m_pLinkvane->SetLocalSchedule(uid.text(), &*record);
            } else {
                g_appLog.Warn("The schedule file %s is ignored: %s.", path.toLocal8Bit().constData(),
                              problem.toLocal8Bit().constData());
            }
        });
    });
}

void DeviceListDlg::StopScheduleRecordOf(const CameraUid& uid) {
    if (m_pLinkvane && m_pLinkvane->IsScheduleRecord(uid.text()) && !m_pLinkvane->StopScheduleRecord(uid.text()))
        g_appLog.Error("Stop scheduling failure, UID:%s", Latin1(uid).constData());
}

// ---- Schedule recording ----

void DeviceListDlg::CheckSchedules() {
    if (!m_pLinkvane || !m_pDeviceList)
        return;
    QList<ScheduleRecorder::Camera> cameras;
    for (const DeviceWidget* item : ItemsInListOrder()) {
        const QString& uid = item->GetUID().text();
        ScheduleRecorder::Camera camera{item->GetUID(), std::nullopt, m_pLinkvane->IsScheduleRecord(uid),
                                        m_pLinkvane->IsConnected(uid)};
        const SMsgAVIoctrlSetRecordScheduleReq* cached = m_pLinkvane->GetLocalSchedule(uid);
        SMsgAVIoctrlSetRecordScheduleReq record;
        if (cached && m_pLinkvane->CopyCache(uid, cached, &record))
            camera.schedule = record;
        cameras.append(std::move(camera));
    }
    const ScheduleRecorder::Plan plan = m_scheduleRecorder.Check(cameras, m_clock());
    for (const CameraUid& camera : plan.stop)
        StopScheduleRecordOf(camera);
    for (const CameraUid& camera : plan.start) {
        if (m_pLinkvane->StartScheduleRecord(UserName(), camera.text()))
            m_scheduleRecorder.StartSucceeded(camera);
        else if (m_scheduleRecorder.StartFailed(camera))
            g_appLog.Error("Start scheduling failure, UID:%s", Latin1(camera).constData());
    }
}

void DeviceListDlg::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_scheduleTimerId) {
        CheckSchedules();
    } else if (e->timerId() == m_flashTimerId) {
        m_pAlarmMsgBtn->setChecked(!m_pAlarmMsgBtn->isChecked());
    } else {
        WindowBase::timerEvent(e);
    }
}

// ---- Alarms ----

void DeviceListDlg::CreateAlarmWindow() {
    if (m_pAlarmMsgDlg)
        return;
    // The cameras and their events are the center's: the window shows every camera of the list,
    // also those added while it is open, and events that came while it was closed.
    m_pAlarmMsgDlg = new AlarmMsgDlg(Alarms(), this);
    m_pAlarmMsgDlg->setAttribute(Qt::WA_DeleteOnClose);
    m_pAlarmMsgDlg->setWindowFlags(m_pAlarmMsgDlg->windowFlags() | Qt::Window);
    connect(m_pAlarmMsgDlg, &QObject::destroyed, this, &DeviceListDlg::OnDestroyedDlg);
    m_pAlarmMsgDlg->InitWindow();
    m_pAlarmMsgDlg->SetUnannouncedCount([this](const QString& uid) { return m_announcer->Unannounced(CameraUid(uid)); });
}

AlarmCenter* DeviceListDlg::Alarms() const {
    return g_initManagement ? g_initManagement->GetAlarmCenter() : nullptr;
}

void DeviceListDlg::OnSilenceDevice(QModelIndex index, bool silenced) {
    if (const DeviceWidget* item = ItemAt(index))
        m_announcer->SetSilenced(item->GetUID(), silenced);
}

void DeviceListDlg::OnUpdateEventReport(QString strUID, SMsgAVIoctrlEvent event) {
    const CameraUid uid(strUID);
    if (const DeviceWidget* item = ItemOf(uid))
        m_announcer->Announce(uid, item->GetName(), event.event, event.time, CameraPicture(uid));
    if (AlarmCenter* alarms = Alarms())
        alarms->AddEvent(CameraUid(strUID), {event.time, event.event});
    AnnounceAlarms(1);
}

void DeviceListDlg::AnnounceAlarms(int count) {
    CreateAlarmWindow();
    m_pAlarmNumBtn->show();
    m_alarmCount += count;
    m_pAlarmNumBtn->setText(QString::number(m_alarmCount));
    if (m_flashTimerId != -1)
        killTimer(m_flashTimerId);
    m_flashTimerId = startTimer(kFlashIntervalMs);
}

void DeviceListDlg::OnOpenAlarmMsg() {
    CreateAlarmWindow();
    if (m_flashTimerId != -1) {
        killTimer(m_flashTimerId);
        m_flashTimerId = -1;
    }
    m_alarmCount = 0;
    m_pAlarmNumBtn->setText(QString::number(m_alarmCount));
    m_pAlarmMsgBtn->setChecked(false);
    m_pAlarmNumBtn->setAutoDefault(false);
    m_pAlarmNumBtn->hide();
    m_pAlarmMsgDlg->show();
    CentreOnScreen(m_pAlarmMsgDlg);
}

// ---- Add, modify, delete ----

void DeviceListDlg::StoreCameraPassword(const CameraUid& uid, const CameraPassword& password) {
    m_roster->StorePassword(uid, password);
}

void DeviceListDlg::OnPasswordNotStored(const CameraUid& uid, CameraRoster::StoreFailure where) {
    Q_UNUSED(uid);
    if (where == CameraRoster::StoreFailure::OnThisComputer) {
        Notify(tr("The camera accepted its new password, but it could not be saved on this computer. Modify "
                  "the device and enter the new password, or the camera cannot be reached after the next "
                  "login."));
    } else {
        Notify(tr("The camera accepted its new password, but the account server could not store it. Modify "
                  "the device and enter the new password, or the camera cannot be reached after the next "
                  "login."));
    }
}

void DeviceListDlg::Inform(const QString& text) {
    QMessageBox::information(this, tr("Information"), text, QMessageBox::Ok);
}

void DeviceListDlg::Notify(const QString& text) {
    notice::Inform(this, tr("Information"), text);
}

QString DeviceListDlg::DuplicateRefusal(const DeviceAttribute& device, bool bModify) const {
    switch (m_roster->CheckDuplicate(UidOf(device), records::Local8BitText(device.name), bModify)) {
    case roster::Refusal::NameTaken:
        return tr("The device name had been existed.");
    case roster::Refusal::AlreadyAdded:
        return tr("The device has been added.");
    case roster::Refusal::None:
        break;
    }
    return QString();
}

void DeviceListDlg::OnClickedAddDevice() {
    OpenDeviceDialog(nullptr);
}

void DeviceListDlg::OpenDeviceDialog(const DeviceWidget* item) {
    const bool modify = item != nullptr;
    QPointer<AddDeviceDlg> dialog =
        modify ? new AddDeviceDlg(m_pAccount, true, item->GetName(), item->GetPassword(), item->GetUID(), this)
               : new AddDeviceDlg(m_pAccount, false, QString(), CameraPassword(), CameraUid(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetDuplicateCheck([this, modify](const DeviceAttribute& device) { return DuplicateRefusal(device, modify); });
    connect(dialog, &AddDeviceDlg::UpdateDevice, this, [this, modify](DeviceAttribute device, bool bCfgWifi) {
        ApplyDialogDevice(device, bCfgWifi, modify);
    });
    connect(dialog, &AddDeviceDlg::AddRtspCamera, this, &DeviceListDlg::OnAddRtspCamera);
    dialog->InitWindow();
    dialog->exec();
}

void DeviceListDlg::OnAddDevice(DeviceAttribute device, bool bCfgWifi) {
    ApplyDialogDevice(device, bCfgWifi, false);
}

void DeviceListDlg::OnAddRtspCamera(RtspCameraList::Entry entry) {
    if (!m_roster->AddRtspCamera(entry))
        Inform(AddDeviceDlg::tr("Adding device failed."));
}

void DeviceListDlg::ApplyDialogDevice(const DeviceAttribute& device, bool bCfgWifi, bool bModify) {
    // The dialog checked before it answered; the list may have changed while it was open.
    const QString refusal = DuplicateRefusal(device, bModify);
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    OnUpdateDevice(device);
    if (bCfgWifi)
        SetupWifi(UidOf(device));
}

void DeviceListDlg::OnModifyDevice(QModelIndex index) {
    const DeviceWidget* item = ItemAt(index);
    if (!item) {
        APP_ASSERTED();
        return;
    }
    if (IsCameraOpen(item->GetUID()) || RtspCameraList::IsRtspKey(item->GetUID().text()))
        return;
    OpenDeviceDialog(item);
}

void DeviceListDlg::OnModifyDevice(DeviceAttribute device, bool bCfgWifi) {
    ApplyDialogDevice(device, bCfgWifi, true);
}

void DeviceListDlg::OnDeleteDevice(QModelIndex index) {
    const DeviceWidget* item = ItemAt(index);
    if (!item) {
        APP_ASSERTED();
        return;
    }
    const CameraUid uid = item->GetUID();
    if (IsCameraOpen(uid)) {
        Inform(tr("Device is already open, cannot be deleted or changed."));
        return;
    }
    if (std::find(m_deleting.cbegin(), m_deleting.cend(), uid) != m_deleting.cend()) {
        g_appLog.Info("The delete of %s is running already.", Latin1(uid).constData());
        return;
    }
    const auto answer = QMessageBox::question(this, tr("Information"), tr("Are you sure you want to delete the device?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !m_pAccount)
        return;
    m_deleting.insert(m_pAccount->DeleteDevice(uid), uid);
}

void DeviceListDlg::OnDeviceDeleteResult(int result, AccountThread::RequestId request) {
    if (!m_deleting.contains(request))
        return;
    const CameraUid uid = m_deleting.take(request);
    if (result == -2) {
        Notify(tr("The device dose not exist."));
    } else if (result < 0) {
        Notify(tr("Failed deleting the device."));
        g_appLog.Debug("Call DeleteDevice function failed, return:%d.", result);
        return;
    }
    RemoveRow(uid);
}

void DeviceListDlg::RemoveRow(const CameraUid& uid) {
    if (!m_items.contains(uid)) {
        APP_ASSERTED();
        return;
    }
    if (!m_pLinkvane)
        return;
    const Row removed = m_items.take(uid);
    if (AlarmCenter* alarms = Alarms())
        alarms->RemoveCamera(uid);
    delete removed.listItem;
    m_scheduleRecorder.Forget(uid);
    // The live view lets go of the camera before its session goes.
    CloseCamera(uid);
    m_roster->Remove(uid);
}

bool DeviceListDlg::IsCameraOpen(const CameraUid& uid) const {
    return IsCameraOpenInLiveView(uid);
}

// ---- Wi-Fi set-up ----

void DeviceListDlg::SetupWifi(const CameraUid& uid) {
    // The Wi-Fi dialog belongs to the device settings; it compares and sends the settings itself.
    RunWifiSetup(this, uid);
}

void DeviceListDlg::OnSearchWifiList(QString strUID) {
    if (!m_pLinkvane || !m_pLinkvane->PostIOCtrl(strUID, IoListWifiApReq, nullptr, 0))
        Inform(tr("The device is not connected."));
}

// ---- Other windows ----

void DeviceListDlg::OnOpenDevice(QModelIndex index) {
    const DeviceWidget* item = ItemAt(index);
    if (!item) {
        APP_ASSERTED();
        return;
    }
    OpenCamera(item->GetUID());
    g_appLog.Debug("Open device, uid:%s, name:%s.", Latin1(item->GetUID()).constData(),
                   item->GetName().toLocal8Bit().constData());
}

void DeviceListDlg::OnClickedSearchDev() {
    if (!m_pSearchDlg) {
        m_pSearchDlg = new SearchDeviceDlg(m_pAccount, this);
        m_pSearchDlg->setAttribute(Qt::WA_DeleteOnClose);
        m_pSearchDlg->setWindowFlags(m_pSearchDlg->windowFlags() | Qt::Window);
        for (const DeviceWidget* item : ItemsInListOrder())
            m_pSearchDlg->AddKnownUID(item->GetUID());
        m_pSearchDlg->SetDuplicateCheck([this](const DeviceAttribute& device) { return DuplicateRefusal(device, false); });
        connect(m_pSearchDlg, &SearchDeviceDlg::SearchDevice, this, &DeviceListDlg::OnSearchDevice);
        connect(m_pSearchDlg, &QObject::destroyed, this, &DeviceListDlg::OnDestroyedDlg);
        connect(m_pSearchDlg, &SearchDeviceDlg::UpdateDevice, this,
                [this](DeviceAttribute device, bool bCfgWifi) { OnAddDevice(device, bCfgWifi); });
        m_pSearchDlg->InitWindow();
    }
    m_pSearchDlg->show();
    CentreOnScreen(m_pSearchDlg);
}

void DeviceListDlg::OnSearchDevice() {
    SearchThread* search = m_pLinkvane ? m_pLinkvane->SearchDevices() : nullptr;
    if (!search || !m_pSearchDlg) {
        if (m_pSearchDlg)
            m_pSearchDlg->OnSearchEnded();
        return;
    }
    disconnect(search, &SearchThread::SearchDevices, m_pSearchDlg, &SearchDeviceDlg::OnSearchDevices);
    disconnect(search, &QThread::finished, m_pSearchDlg, &SearchDeviceDlg::OnSearchEnded);
    connect(search, &SearchThread::SearchDevices, m_pSearchDlg, &SearchDeviceDlg::OnSearchDevices);
    connect(search, &QThread::finished, m_pSearchDlg, &SearchDeviceDlg::OnSearchEnded);
}

void DeviceListDlg::OnClickedFileBrowse() {
    CameraList cameras;
    for (const DeviceWidget* item : ItemsInListOrder())
        cameras.append({item->GetUID(), item->GetName()});
    OpenFileBrowse(this, cameras);
}

void DeviceListDlg::OnClickedSystemSet() {
    OpenSystemSet(this);
}

void DeviceListDlg::OnDestroyedDlg(QObject* obj) {
    // The QPointers clear themselves; this only keeps the log telling what went.
    g_appLog.Debug("Child window %s closed.", obj ? obj->metaObject()->className() : "?");
}

// ---- Window ----

void DeviceListDlg::OnActivateWindow() {
    showNormal();
    raise();
    activateWindow();
}

void DeviceListDlg::OnSystemTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger)
        OnActivateWindow();
}

void DeviceListDlg::OnMinimizedWindow() {
    // Without a notification area a hidden window could not be brought back.
    if (m_pTrayIcon)
        hide();
    else
        showMinimized();
}

void DeviceListDlg::reject() {
    close();
}

void DeviceListDlg::closeEvent(QCloseEvent* e) {
    e->ignore();
    const auto answer = QMessageBox::question(this, tr("Information"), tr("Are you sure you want to exit?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    Teardown();
    m_quit();
}

void DeviceListDlg::Teardown() {
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_scheduleTimerId != -1) {
        killTimer(m_scheduleTimerId);
        m_scheduleTimerId = -1;
    }
    if (m_flashTimerId != -1) {
        killTimer(m_flashTimerId);
        m_flashTimerId = -1;
    }
    for (const DeviceWidget* item : ItemsInListOrder())
        StopScheduleRecordOf(item->GetUID());
    if (m_pTrayIcon)
        m_pTrayIcon->hide();
    // This login's cameras and their events end with its list.
    if (AlarmCenter* alarms = Alarms())
        alarms->Reset();
    m_roster->Stop();
    m_pLinkvane = nullptr;
}
