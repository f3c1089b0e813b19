#include "WireOpeners.h"

#include "LiveViewOpener.h"
#include "Openers.h"

#include "DeviceSetDlg.h"

// Each subsystem wires its own windows here, one block each.
void WireOpeners() {
    [[maybe_unused]] Openers& openers = GetOpeners();

    // Live view: the one video session window.
    openers.openCamera = liveview::OpenCameraInLiveView;
    openers.closeCamera = liveview::CloseCameraInLiveView;

    // Device settings.
    openers.openDeviceSet = &devset::OpenDeviceSet;
    openers.runWifiSetup = &devset::RunWifiSetup;
}
