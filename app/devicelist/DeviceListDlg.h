#pragma once

// The main window: a row for each camera of the roster (which keeps the list in step with the
// account client's and registers the sessions) with its connection state; the schedule-recording timer
// over the cameras' local schedules; the alarm count; and the start of every other window (live
// view, recordings browser, system settings and Wi-Fi set-up through the openers of the shell;
// add, search and alarm windows of this subsystem).
//
// Rows are keyed by the exact UID. Child windows on the window base are made to delete themselves
// when closed and are held in QPointers; the program ends only through the confirmed exit, which
// stops the schedule recordings first.

#include "AccountThread.h"
#include "CameraPassword.h"
#include "CameraRoster.h"
#include "CameraUid.h"
#include "DeviceAttribute.h"
#include "ScheduleRecorder.h"
#include "WindowBase.h"

#include "records/Records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class AddDeviceDlg;
class AlarmCenter;
class AlarmMsgDlg;
class DeviceListWidget;
class DeviceWidget;
class Linkvane;
class QLabel;
class QListWidgetItem;
class QPushButton;
class SearchDeviceDlg;

class AlarmAnnouncer;

class DeviceListDlg : public WindowBase {
    Q_OBJECT
public:
    // Cameras of a list answer beyond the first kSessionBatch have their rows shown at once and
    // their sessions registered afterwards.
    static constexpr int kSessionBatch = CameraRoster::kSessionBatch;

    DeviceListDlg(AccountThread* pAccount, Linkvane* pLinkvane, QWidget* parent = nullptr);
    ~DeviceListDlg() override;

    // The local time the schedule timer uses (tests set their own).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // What a confirmed exit does after the clean-up: end the event loop with 0 (tests record it).
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }
    // Runs the schedule check once now (the timer does it every second).
    void CheckSchedules();

    // What tests and the start-up manager look at.
    DeviceListWidget* ListView() const { return m_pDeviceList; }
    DeviceWidget* ItemOf(const CameraUid& uid) const;
    int RowOf(const CameraUid& uid) const;
    QPushButton* AlarmCountButton() const { return m_pAlarmNumBtn; }
    QPushButton* AlarmButton() const { return m_pAlarmMsgBtn; }
    QPushButton* RefreshButton() const { return m_pRefreshBtn; }
    AlarmMsgDlg* AlarmWindow() const;
    SearchDeviceDlg* SearchWindow() const;
    QSystemTrayIcon* TrayIcon() const { return m_pTrayIcon; }
    bool IsFlashing() const { return m_flashTimerId != -1; }
    // The refusal text for a camera the list cannot take (duplicate name or UID), else empty.
    QString DuplicateRefusal(const DeviceAttribute& device, bool bModify) const;
    // Keeps a password the camera has accepted: the row, the session's next login, and the
    // user's list (device_list.ini in local mode, the account server otherwise).
    void StoreCameraPassword(const CameraUid& uid, const CameraPassword& password);
    const CameraRoster& Roster() const { return *m_roster; }

public slots:
    void OnActivateWindow();
    // Into the notification area when there is one.
    void OnMinimizedWindow() override;
    void OnOpenDevice(QModelIndex index);
    void OnModifyDevice(QModelIndex index);
    void OnDeleteDevice(QModelIndex index);
    void OnClickedSystemSet();
    void OnClickedAddDevice();
    void OnClickedSearchDev();
    void OnClickedFileBrowse();
    void OnClickedRefresh();
    void OnSearchWifiList(QString strUID);
    void OnSystemTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void OnSearchDevice();
    void OnDestroyedDlg(QObject* obj);
    void OnOpenAlarmMsg();
    void OnUpdateEventReport(QString strUID, SMsgAVIoctrlEvent event);
    // Shows that `count` new alarms came: the count button and its flashing.
    void AnnounceAlarms(int count);
    void OnUpdateDevice(DeviceAttribute device);
    void OnAddDevice(DeviceAttribute device, bool bCfgWifi);
    // A new RTSP camera from the add dialog: kept in the local list and started.
    void OnAddRtspCamera(RtspCameraList::Entry entry);
    void OnModifyDevice(DeviceAttribute device, bool bCfgWifi);
    void OnUpdateDeviceList(const DeviceAttribute* pDeviceList, int number);
    void OnDeviceDeleteResult(int result, AccountThread::RequestId request);
    void OnStatusChanged(QString strUID, int status);

    void reject() override;

