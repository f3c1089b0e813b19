#pragma once

// Everything an emulated camera keeps about itself and its settings, in the records' own layout
// so that answers are the stored bytes.

#include "records/Records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace camsim {

struct SettingsState {
    // Hardware identity: kept by a factory reset.
    SMsgAVIoctrlGetCompanyConfigResp company{}; // model, vendor, firmware, SD card sizes
    SMsgAVIoctrlDevModelConfig model{};         // identification and capability bits
    SMsgAVIoctrlGetAttributeResp attribute{};   // mic and speaker follow the capability bits

    // Settings: back to their defaults on a factory reset.
    SMsgAVIoctrlVideoDisplay display{};
    SMsgAVIoctrlVideoQuality quality{};
    SMsgAVIoctrlChannelMode videoMode{};
    SMsgAVIoctrlChannelMode environment{};
    SMsgAVIoctrlChannelMode streamCtrl{};
    SMsgAVIoctrlTimeModeConfig timeMode{};
    // The clock: mode, time zone and the bytes a client sends back unread; the date and time fields
    // are filled from the system clock plus clockOffsetSeconds when asked.
    SMsgAVIoctrlNtpConfig ntp{};
    int64_t clockOffsetSeconds = 0;
    std::vector<SWifiAp> wifiList; // access points the camera "sees", at most 28
    SMsgAVIoctrlGetWifiResp wifi{};
    SMsgAVIoctrlNetConfig net{};
    SMsgAVIoctrlAlarmArg alarm{};
    SMsgAVIoctrlEmailArg email{};
    SMsgAVIoctrlMotionArea motion{};
    SMsgAVIoctrlRecordSchedule schedule{};
    SMsgAVIoctrlGetDropboxConfigResp dropbox{};
    std::string deviceName; // UTF-8
    // Kept by a factory reset too: a reset must not fall back to a built-in password.
    std::string password; // Latin-1 bytes
};

// A new camera with every capability, all settings at their factory values and no password.
SettingsState FactoryState();

// Puts the settings part of `state` back to the factory values, keeping identity and password.
void ResetSettings(SettingsState& state);

} // namespace camsim
