#pragma once

// How the emulated camera takes each set request: what it checks, what it stores. Each function
// returns false and leaves the state alone when the camera refuses the request.

#include "SettingsState.h"

#include <chrono>

namespace camsim::changes {

bool StreamCtrl(SettingsState& state, const SMsgAVIoctrlSetStreamCtrlReq& request);
bool Environment(SettingsState& state, const SMsgAVIoctrlSetEnvironmentReq& request);
bool VideoMode(SettingsState& state, const SMsgAVIoctrlSetVideoModeReq& request);
bool TimeMode(SettingsState& state, const SMsgAVIoctrlSetTimeModeConfigReq& request);
// Picture values are clamped to the ranges the attribute record announces.
bool VideoDisplay(SettingsState& state, const SMsgAVIoctrlSetVideoDisplayReq& request);
bool VideoQuality(SettingsState& state, const SMsgAVIoctrlSetVideoQualityReq& request);
// Puts the picture settings (display, mode, environment) back to their factory values.
bool ResetVideo(SettingsState& state);
// Sensitivities are clamped to the attribute record's maxima.
bool AlarmArg(SettingsState& state, const SMsgAVIoctrlSetAlarmArgReq& request);
bool Email(SettingsState& state, const SMsgAVIoctrlSetEmailArgReq& request);
bool MotionArea(SettingsState& state, const SMsgAVIoctrlSetMotionAreaReq& request);
bool Schedule(SettingsState& state, const SMsgAVIoctrlSetRecordScheduleReq& request);
bool DeviceName(SettingsState& state, const SMsgAVIoctrlSetDeviceNameReq& request);
// Joins the network when it is in the list; the status tells whether it "connected".
bool Wifi(SettingsState& state, const SMsgAVIoctrlSetWifiReq& request);
// A manual address must consist of valid IPv4 texts; the unread bytes are kept as sent.
bool Net(SettingsState& state, const SMsgAVIoctrlSetNetReq& request);
bool Ntp(SettingsState& state, const SMsgAVIoctrlSetNtpConfigReq& request,
         std::chrono::system_clock::time_point now);
// The old password must match and the new one must not be empty.
bool Password(SettingsState& state, const SMsgAVIoctrlSetPasswdReq& request);
// Linking stores the account and its tokens; unlinking forgets them.
bool Dropbox(SettingsState& state, const SMsgAVIoctrlGetDropboxConfigResp& request);

// What sending a test mail with the stored settings gives: 0 when the settings are complete
// enough to send, -1 otherwise.
int32_t EmailTestResult(const SettingsState& state);

} // namespace camsim::changes
