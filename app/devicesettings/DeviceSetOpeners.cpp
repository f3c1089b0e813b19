// How other windows open the device settings window and the stand-alone Wi-Fi dialog.

#include "AppLog.h"
#include "DeviceSetDlg.h"
#include "FrameThread.h"
#include "InitManagement.h"
#include "Linkvane.h"
#include "Openers.h"
#include "SessionThread.h"
#include "SettingsRules.h"
#include "WifiSetDlg.h"

#include <QPointer>

namespace devset {

void OpenDeviceSet(QWidget* parent, const CameraUid& camera) {
    const QString& uid = camera.text();
    Linkvane* linkvane = g_initManagement ? g_initManagement->GetLinkvane() : nullptr;
    if (!linkvane || !linkvane->GetSession(uid)) {
        APP_ASSERTED();
        return;
    }
    if (!linkvane->IsConnected(uid)) {
        g_appLog.Info("Camera %s is not connected; its settings are not opened.", qUtf8Printable(uid));
        return;
    }
    // The title names the camera as the device list does; the UID when the list does not know it.
    const QString name = CameraName(camera);
    QPointer<DeviceSetDlg> window = new DeviceSetDlg(linkvane, name.isEmpty() ? uid : name, camera, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->InitWindow();
    if (FrameThread* frames = linkvane->GetFrame(uid))
        QObject::connect(frames, &FrameThread::RecvPicture, window.data(), &DeviceSetDlg::RecvPicture);
    window->exec();
    if (window && !window->isVisible())
        window->deleteLater();
}

bool RunWifiSetup(QWidget* parent, const CameraUid& camera) {
    const QString& uid = camera.text();
    Linkvane* linkvane = g_initManagement ? g_initManagement->GetLinkvane() : nullptr;
    SessionThread* session = linkvane ? linkvane->GetSession(uid) : nullptr;
    if (!session) {
        APP_ASSERTED();
        return false;
    }
    WifiSetDlg dialog(camera, parent);
    dialog.InitWindow();
    QObject::connect(&dialog, &WifiSetDlg::SearchWifiList, &dialog, [linkvane](const QString& camera) {
        if (!linkvane->PostIOCtrl(camera, IoListWifiApReq, nullptr, 0))
            g_appLog.Warn("Camera %s did not take the Wi-Fi search.", qUtf8Printable(camera));
    });
    QObject::connect(session, &SessionThread::UpdateWifiSet, &dialog, &WifiSetDlg::OnUpdateWifiSet);
    QObject::connect(session, &SessionThread::UpdateWifiList, &dialog, &WifiSetDlg::OnUpdateWifiList);
    linkvane->PostIOCtrl(uid, IoGetWifiReq, nullptr, 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The session may have gone while the dialog ran.
    if (!linkvane->GetSession(uid))
        return false;
    const SMsgAVIoctrlSetWifiReq record = dialog.GetWifiSet();
    if (record.ssid[0] == 0)
        return true;
    SMsgAVIoctrlGetWifiResp cached{};
    const auto* cache = linkvane->GetWifiSet(uid);
    if (cache && linkvane->CopyCache(uid, cache, &cached) && SameWifiSet(record, cached))
        return true;
    if (linkvane->PostIOCtrl(uid, IoSetWifiReq, reinterpret_cast<const char*>(&record), sizeof(record)))
        linkvane->SetWifiSet(uid, &record);
    else
        g_appLog.Warn("Camera %s did not take the Wi-Fi settings.", qUtf8Printable(uid));
    return true;
}

} // namespace devset
