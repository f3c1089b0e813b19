#include "DeviceSetDlg.h"

#include "AlarmSetWidget.h"
#include "AppLog.h"
#include "CameraPasswordChange.h"
#include "DetectSetWidget.h"
#include "DropboxLink.h"
#include "FirmwareUpload.h"
#include "LocaleNumber.h"
#include "records/Maintenance.h"
#include "InitManagement.h"
#include "Linkvane.h"
#include "MaintenanceRules.h"
#include "MaintenanceWidget.h"
#include "NetSetWidget.h"
#include "NoticeBox.h"
#include "ScheduleRules.h"
#include "ScheduleSetWidget.h"
#include "ScheduleWidget.h"
#include "SettingsPaths.h"
#include "SessionCaches.h"
#include "SessionThread.h"
#include "SettingsApplier.h"
#include "SettingsRules.h"
#include "StatusWidget.h"
#include "StyleFolder.h"
#include "VideoSetWidget.h"
#include "WifiSetWidget.h"
#include "records/TextQt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>

#include <algorithm>
#include <optional>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStackedWidget>
#include <QThreadPool>


namespace {

// Asked for when the window opens, in this order; the pages fill themselves from the replies.
constexpr uint32_t kReadRequests[] = {
    IoGetCompanyConfigReq, IoGetNtpReq,      IoGetTimeModeReq, IoGetVideoDisplayReq,
    IoGetEnvironmentReq,   IoGetVideoModeReq, IoGetAlarmArgReq, IoGetEmailArgReq,
    IoGetWifiReq,          IoGetNetReq,      IoGetDropboxReq,  IoGetMotionAreaReq,
};

using Outcome = devset::SettingsApplier::Outcome;

// The camera's cached record copied out of its session; nullopt when none is known.
template <class Record> std::optional<Record> CopiedCache(Linkvane* linkvane, const QString& uid, const Record* cache) {
    Record copy{};
    if (cache && linkvane->CopyCache(uid, cache, &copy))
        return copy;
    return std::nullopt;
}

} // namespace

