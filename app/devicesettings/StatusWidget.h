#pragma once

// The "Device status" page: what the camera is, its SD card with a Format button, and the
// camera's clock, which runs on screen from the last reply; "Setup" opens the time dialog.

#include "records/Records.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class TimeSetDlg;

class StatusWidget : public QWidget {
    Q_OBJECT
public:
    StatusWidget(const QString& displayName, QWidget* parent = nullptr);

    void SetSDCardShown(bool shown);
    // Both the device information and the camera's clock have arrived.
    bool IsLoaded() const { return m_infoReceived && m_ntpReceived; }
    TimeSetDlg* TimeDialog() const { return m_timeSetDlg; }

signals:
    void FormatDeviceSDCard();
    void DeviceTimeSet(const SMsgAVIoctrlSetNtpConfigReq* record);

public slots:
    void OnUpdateDeviceInfo(QString uid, const SMsgAVIoctrlGetCompanyConfigResp* info);
    void OnUpdateNtpConfig(QString uid, const SMsgAVIoctrlGetNtpConfigResp* ntp);
    void OnClickedTimeSet();
    void OnClickedFormatSDCard();
    void OnFormatExtStorageResp(QString uid, int result);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void SyncClock(const QDateTime& cameraTime);
    void ShowClock();

    QLabel* m_name = nullptr;
    QLabel* m_uid = nullptr;
    QLabel* m_model = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_vendor = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_sdCard = nullptr;
    QList<QWidget*> m_sdCardRow;
    QPushButton* m_timeSetButton = nullptr;
    QPushButton* m_formatButton = nullptr;
    TimeSetDlg* m_timeSetDlg = nullptr; // a child: lives as long as the page
    bool m_infoReceived = false;
    bool m_ntpReceived = false;
    int m_timerId = 0;
    QElapsedTimer m_sinceSync;
    QDateTime m_cameraTimeAtSync;
};