protected:
    void InitWidgets() override;
    void InitData() override;
    void timerEvent(QTimerEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RestoreLayoutWhenSettled();
    void OnSilenceDevice(QModelIndex index, bool silenced);
    DeviceWidget* AddRow(const CameraUid& uid);
    DeviceWidget* ItemAt(const QModelIndex& index) const;
    QList<DeviceWidget*> ItemsInListOrder() const;
    // The add dialog (no item) or the modify dialog of the item's camera.
    void OpenDeviceDialog(const DeviceWidget* item);
    // A camera from the add, modify or search dialog: checked against the list again, then kept.
    void ApplyDialogDevice(const DeviceAttribute& device, bool bCfgWifi, bool bModify);
    // What the roster announces, shown in the rows.
    void OnCameraAdded(const CameraUid& uid);
    void OnSessionStarted(const CameraUid& uid);
    void OnSessionFailed(const CameraUid& uid);
    void OnCameraChanged(const CameraUid& uid);
    void OnPasswordNotStored(const CameraUid& uid, CameraRoster::StoreFailure where);
    void ConnectSession(const CameraUid& uid);
    void LoadLocalSchedule(const CameraUid& uid);
    void SetupWifi(const CameraUid& uid);
    void RemoveRow(const CameraUid& uid);
    void StopScheduleRecordOf(const CameraUid& uid);
    void Teardown();
    void Inform(const QString& text);
    // The same for slots that receive replies: the box does not hold the slot.
    void Notify(const QString& text);
    void CreateAlarmWindow();
    AlarmCenter* Alarms() const;
    bool IsCameraOpen(const CameraUid& uid) const;
    QString UserName() const;
    bool IsLocalMode() const;

    std::unique_ptr<QSettings> m_pDeviceSettings; // device_list.ini of the user
    AccountThread* m_pAccount = nullptr;          // not owned
    Linkvane* m_pLinkvane = nullptr;              // not owned
    DeviceListWidget* m_pDeviceList = nullptr;
    QPointer<SearchDeviceDlg> m_pSearchDlg;
    QPointer<AlarmMsgDlg> m_pAlarmMsgDlg;
    QSystemTrayIcon* m_pTrayIcon = nullptr; // null without a notification area
    QLabel* m_pAccountName = nullptr;
    QPushButton* m_pAlarmNumBtn = nullptr;
    QPushButton* m_pAlarmMsgBtn = nullptr;
    QPushButton* m_pRefreshBtn = nullptr;
    int m_flashTimerId = -1;
    int m_scheduleTimerId = -1;
    // The cameras whose delete awaits its result, by request.
    QHash<AccountThread::RequestId, CameraUid> m_deleting;
    bool m_tornDown = false;
    // The live view's last layout is restored once per run, when the first list answer's cameras
    // all have their sessions (a camera still waiting would count as gone).
    bool m_listArrived = false;
    AlarmAnnouncer* m_announcer = nullptr;
    bool m_layoutRestored = false;
    std::function<QDateTime()> m_clock;
    std::function<void()> m_quit;
    ScheduleRecorder m_scheduleRecorder;
    // The row of each UID, the one place a camera's row is found: a list answer of hundreds of
    // cameras looks each one up.
    struct Row {
        QListWidgetItem* listItem = nullptr;
        DeviceWidget* widget = nullptr;
    };
    QHash<CameraUid, Row> m_items;
    // New alarms since the event list was last opened.
    int m_alarmCount = 0;
    // Rows of a list answer made before their widgets: a list view lays out all its rows again
    // for each widget put into a row that was added since the last layout.
    QHash<CameraUid, QListWidgetItem*> m_preparedRows;
    // The cameras, their sessions and where their passwords are kept; a child of this window.
    CameraRoster* m_roster = nullptr;
};