DeviceSetDlg::DeviceSetDlg(Linkvane* linkvane, const QString& displayName, const CameraUid& uid, QWidget* parent)
    : WindowBase(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      m_linkvane(linkvane), m_uid(uid.text()), m_displayName(displayName),
      m_applier([this](uint32_t type, const void* data, std::size_t size, const char* what) {
          return Post(type, data, size, what);
      }) {
    if (g_initManagement)
        m_settings = std::make_unique<QSettings>(g_initManagement->GetDeviceSetPath(), QSettings::IniFormat);
}

DeviceSetDlg::~DeviceSetDlg() = default;

bool DeviceSetDlg::Post(uint32_t type, const void* data, std::size_t size, const char* what) {
    if (m_linkvane && m_linkvane->PostIOCtrl(m_uid, static_cast<int>(type), static_cast<const char*>(data),
                                             static_cast<int>(size)))
        return true;
    g_appLog.Warn("Camera %s did not take the %s (type 0x%X); nothing was changed for it.", qUtf8Printable(m_uid),
                  what, type);
    return false;
}

void DeviceSetDlg::AddPage(const QString& text, QWidget* page) {
    auto* item = new QListWidgetItem(text, m_pageList);
    item->setTextAlignment(Qt::AlignCenter);
    m_pageStack->addWidget(page);
}

void DeviceSetDlg::InitWidgets() {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(25, 0, 0, 15);

    // Title bar.
    const TitleBarParts titleBar = TitleBar(tr("Device property(%1)").arg(m_displayName));
    titleBar.close->setObjectName(QStringLiteral("dev_close"));
    titleBar.close->setCursor(Qt::ArrowCursor);
    titleBar.layout->setContentsMargins(0, 0, 0, 0);
    titleBar.layout->setSpacing(-1);
    layout->addLayout(titleBar.layout, 0, 0, 1, 2);

    m_pageList = new QListWidget(this);
    m_pageList->setObjectName(QStringLiteral("list_model"));
    // The list is as wide as the panel drawn in the background picture; a page name longer than
    // that goes onto a second line instead of being cut.
    m_pageList->setWordWrap(true);
    m_pageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageStack = new QStackedWidget(this);
    layout->addWidget(m_pageList, 1, 0);
    layout->addWidget(m_pageStack, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // Capabilities, read once. A camera whose records are missing gets no optional control.
    uint32_t capability = 0;
    int motionMaximum = 0;
    int soundMaximum = 0;
    if (const auto* model = m_linkvane ? m_linkvane->GetModelConfig(m_uid) : nullptr) {
        SMsgAVIoctrlDevModelConfig copy{};
        if (m_linkvane->CopyCache(m_uid, model, &copy))
            capability = copy.capability;
    } else {
        APP_ASSERTED();
    }
    if (const auto* attribute = m_linkvane ? m_linkvane->GetAttribute(m_uid) : nullptr) {
        SMsgAVIoctrlGetAttributeResp copy{};
        if (m_linkvane->CopyCache(m_uid, attribute, &copy)) {
            motionMaximum = copy.motion_detect_max;
            soundMaximum = copy.sound_detect_max;
        }
    } else {
        APP_ASSERTED();
    }

    m_statusWidget = new StatusWidget(m_displayName, m_pageStack);
    m_statusWidget->SetSDCardShown(capability & records::kCapabilitySdCard);
    AddPage(tr("Device status"), m_statusWidget);
    m_videoSetWidget = new VideoSetWidget(m_pageStack);
    AddPage(tr("Video setup"), m_videoSetWidget);
    m_alarmSetWidget = new AlarmSetWidget(m_pageStack);
    m_alarmSetWidget->SetSDCardShown(capability & records::kCapabilitySdCard);
    m_alarmSetWidget->SetAlarmIoShown(capability & records::kCapabilityAlarmIo);
    m_alarmSetWidget->SetSoundShown(capability & records::kCapabilityAudio);
    m_alarmSetWidget->SetMotionRange(motionMaximum);
    m_alarmSetWidget->SetSoundRange(soundMaximum);
    AddPage(tr("Alarm setup"), m_alarmSetWidget);
    m_detectSetWidget = new DetectSetWidget(m_pageStack);
    AddPage(tr("Detect setup"), m_detectSetWidget);
    // The schedule editor starts from the caches: the window does not ask the camera for them.
    m_scheduleWidget = new ScheduleWidget(m_uid, m_pageStack);
    if (m_linkvane) {
        SMsgAVIoctrlRecordSchedule schedule{};
        const auto* local = m_linkvane->GetLocalSchedule(m_uid);
        if (local && m_linkvane->CopyCache(m_uid, local, &schedule))
            m_scheduleWidget->SetLocalSchedule(&schedule);
        const auto* remote = m_linkvane->GetRemoteSchedule(m_uid);
        if (remote && m_linkvane->CopyCache(m_uid, remote, &schedule))
            m_scheduleWidget->SetRemoteSchedule(&schedule);
    }
    AddPage(tr("Record schedule"), m_scheduleWidget);
    if (capability & records::kCapabilityWifi) {
        m_wifiSetWidget = new WifiSetWidget(m_pageStack);
        AddPage(tr("WIFI setup"), m_wifiSetWidget);
    }
    m_netSetWidget = new NetSetWidget(m_pageStack);
    AddPage(tr("Net setup"), m_netSetWidget);
    m_maintenanceWidget = new MaintenanceWidget(m_pageStack);
    AddPage(tr("Maintenance"), m_maintenanceWidget);

    connect(m_pageList, &QListWidget::currentRowChanged, m_pageStack, &QStackedWidget::setCurrentIndex);
    m_pageList->setCurrentRow(0);

    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* apply = new QPushButton(tr("Apply"), this);
    for (QPushButton* button : {ok, cancel, apply}) {
        button->setObjectName(QStringLiteral("common_btn"));
    }
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 30, 0);
    buttons->setSpacing(30);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons, 2, 0, 1, 2);

    SetBackground(StyleFolder::Image(QStringLiteral("device_set_dlg_bg.png")), 250, 100, 50, 50);

    connect(ok, &QPushButton::clicked, this, &DeviceSetDlg::OnSubmit);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(apply, &QPushButton::clicked, this, &DeviceSetDlg::OnApply);
    ConnectPages();
    resize(820, 600);
    // Asked only now that the pages listen: a reply that came before its page was connected would
    // be lost, and the page would stay unfilled.
    for (uint32_t type : kReadRequests)
        Post(type, nullptr, 0, "read request");
}

