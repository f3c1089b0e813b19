#include "WireOpeners.h"

#include "AppLog.h"
#include "DeviceListDlg.h"
#include "DeviceSetDlg.h"
#include "DeviceWidget.h"
#include "FileBrowseDlg.h"
#include "InitManagement.h"
#include "LiveViewOpener.h"
#include "Openers.h"
#include "RecordModeDlg.h"
#include "SystemSetDlg.h"

#include <memory>

// Each subsystem wires its own windows here, one block each.
void WireOpeners() {
    [[maybe_unused]] Openers& openers = GetOpeners();

    // Live view: the one video session window.
    openers.openCamera = liveview::OpenCameraInLiveView;
    openers.closeCamera = liveview::CloseCameraInLiveView;
    openers.isCameraOpen = liveview::IsCameraShownInLiveView;
    openers.restoreLastLayout = liveview::RestoreLastLayout;
    openers.cameraPicture = liveview::CameraPictureInLiveView;

    // Device list: the names and passwords it holds.
    openers.cameraName = [](const CameraUid& uid) {
        auto* list = qobject_cast<DeviceListDlg*>(g_initManagement ? g_initManagement->GetMainWindow() : nullptr);
        const DeviceWidget* item = list ? list->ItemOf(uid) : nullptr;
        return item ? item->GetName() : QString();
    };
    openers.storeCameraPassword = [](const CameraUid& uid, const CameraPassword& password) {
        auto* list = qobject_cast<DeviceListDlg*>(g_initManagement ? g_initManagement->GetMainWindow() : nullptr);
        if (list)
            list->StoreCameraPassword(uid, password);
        else
            g_appLog.Warn("No device list keeps the new password of camera %s.", qUtf8Printable(uid.text()));
    };

    // Device settings.
    openers.openDeviceSet = &devset::OpenDeviceSet;
    openers.runWifiSetup = &devset::RunWifiSetup;
    openers.chooseRecordMode = [](QWidget* parent, const CameraUid&) {
        // The caller owns the dialog; it is gone before the choice is used.
        auto dialog = std::make_unique<RecordModeDlg>(parent);
        dialog->InitWindow();
        return dialog->exec() == QDialog::Accepted ? dialog->GetMode() : -1;
    };

    // Recordings browser.
    openers.openFileBrowse = [](QWidget* parent, const CameraList& cameras) {
        FileBrowseDlg::Open(parent, cameras);
    };

    // System settings.
    openers.openSystemSet = [](QWidget* parent) {
        SystemSetDlg::Run(g_initManagement ? g_initManagement->GetAccountThread() : nullptr, parent);
    };
}
