#pragma once

// The settings window of one connected camera: a list of pages on the left, the page on the
// right. The window owns the conversation with the camera: it asks for every setting when it
// opens, sends what changed on Apply or OK, and carries out the pages' immediate actions. Replies
// go straight from the camera's session thread to the pages.

#include "CameraUid.h"
#include "DropboxLink.h"
#include "FirmwareUpload.h"
#include "SettingsApplier.h"
#include "WindowBase.h"
#include "records/Records.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

#include <memory>

class AlarmSetWidget;
class DetectSetWidget;

class Linkvane;
class MaintenanceWidget;
class NetSetWidget;
class QListWidget;
class QSettings;
class QStackedWidget;
class ScheduleWidget;
class StatusWidget;
class VideoSetWidget;
class WifiSetWidget;

class DeviceSetDlg : public WindowBase {
    Q_OBJECT
public:
    // The camera is asked for its settings when the window builds its pages (InitWindow).
    DeviceSetDlg(Linkvane* linkvane, const QString& displayName, const CameraUid& uid, QWidget* parent = nullptr);
    ~DeviceSetDlg() override;

    // The page list and the pages, for the opener's and the tests' eyes.
    QListWidget* PageList() const { return m_pageList; }
    QStackedWidget* PageStack() const { return m_pageStack; }
    StatusWidget* StatusPage() const { return m_statusWidget; }
    VideoSetWidget* VideoPage() const { return m_videoSetWidget; }
    AlarmSetWidget* AlarmPage() const { return m_alarmSetWidget; }
    DetectSetWidget* DetectPage() const { return m_detectSetWidget; }
    WifiSetWidget* WifiPage() const { return m_wifiSetWidget; }
    NetSetWidget* NetPage() const { return m_netSetWidget; }
    MaintenanceWidget* MaintenancePage() const { return m_maintenanceWidget; }
    ScheduleWidget* Schedules() const { return m_scheduleWidget; }
    // The firmware upload in progress, if any.
    FirmwareUpload* Upload() const { return m_upload; }
    // Each request to the cloud provider waits at most this long (0: the link's own default).
    void SetDropboxTimeout(int ms) { m_dropboxTimeoutMs = ms; }
    // Every page has had the camera's reply it shows.
    bool AllPagesFilled() const;

signals:
    void RecvFrame(const uint8_t* data, int width, int height);
    // The picture the camera's frame thread already makes for the live view's tiles (32-bit,
    // shared, no copy): the opener feeds this one, so that the preview adds no conversion.
    void RecvPicture(const QImage& picture);

public slots:
    void OnTestEmailArg();
    void OnSetEmailArg(const SMsgAVIoctrlSetEmailArgReq* record);
    void OnSearchWifiList();
    void OnFormatDeviceSDCard();
    void OnDeviceTimeSet(const SMsgAVIoctrlSetNtpConfigReq* record);
    void OnUpgradeFirmware(const QString& path);
    void OnCancelUpgrade();
    void OnFactorySettings();
    void OnRebootSystem();
    void OnBindingDropbox(bool link);
    // Sends every changed setting; false (after one message) when something could not be sent,
    // so that OK leaves the window open.
    bool OnApply();
    void OnSubmit();

protected:
    void InitWidgets() override;

private:
    // Queues a command for the camera; false (and a log line) when the camera cannot take it.
    bool Post(uint32_t type, const void* data, std::size_t size, const char* what);
    void AddPage(const QString& text, QWidget* page);
    void ConnectPages();
    void ApplyVideo(QStringList& failed);
    void ApplyAlarm(QStringList& failed);
    void ApplyMotionArea(QStringList& failed);
    void ApplySchedules(QStringList& failed);
    void ApplyPassword(QStringList& failed, QStringList& lines);
    void ApplyWifi(QStringList& failed);
    // For a slot that acts on the person's request; a reply slot opens its box with notice::Inform.
    void ShowSendFailure();
    static QString SendFailureText();
    // The page shows the camera's last known link state again.
    void RestoreDropboxState();
    DropboxLink::Config DropboxConfig() const;
    void ApplyNet(QStringList& failed, QStringList& invalid);
    // The image of OnUpgradeFirmware, read on a pool thread.
    void OnFirmwareRead(quint64 read, const QString& path, FirmwareImage image);
    // The upload stopped before the camera had confirmed the whole image: the progress goes, and
    // once what was on its way is settled the person learns how much the camera took.
    void OnUploadInterrupted();
    void TellCameraHasWholeFile();

    Linkvane* m_linkvane;
    QString m_uid;
    QString m_displayName;
    std::unique_ptr<QSettings> m_settings;
    devset::SettingsApplier m_applier; // every set request of Apply and the pages goes through it

    QListWidget* m_pageList = nullptr;
    QStackedWidget* m_pageStack = nullptr;
    StatusWidget* m_statusWidget = nullptr;
    VideoSetWidget* m_videoSetWidget = nullptr;
    AlarmSetWidget* m_alarmSetWidget = nullptr;
    DetectSetWidget* m_detectSetWidget = nullptr;
    ScheduleWidget* m_scheduleWidget = nullptr;
    WifiSetWidget* m_wifiSetWidget = nullptr;
    NetSetWidget* m_netSetWidget = nullptr;
    MaintenanceWidget* m_maintenanceWidget = nullptr;
    QPointer<FirmwareUpload> m_upload;
    bool m_firmwareReading = false; // an image is being read for an upload
    quint64 m_firmwareRead = 0;     // the latest read; an older one's image is dropped
    QPointer<DropboxLink> m_dropboxLink; // a child: closing the window aborts the link
    int m_dropboxTimeoutMs = 0;
};

namespace devset {
// The opener: the window of a connected camera with its capabilities known, fed by the camera's
// frame thread, run modally.
void OpenDeviceSet(QWidget* parent, const CameraUid& uid);
// The stand-alone Wi-Fi dialog for a camera; true when it was accepted.
bool RunWifiSetup(QWidget* parent, const CameraUid& uid);
} // namespace devset