void DeviceSetDlg::ConnectPages() {
    connect(m_statusWidget, &StatusWidget::FormatDeviceSDCard, this, &DeviceSetDlg::OnFormatDeviceSDCard);
    connect(m_statusWidget, &StatusWidget::DeviceTimeSet, this, &DeviceSetDlg::OnDeviceTimeSet);
    connect(m_alarmSetWidget, &AlarmSetWidget::TestEmailArg, this, &DeviceSetDlg::OnTestEmailArg);
    connect(m_alarmSetWidget, &AlarmSetWidget::SetEmailArg, this, &DeviceSetDlg::OnSetEmailArg);
    connect(this, &DeviceSetDlg::RecvFrame, m_detectSetWidget, &DetectSetWidget::RecvFrame);
    connect(this, &DeviceSetDlg::RecvPicture, m_detectSetWidget, &DetectSetWidget::RecvPicture);
    if (m_wifiSetWidget)
        connect(m_wifiSetWidget, &WifiSetWidget::SearchWifiList, this, &DeviceSetDlg::OnSearchWifiList);
    connect(m_maintenanceWidget, &MaintenanceWidget::UpgradeFirmware, this, &DeviceSetDlg::OnUpgradeFirmware);
    connect(m_maintenanceWidget, &MaintenanceWidget::CancelUpgrade, this, &DeviceSetDlg::OnCancelUpgrade);
    connect(m_maintenanceWidget, &MaintenanceWidget::FactorySettings, this, &DeviceSetDlg::OnFactorySettings);
    connect(m_maintenanceWidget, &MaintenanceWidget::RebootSystem, this, &DeviceSetDlg::OnRebootSystem);
    connect(m_maintenanceWidget, &MaintenanceWidget::BindingDropbox, this, &DeviceSetDlg::OnBindingDropbox);

    SessionThread* session = m_linkvane ? m_linkvane->GetSession(m_uid) : nullptr;
    if (!session) {
        APP_ASSERTED();
        return;
    }
    connect(session, &SessionThread::UpdateDeviceInfo, m_statusWidget, &StatusWidget::OnUpdateDeviceInfo);
    connect(session, &SessionThread::FormatExtStorageResp, m_statusWidget, &StatusWidget::OnFormatExtStorageResp);
    connect(session, &SessionThread::UpdateNtpConfig, m_statusWidget, &StatusWidget::OnUpdateNtpConfig);
    connect(session, &SessionThread::UpdateVideoDisplay, m_videoSetWidget, &VideoSetWidget::OnUpdateVideoDisplay);
    connect(session, &SessionThread::UpdateEnvironment, m_videoSetWidget, &VideoSetWidget::OnUpdateEnvironment);
    connect(session, &SessionThread::UpdateVideoMode, m_videoSetWidget, &VideoSetWidget::OnUpdateVideoMode);
    connect(session, &SessionThread::UpdateOsdShowMode, m_videoSetWidget, &VideoSetWidget::OnUpdateOsdShowMode);
    connect(session, &SessionThread::UpdateAlarmArg, m_alarmSetWidget, &AlarmSetWidget::OnUpdateAlarmArg);
    connect(session, &SessionThread::UpdateEmailArg, m_alarmSetWidget, &AlarmSetWidget::OnUpdateEmailArg);
    connect(session, &SessionThread::TestEmailArgResp, m_alarmSetWidget, &AlarmSetWidget::OnTestEmailArgResp);
    connect(session, &SessionThread::UpdateMotionArea, m_detectSetWidget, &DetectSetWidget::OnUpdateMotionArea);
    if (m_wifiSetWidget) {
        connect(session, &SessionThread::UpdateWifiSet, m_wifiSetWidget, &WifiSetWidget::OnUpdateWifiSet);
        connect(session, &SessionThread::UpdateWifiList, m_wifiSetWidget, &WifiSetWidget::OnUpdateWifiList);
    }
    connect(session, &SessionThread::UpdateNetConfig, m_netSetWidget, &NetSetWidget::OnUpdateNetConfig);
    connect(session, &SessionThread::UpgradeSystemResp, m_maintenanceWidget, &MaintenanceWidget::OnUpgradeSystemResp);
    connect(session, &SessionThread::UpdateDropboxCfg, m_maintenanceWidget, &MaintenanceWidget::OnUpdateDropboxCfg);
}

