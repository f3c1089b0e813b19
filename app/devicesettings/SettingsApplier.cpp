#include "SettingsApplier.h"

#include "ScheduleRules.h"
#include "SettingsRules.h"

namespace devset {

using Outcome = SettingsApplier::Outcome;

Outcome SettingsApplier::MotionArea(const SMsgAVIoctrlSetMotionAreaReq& page,
                                    const std::optional<SMsgAVIoctrlMotionArea>& cached) const {
    if (cached && SameMotionAreas(page, *cached))
        return Outcome::Unchanged;
    return Send(IoSetMotionAreaReq, page, "motion areas");
}

Outcome SettingsApplier::Wifi(const SMsgAVIoctrlSetWifiReq& page,
                              const std::optional<SMsgAVIoctrlGetWifiResp>& cached) const {
    if (cached && SameWifiSet(page, *cached))
        return Outcome::Unchanged;
    return Send(IoSetWifiReq, page, "Wi-Fi settings");
}

Outcome SettingsApplier::EmailArg(const SMsgAVIoctrlSetEmailArgReq& page,
                                  const std::optional<SMsgAVIoctrlEmailArg>& cached) const {
    if (cached && SameEmailArg(page, *cached))
        return Outcome::Unchanged;
    return Send(IoSetEmailArgReq, page, "e-mail settings");
}

Outcome SettingsApplier::RemoteSchedule(const SMsgAVIoctrlRecordSchedule& page,
                                        const std::optional<SMsgAVIoctrlRecordSchedule>& cached) const {
    if (cached && SameSchedule(page, *cached))
        return Outcome::Unchanged;
    return Send(IoSetRecordScheduleReq, page, "record schedule");
}

} // namespace devset
