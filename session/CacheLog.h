#pragma once

// The debug lines of the cached records: one when a reply arrives, one when the program stores
// what it told the camera. Password fields (Wi-Fi key, mail account password) are never written.

#include "records/Records.h"

namespace cachelog {

// Replies from the camera.
void EventList(const SMsgAVIoctrlListEventResp& list);
void DeviceInfo(const SMsgAVIoctrlGetCompanyConfigResp& info);
void WifiList(const SMsgAVIoctrlListWifiApResp& list);
void WifiSettings(const SMsgAVIoctrlGetWifiResp& wifi);
void Environment(const SMsgAVIoctrlGetEnvironmentResp& environment);
void VideoMode(const SMsgAVIoctrlGetVideoModeResp& mode);
void EventReport(const SMsgAVIoctrlEvent& event);
void Attribute(const SMsgAVIoctrlGetAttributeResp& attribute);
void VideoDisplay(const SMsgAVIoctrlGetVideoDisplayResp& display);
void AlarmArg(const SMsgAVIoctrlGetAlarmArgResp& alarm);
void EmailArg(const SMsgAVIoctrlGetEmailArgResp& email);
void PtzStatus(const SMsgAVIoctrlGetPtzStatusResp& status);
void VideoQuality(const SMsgAVIoctrlGetVideoQualityResp& quality);
void AlarmList(const SMsgAVIoctrlAlarmListResp& list);
void TimeMode(const SMsgAVIoctrlGetTimeModeConfigResp& mode);

// Records the program stores after it posted them.
void SetVideoDisplay(const SMsgAVIoctrlSetVideoDisplayReq& display);
void SetVideoQuality(const SMsgAVIoctrlSetVideoQualityReq& quality);
void SetStreamCtrl(const SMsgAVIoctrlSetStreamCtrlReq& stream);
void SetVideoMode(const SMsgAVIoctrlSetVideoModeReq& mode);
void SetWifiSet(const SMsgAVIoctrlGetWifiResp& wifi);
void SetEmailArg(const SMsgAVIoctrlSetEmailArgReq& email);

} // namespace cachelog