bool DeviceSetDlg::AllPagesFilled() const {
    return m_statusWidget && m_statusWidget->IsLoaded() && m_videoSetWidget->IsLoaded() &&
           m_alarmSetWidget->IsLoaded() && m_detectSetWidget->IsLoaded() &&
           (!m_wifiSetWidget || m_wifiSetWidget->IsLoaded()) && m_netSetWidget->IsLoaded();
}

void DeviceSetDlg::OnTestEmailArg() {
    Post(IoTestEmailReq, nullptr, 0, "mail test");
}

void DeviceSetDlg::OnSetEmailArg(const SMsgAVIoctrlSetEmailArgReq* record) {
    if (!record || !m_linkvane)
        return;
    const auto* cache = m_linkvane->GetEmailArg(m_uid);
    if (!cache)
        APP_ASSERTED();
    const Outcome outcome = m_applier.EmailArg(*record, CopiedCache(m_linkvane, m_uid, cache));
    if (outcome == Outcome::Sent)
        m_linkvane->SetEmailArg(m_uid, record);
    else if (outcome == Outcome::Failed)
        QMessageBox::information(this, tr("Information"),
                                 tr("The settings could not be sent to the camera. Please check that it is online "
                                    "and try again."));
}

void DeviceSetDlg::OnSearchWifiList() {
    Post(IoListWifiApReq, nullptr, 0, "Wi-Fi search");
}

void DeviceSetDlg::OnFormatDeviceSDCard() {
    Post(IoFormatStorageReq, nullptr, 0, "SD card format");
}

void DeviceSetDlg::OnDeviceTimeSet(const SMsgAVIoctrlSetNtpConfigReq* record) {
    if (record)
        m_applier.Send(IoSetNtpReq, *record, "time setting");
}

void DeviceSetDlg::ApplyVideo(QStringList& failed) {
    if (!m_videoSetWidget || !m_videoSetWidget->IsLoaded())
        return;
    bool sent = true;
    const SMsgAVIoctrlSetVideoDisplayReq display = m_videoSetWidget->GetVideoDisplay();
    if (m_applier.Send(IoSetVideoDisplayReq, display, "video display settings") == Outcome::Sent)
        m_linkvane->SetVideoDisplay(m_uid, &display);
    else
        sent = false;
    if (const auto dateFormat = m_videoSetWidget->GetDateFormat()) {
        SMsgAVIoctrlSetTimeModeConfigReq timeMode{};
        timeMode.date_format = *dateFormat;
        if (m_applier.Send(IoSetTimeModeReq, timeMode, "date format") != Outcome::Sent)
            sent = false;
    }
    if (const auto mode = m_videoSetWidget->GetChangedVideoMode()) {
        if (m_applier.Send(IoSetVideoModeReq, *mode, "video mode") == Outcome::Sent)
            m_videoSetWidget->CommitVideoMode(*mode);
        else
            sent = false;
    }
    if (const auto environment = m_videoSetWidget->GetChangedEnvironment()) {
        if (m_applier.Send(IoSetEnvironmentReq, *environment, "environment mode") == Outcome::Sent)
            m_videoSetWidget->CommitEnvironment(*environment);
        else
            sent = false;
    }
    if (!sent)
        failed << tr("Video setup");
}

void DeviceSetDlg::ApplyAlarm(QStringList& failed) {
    if (!m_alarmSetWidget || !m_alarmSetWidget->IsLoaded())
        return;
    if (const auto alarm = m_alarmSetWidget->GetAlarmArg()) {
        if (m_applier.Send(IoSetAlarmArgReq, *alarm, "alarm settings") == Outcome::Sent)
            m_alarmSetWidget->Commit(*alarm);
        else
            failed << tr("Alarm setup");
    }
}

void DeviceSetDlg::ApplyMotionArea(QStringList& failed) {
    if (!m_detectSetWidget || !m_detectSetWidget->IsLoaded())
        return;
    const SMsgAVIoctrlSetMotionAreaReq area = m_detectSetWidget->GetMotionArea();
    const auto* cache = m_linkvane->GetMotionArea(m_uid);
    if (!cache)
        APP_ASSERTED();
    const Outcome outcome = m_applier.MotionArea(area, CopiedCache(m_linkvane, m_uid, cache));
    if (outcome == Outcome::Sent)
        m_linkvane->SetMotionArea(m_uid, &area);
    else if (outcome == Outcome::Failed)
        failed << tr("Detect setup");
}

