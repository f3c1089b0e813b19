#include "WireOpeners.h"

#include "Openers.h"

#include "DeviceSetDlg.h"

// Each subsystem wires its own windows here, one block each.
void WireOpeners() {
    [[maybe_unused]] Openers& openers = GetOpeners();

    // Device settings.
    openers.openDeviceSet = &devset::OpenDeviceSet;
    openers.runWifiSetup = &devset::RunWifiSetup;
}
