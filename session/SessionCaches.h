#pragma once

// The replies a session thread keeps for one camera, and the one lock that guards them.
//
// The session thread is the only writer of the camera's replies; the GUI thread writes the
// records that mirror what it told the camera (the Set... methods) and reads everything. Every
// copy into or out of a record happens under `lock`, so a reader that copies a record out never
// sees half of an older and half of a newer reply.

#include "records/Records.h"

#include <QMutex>

struct SessionCaches {
    SMsgAVIoctrlEvent eventReport{};
    SMsgAVIoctrlGetCompanyConfigResp deviceInfo{};
    SMsgAVIoctrlListWifiApResp wifiList{};
    SMsgAVIoctrlGetVideoModeResp videoMode{};
    SMsgAVIoctrlGetTimeModeConfigResp timeMode{};
    SMsgAVIoctrlGetEnvironmentResp environment{};
    SMsgAVIoctrlGetAttributeResp attribute{};
    SMsgAVIoctrlGetVideoDisplayResp videoDisplay{};
    SMsgAVIoctrlGetVideoQualityResp videoQuality{};
    SMsgAVIoctrlGetAlarmArgResp alarmArg{};
    SMsgAVIoctrlGetEmailArgResp emailArg{};
    SMsgAVIoctrlListEventResp eventList{};
    SMsgAVIoctrlGetPtzStatusResp ptzStatus{};
    SMsgAVIoctrlGetWifiResp wifiSet{};
    SMsgAVIoctrlAlarmListResp alarmList{};
    SMsgAVIoctrlGetNtpConfigResp ntpConfig{};
    SMsgAVIoctrlGetNetResp netConfig{};
    SMsgAVIoctrlGetDevModelConfigResp modelConfig{};
    SMsgAVIoctrlGetStreamCtrlResq streamCtrl{};
    SMsgAVIoctrlGetDropboxConfigResp dropbox{};
    SMsgAVIoctrlGetMotionAreaResp motionArea{};
    SMsgAVIoctrlSetRecordScheduleReq localSchedule{};
    SMsgAVIoctrlGetRecordScheduleResp remoteSchedule{};

    // Non-recursive; never held while a signal is emitted or a library call runs.
    mutable QMutex lock;

    // True when [record, record + size) lies within the records above, so that a caller's pointer
    // can be copied from without reading past them.
    bool Holds(const void* record, std::size_t size) const {
        const auto* begin = reinterpret_cast<const unsigned char*>(this);
        const auto* end = reinterpret_cast<const unsigned char*>(&lock);
        const auto* first = static_cast<const unsigned char*>(record);
        return first >= begin && first <= end && size <= static_cast<std::size_t>(end - first);
    }
};