void DeviceSetDlg::ApplySchedules(QStringList& failed) {
    // Rebuilding a camera's record from the editor is not always an identity, so a schedule goes
    // out only when the user edited its tab.
    ScheduleSetWidget* localTab = m_scheduleWidget->LocalTab();
    if (localTab->IsEdited()) {
        const SMsgAVIoctrlRecordSchedule local = localTab->GetSchedule();
        const auto cached = CopiedCache(m_linkvane, m_uid, m_linkvane->GetLocalSchedule(m_uid));
        if (!cached || !devset::SameSchedule(local, *cached)) {
            const QString path = SettingsPaths::LocalSchedulePath(m_uid);
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) &&
                file.write(reinterpret_cast<const char*>(&local), sizeof(local)) == static_cast<qint64>(sizeof(local)) &&
                file.commit()) {
                m_linkvane->SetLocalSchedule(m_uid, &local);
                localTab->ClearEdited();
            } else {
                g_appLog.Error("The local schedule of camera %s could not be written to %s: %s", qUtf8Printable(m_uid),
                               qUtf8Printable(path), qUtf8Printable(file.errorString()));
                failed << QCoreApplication::translate("ScheduleWidget", "Local schedule");
            }
        } else {
            localTab->ClearEdited();
        }
    }
    ScheduleSetWidget* remoteTab = m_scheduleWidget->RemoteTab();
    if (remoteTab->IsEdited()) {
        const SMsgAVIoctrlRecordSchedule remote = remoteTab->GetSchedule();
        const auto cached = CopiedCache(m_linkvane, m_uid, m_linkvane->GetRemoteSchedule(m_uid));
        const Outcome outcome = m_applier.RemoteSchedule(remote, cached);
        if (outcome == Outcome::Failed) {
            failed << QCoreApplication::translate("ScheduleWidget", "Remote schedule");
        } else {
            if (outcome == Outcome::Sent)
                m_linkvane->SetRemoteSchedule(m_uid, &remote);
            remoteTab->ClearEdited();
        }
    }
}

void DeviceSetDlg::ApplyWifi(QStringList& failed) {
    if (!m_wifiSetWidget || !m_wifiSetWidget->IsLoaded())
        return;
    const SMsgAVIoctrlSetWifiReq wifi = m_wifiSetWidget->GetWifiSet();
    const auto* cache = m_linkvane->GetWifiSet(m_uid);
    if (!cache)
        APP_ASSERTED();
    const Outcome outcome = m_applier.Wifi(wifi, CopiedCache(m_linkvane, m_uid, cache));
    if (outcome == Outcome::Sent)
        m_linkvane->SetWifiSet(m_uid, &wifi);
    else if (outcome == Outcome::Failed)
        failed << tr("WIFI setup");
}

void DeviceSetDlg::ApplyNet(QStringList& failed, QStringList& invalid) {
    if (!m_netSetWidget || !m_netSetWidget->IsLoaded())
        return;
    const NetSetWidget::Yield yield = m_netSetWidget->GetNetConfig();
    if (yield.kind == NetSetWidget::Yield::Invalid) {
        invalid << yield.invalidField;
        return;
    }
    if (yield.kind != NetSetWidget::Yield::Changed)
        return;
    if (m_applier.Send(IoSetNetReq, yield.record, "network settings") == Outcome::Sent)
        m_netSetWidget->Commit(yield.record);
    else
        failed << tr("Net setup");
}

bool DeviceSetDlg::OnApply() {
    if (!m_linkvane)
        return false;
    QStringList failed;
    QStringList invalid;
    ApplyVideo(failed);
    ApplyAlarm(failed);
    ApplyMotionArea(failed);
    ApplySchedules(failed);
    QStringList refused;
    ApplyPassword(failed, refused);
    ApplyWifi(failed);
    ApplyNet(failed, invalid);
    if (failed.isEmpty() && invalid.isEmpty() && refused.isEmpty())
        return true;
    failed.removeDuplicates();
    QStringList lines;
    if (!failed.isEmpty())
        lines << tr("The settings could not be sent to the camera. Please check that it is online and try again. (%1)")
                     .arg(failed.join(QStringLiteral(", ")));
    for (const QString& field : invalid)
        lines << tr("%1 is not a valid address; the network settings were not sent.").arg(field);
    lines << refused;
    QMessageBox::information(this, tr("Information"), lines.join(QLatin1Char('\n')));
    return false;
}

