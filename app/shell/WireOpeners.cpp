#include "WireOpeners.h"

#include "DeviceSetDlg.h"
#include "FileBrowseDlg.h"
#include "InitManagement.h"
#include "LiveViewOpener.h"
#include "Openers.h"
#include "SystemSetDlg.h"

// Each subsystem wires its own windows here, one block each.
void WireOpeners() {
    [[maybe_unused]] Openers& openers = GetOpeners();

    // Live view: the one video session window.
    openers.openCamera = liveview::OpenCameraInLiveView;
    openers.closeCamera = liveview::CloseCameraInLiveView;

    // Device settings.
    openers.openDeviceSet = &devset::OpenDeviceSet;
    openers.runWifiSetup = &devset::RunWifiSetup;

    // Recordings browser.
    openers.openFileBrowse = [](QWidget* parent, const QList<QPair<QString, QString>>& cameras) {
        FileBrowseDlg::Open(parent, cameras);
    };

    // System settings.
    openers.openSystemSet = [](QWidget* parent) {
        SystemSetDlg::Run(g_initManagement ? g_initManagement->GetAccountThread() : nullptr, parent);
    };
}