void DeviceSetDlg::OnSubmit() {
    QPointer<DeviceSetDlg> self(this);
    const bool applied = OnApply();
    if (self && applied)
        accept();
}

void DeviceSetDlg::ApplyPassword(QStringList& failed, QStringList& lines) {
    if (!m_maintenanceWidget)
        return;
    const MaintenanceWidget::PasswordChange change = m_maintenanceWidget->GetPasswordChange();
    if (change.kind == MaintenanceWidget::PasswordChange::Invalid) {
        // The camera stores Latin-1: anything else would set a password nobody typed.
        lines << tr("The new camera password may only contain Latin letters, digits and Western European "
                    "characters; the password was not changed.");
        return;
    }
    if (change.kind != MaintenanceWidget::PasswordChange::Change)
        return;
    if (m_applier.Send(IoSetPasswdReq, change.record, "password change") != Outcome::Sent) {
        failed << tr("Maintenance");
        return;
    }
    m_maintenanceWidget->ResetPasswordFields();
    // The session and the device list take the new password once the camera accepted it.
    CameraPasswordChange::Expect(m_linkvane->GetSession(m_uid), records::Latin1Text(change.record.newpasswd));
}

QString DeviceSetDlg::SendFailureText() {
    return tr("The settings could not be sent to the camera. Please check that it is online and try again.");
}

void DeviceSetDlg::ShowSendFailure() {
    QMessageBox::information(this, tr("Information"), SendFailureText());
}

void DeviceSetDlg::OnFactorySettings() {
    if (!Post(IoFactoryResetReq, nullptr, 0, "factory reset"))
        ShowSendFailure();
}

void DeviceSetDlg::OnRebootSystem() {
    if (!Post(IoRebootReq, nullptr, 0, "reboot"))
        ShowSendFailure();
}

void DeviceSetDlg::OnUpgradeFirmware(const QString& path) {
    if ((m_upload && m_upload->Running()) || m_firmwareReading) {
        g_appLog.Warn("Firmware upload to camera %s asked for while one runs; ignored.", qUtf8Printable(m_uid));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        g_appLog.Warn("Firmware file %s could not be opened: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        QMessageBox::information(this, tr("Information"), tr("Error opening upgrade file, %1.").arg(file.errorString()));
        return;
    }
    const qint64 size = file.size();
    file.close();
    const devset::ImageRefusal refusal = devset::RefuseImageSize(size);
    if (refusal != devset::ImageRefusal::None) {
        g_appLog.Warn("Firmware file %s of %lld bytes refused.", qUtf8Printable(path), static_cast<long long>(size));
        QMessageBox::information(this, tr("Information"),
                                 refusal == devset::ImageRefusal::Empty
                                     ? QCoreApplication::translate("MaintenanceWidget", "The upgrade file is empty.")
                                     : QCoreApplication::translate("MaintenanceWidget",
                                                                   "The upgrade file is larger than the camera can "
                                                                   "take (%1 bytes at most).")
                                           .arg(records::kMaxUpgradeImageBytes));
        return;
    }
    // The whole file is read before the first chunk leaves, so what the camera gets is one
    // consistent image. Up to 32 MB: read on a pool thread while the progress already shows.
    m_maintenanceWidget->StartUpgradeProgress(devset::UpgradeSteps(size));
    m_firmwareReading = true;
    const quint64 read = ++m_firmwareRead;
    QPointer<DeviceSetDlg> self(this);
    QThreadPool::globalInstance()->start([self, path, size, read] {
        FirmwareImage image = ReadFirmwareImage(path, size);
        QMetaObject::invokeMethod(qApp, [self, path, read, image = std::move(image)]() mutable {
            if (self)
                self->OnFirmwareRead(read, path, std::move(image));
        });
    });
}

void DeviceSetDlg::OnFirmwareRead(quint64 read, const QString& path, FirmwareImage image) {
    if (read != m_firmwareRead || !m_firmwareReading)
        return; // cancelled while it was read
    m_firmwareReading = false;
    if (!image.error.isEmpty()) {
        g_appLog.Warn("Firmware file %s could not be read: %s", qUtf8Printable(path), qUtf8Printable(image.error));
        m_maintenanceWidget->StopUpgradeProgress();
        QMessageBox::information(this, tr("Information"), tr("Error opening upgrade file, %1.").arg(image.error));
        return;
    }
    delete m_upload;
    m_upload = new FirmwareUpload(m_linkvane, m_uid, std::move(image.bytes), this);
    connect(m_upload, &FirmwareUpload::Failed, this, &DeviceSetDlg::OnUploadInterrupted);
    m_upload->Start();
}

void DeviceSetDlg::OnCancelUpgrade() {
    if (m_firmwareReading) {
        // Nothing has left yet: the image being read is dropped when it arrives.
        m_firmwareReading = false;
        g_appLog.Info("Firmware upload to camera %s cancelled before it started.", qUtf8Printable(m_uid));
        return;
    }
    if (!m_upload)
        return;
    if (m_upload->Cancel()) {
        // What was on its way still arrives; the count is told once the camera has confirmed it.
        // A cancel after the last chunk was handed over takes nothing back: the camera may then
        // take the whole file after all, and installs it.
        connect(
            m_upload, &FirmwareUpload::Settled, this,
            [this, upload = m_upload] {
                if (!upload)
                    return;
                if (upload->ChunksTaken() >= upload->ChunkCount()) {
                    TellCameraHasWholeFile();
                    return;
                }
                const devset::UploadKilobytes kb = devset::TakenKilobytes(upload->ImageSize(), upload->ChunksTaken());
                QMessageBox::information(this, tr("Information"),
                                         tr("The upload was cancelled after the camera had taken %1 of %2 KB of the "
                                            "file; the rest was not sent.")
                                             .arg(LocaleNumber::Of(kb.taken), LocaleNumber::Of(kb.total)));
            },
            Qt::SingleShotConnection);
        return;
    }
    TellCameraHasWholeFile();
}

void DeviceSetDlg::TellCameraHasWholeFile() {
    QMessageBox::information(this, tr("Information"),
                             tr("The camera already has the whole file; it installs it and restarts."));
}

void DeviceSetDlg::OnUploadInterrupted() {
    m_maintenanceWidget->StopUpgradeProgress();
    QPointer<FirmwareUpload> upload = m_upload;
    if (!upload)
        return;
    // Chunks sent into the session that ended are counted as unconfirmed until the sender has
    // noticed the end; only then is the count of what the camera took final. The file itself
    // was fine, so the camera's "check the file" message would send the person the wrong way.
    connect(
        upload, &FirmwareUpload::Settled, this,
        [this, upload] {
            if (!upload)
                return;
            if (upload->ChunksPosted() == 0) {
                notice::Inform(this, tr("Information"),
                               tr("The camera is not connected, so nothing of the file was sent. Upgrade again "
                                  "once the camera is back."));
                return;
            }
            const devset::UploadKilobytes kb = devset::TakenKilobytes(upload->ImageSize(), upload->ChunksTaken());
            notice::Inform(this, tr("Information"),
                           tr("The connection to the camera was lost during the upload. The camera had confirmed "
                              "%1 of %2 KB of the file; upgrade again once the camera is back.")
                               .arg(LocaleNumber::Of(kb.taken), LocaleNumber::Of(kb.total)));
        },
        Qt::SingleShotConnection);
}

void DeviceSetDlg::RestoreDropboxState() {
    SMsgAVIoctrlGetDropboxConfigResp record{};
    SessionThread* session = m_linkvane ? m_linkvane->GetSession(m_uid) : nullptr;
    if (session)
        m_linkvane->CopyCache(m_uid, &session->Caches().dropbox, &record);
    m_maintenanceWidget->ShowDropboxState(record);
}

DropboxLink::Config DeviceSetDlg::DropboxConfig() const {
    const DeploymentSettings deployment = g_initManagement ? g_initManagement->GetDeployment() : DeploymentSettings{};
    DropboxLink::Config config;
    config.apiBase = deployment.dropboxApiBase.isEmpty() ? QStringLiteral("https://") + deployment.dropboxApiHost
                                                         : deployment.dropboxApiBase;
    config.authoriseBase = deployment.dropboxAuthoriseBase;
    config.appKey = deployment.dropboxAppKey;
    config.appSecret = deployment.dropboxAppSecret;
    return config;
}

void DeviceSetDlg::OnBindingDropbox(bool link) {
    if (m_dropboxLink) {
        RestoreDropboxState();
        return;
    }
    const DropboxLink::Config config = DropboxConfig();
    switch (DropboxLink::Check(config)) {
    case DropboxLink::ConfigProblem::NotConfigured:
        // Without an application key and secret no provider can be asked: say so and contact nobody.
        g_appLog.Warn("Cloud storage %s for camera %s refused: no application key is configured.",
                      link ? "link" : "unlink", qUtf8Printable(m_uid));
        QMessageBox::information(this, tr("Information"), tr("Cloud storage is not configured for this program."));
        RestoreDropboxState();
        return;
    case DropboxLink::ConfigProblem::Insecure:
        // The signature carries the application secret as it is: never over plain http to another host.
        g_appLog.Warn("Cloud storage %s for camera %s refused: the provider %s is not reached over https.",
                      link ? "link" : "unlink", qUtf8Printable(m_uid), qUtf8Printable(config.apiBase));
        QMessageBox::information(this, tr("Information"),
                                 tr("The cloud storage provider must be reached over https; nothing was sent."));
        RestoreDropboxState();
        return;
    case DropboxLink::ConfigProblem::None:
        break;
    }
    if (!link) {
        SMsgAVIoctrlGetDropboxConfigResp record{};
        record.linked = 0;
        records::SetLatin1Text(record.appkey, config.appKey);
        records::SetLatin1Text(record.appsecret, config.appSecret);
        if (Post(IoDropboxConfig, &record, sizeof(record), "cloud storage unlink")) {
            m_maintenanceWidget->ShowDropboxState(record);
        } else {
            ShowSendFailure();
            RestoreDropboxState();
        }
        return;
    }
    m_dropboxLink = new DropboxLink(config, this);
    if (m_dropboxTimeoutMs > 0)
        m_dropboxLink->SetTimeout(m_dropboxTimeoutMs);
    m_maintenanceWidget->SetDropboxBusy(true);
    auto finish = [this] {
        if (m_dropboxLink)
            m_dropboxLink->deleteLater();
        m_dropboxLink = nullptr;
        m_maintenanceWidget->SetDropboxBusy(false);
    };
    connect(m_dropboxLink, &DropboxLink::Failed, this, [this, finish](const QString& reason) {
        g_appLog.Warn("Cloud storage link for camera %s failed: %s", qUtf8Printable(m_uid), qUtf8Printable(reason));
        finish();
        RestoreDropboxState();
        notice::Inform(this, tr("Information"), tr("Authorization failed."));
    });
    connect(m_dropboxLink, &DropboxLink::NeedsAuthorisation, this, [this, finish](const QUrl& page) {
        QString text = tr("After successfully connecting, click ok.");
        if (!QDesktopServices::openUrl(page))
            text += QStringLiteral("\n\n") + page.toString();
        // The link waits for the answer; the box is a child of this window and goes with it.
        notice::Ask(this, tr("Information"), text, QMessageBox::Yes | QMessageBox::Cancel,
                    [this, finish](QMessageBox::StandardButton answer) {
                        if (!m_dropboxLink)
                            return;
                        if (answer == QMessageBox::Yes) {
                            m_dropboxLink->ContinueAfterAuthorisation();
                            return;
                        }
                        m_dropboxLink->Abort();
                        finish();
                        RestoreDropboxState();
                    });
    });
    connect(m_dropboxLink, &DropboxLink::Linked, this, [this, finish](const SMsgAVIoctrlGetDropboxConfigResp& record) {
        finish();
        if (Post(IoDropboxConfig, &record, sizeof(record), "cloud storage link")) {
            g_appLog.Info("Camera %s linked to cloud storage.", qUtf8Printable(m_uid));
            m_maintenanceWidget->ShowDropboxState(record);
        } else {
            RestoreDropboxState();
            notice::Inform(this, tr("Information"), SendFailureText());
        }
    });
    m_dropboxLink->Start();
}
