/*
 * Pairs each listed IO-control type code with a direction and a length rule, in a table built at
 * compile time. AcceptedLength and RequestLength both scan it through detail::Lookup, one for each
 * direction, and return a copy of the matching rule; the caller then passes the real payload size
 * to Accepts. A code that is absent, or listed only for the other direction, yields a default rule
 * that refuses every length. Nothing here changes at run time, so the lookups need no setup or
 * locking and also work inside static_assert.
 */
#pragma once

// The one table of message lengths: for every type code, which way it travels and how long its
// payload must be. The session thread checks each message from the camera against it before it
// handles the message; the emulator's answers are tested against the same table.

#include "Alarm.h"
#include "Device.h"
#include "IoTypes.h"
#include "Lists.h"
#include "Maintenance.h"
#include "Media.h"
#include "Network.h"
#include "Playback.h"
#include "Ptz.h"
#include "Schedule.h"
#include "Video.h"

#include <array>

namespace records {

// Decides which fields of a LengthRule count: Exact compares `bytes`, AtMost compares `minBytes`
// and `bytes`, and Result compares neither.
enum class LengthCheck : uint8_t {
    None,   // not a message of this direction
    Exact,  // the payload has exactly `bytes` bytes
    AtMost, // a list: at least its `minBytes` header, at most `bytes`
    Result, // a result that is only logged: any length; the result is read when 4 bytes arrived.
            // A camera sends a whole SMsgAVIoctrlResultResp (`bytes`).
};

// A default-constructed rule means "no such message"; Lookup relies on this when no row matches.
struct LengthRule {
    LengthCheck check = LengthCheck::None;
    uint16_t bytes = 0;
    uint16_t minBytes = 0;

    // Judges the size alone, never the contents. An event list of 13 bytes passes although it
    // holds no whole entry; matching the count field to the bytes that arrived is left to
    // LimitCount in Lists.h.
    constexpr bool Accepts(std::size_t length) const {
        switch (check) {
        case LengthCheck::Exact:
            return length == bytes;
        case LengthCheck::AtMost:
            // Both ends are inclusive. For the event list (header 12, record 1212), 12 bytes pass
            // as an empty list, while 11 and 1213 are refused.
            return length >= minBytes && length <= bytes;
        case LengthCheck::Result:
            // The bound is the general payload limit of 1024 and not `bytes`, so an empty or short
            // reply passes too. Code that wants the value has to allow for its absence, as
            // ReadResult does by returning nothing below 4 bytes.
            return length <= kMaxIoCtrlPayload;
        case LengthCheck::None:
            break;
        }
        // Reached for None, and for a value outside the enumerators. The switch has no default
        // label, so a compiler can warn when a new LengthCheck has no case.
        return false;
    }
};

// Both is meant for table rows. A lookup asks for one of the other two, since asking for Both
// would match only rows marked Both.
enum class Direction : uint8_t {
    ToCamera,
    FromCamera,
    Both,
};

struct MessageRule {
    uint32_t type;
    Direction direction;
    LengthRule length;
};

namespace detail {
// The size is narrowed to 16 bits without a diagnostic, so a record must stay below 65536 bytes:
// 65540 would be stored as 4.
constexpr LengthRule Exact(std::size_t bytes) {
    return {LengthCheck::Exact, static_cast<uint16_t>(bytes), static_cast<uint16_t>(bytes)};
}
// The upper bound comes first and the header second. Swapped arguments still compile but give a
// rule that no length meets, such as at least 1212 and at most 12.
constexpr LengthRule AtMost(std::size_t bytes, std::size_t header) {
    return {LengthCheck::AtMost, static_cast<uint16_t>(bytes), static_cast<uint16_t>(header)};
}
// `bytes` is filled in as information here, because Accepts does not compare it for Result.
constexpr LengthRule LoggedResult() {
    return {LengthCheck::Result, sizeof(SMsgAVIoctrlResultResp), 0};
}
constexpr MessageRule Request(uint32_t type, LengthRule length) {
    return {type, Direction::ToCamera, length};
}
constexpr MessageRule Reply(uint32_t type, LengthRule length) {
    return {type, Direction::FromCamera, length};
}
} // namespace detail

// The element type and the count are deduced from the rows, so a new row needs no other edit, but
// each must be a MessageRule. Lengths come from sizeof, so changing a record's layout changes what
// is accepted. Exact(0) marks a message without payload, for which even one byte is refused. The
// Dropbox row is written out because neither helper sets Direction::Both.
inline constexpr std::array kIoCatalogue = {
    // Media and session control.
    detail::Request(IoVideoPrepare, detail::Exact(0)),
    detail::Request(IoVideoStart, detail::Exact(0)),
    detail::Request(IoVideoStop, detail::Exact(0)),
    detail::Request(IoAudioStart, detail::Exact(0)),
    detail::Request(IoAudioStop, detail::Exact(0)),
    detail::Request(IoSpeakerStart, detail::Exact(sizeof(SMsgAVIoctrlSpeakerStartReq))),
    detail::Request(IoSpeakerStop, detail::Exact(0)),
    detail::Request(IoPlaybackReq, detail::Exact(sizeof(SMsgAVIoctrlPlaybackReq))),
    detail::Reply(IoPlaybackResp, detail::Exact(sizeof(SMsgAVIoctrlPlaybackResp))),
    // Requests and their replies.
    detail::Request(IoCardRecordReq, detail::Exact(sizeof(SMsgAVIoctrlCardRecordReq))),
    detail::Request(IoListEventReq, detail::Exact(sizeof(SMsgAVIoctrlListEventReq))),
    detail::Reply(IoListEventResp, detail::AtMost(sizeof(SMsgAVIoctrlListEventResp), kEventListHeaderBytes)),
    detail::Request(IoSetStreamCtrlReq, detail::Exact(sizeof(SMsgAVIoctrlSetStreamCtrlReq))),
    detail::Request(IoGetStreamCtrlReq, detail::Exact(0)),
    detail::Reply(IoGetStreamCtrlResp, detail::Exact(sizeof(SMsgAVIoctrlGetStreamCtrlResq))),
    detail::Request(IoSetPasswdReq, detail::Exact(sizeof(SMsgAVIoctrlSetPasswdReq))),
    detail::Reply(IoSetPasswdResp, detail::Exact(sizeof(SMsgAVIoctrlResultResp))),
    detail::Request(IoListWifiApReq, detail::Exact(0)),
    detail::Reply(IoListWifiApResp, detail::AtMost(sizeof(SMsgAVIoctrlListWifiApResp), kWifiListHeaderBytes)),
    detail::Request(IoSetWifiReq, detail::Exact(sizeof(SMsgAVIoctrlSetWifiReq))),
    detail::Reply(IoSetWifiResp, detail::Exact(sizeof(SMsgAVIoctrlResultResp))),
    detail::Request(IoGetWifiReq, detail::Exact(0)),
    detail::Reply(IoGetWifiResp, detail::Exact(sizeof(SMsgAVIoctrlGetWifiResp))),
    detail::Request(IoSetEnvironmentReq, detail::Exact(sizeof(SMsgAVIoctrlSetEnvironmentReq))),
    detail::Request(IoGetEnvironmentReq, detail::Exact(0)),
    detail::Reply(IoGetEnvironmentResp, detail::Exact(sizeof(SMsgAVIoctrlGetEnvironmentResp))),
    detail::Request(IoSetVideoModeReq, detail::Exact(sizeof(SMsgAVIoctrlSetVideoModeReq))),
    detail::Request(IoGetVideoModeReq, detail::Exact(0)),
    detail::Reply(IoGetVideoModeResp, detail::Exact(sizeof(SMsgAVIoctrlGetVideoModeResp))),
    detail::Request(IoFormatStorageReq, detail::Exact(0)),
    detail::Reply(IoFormatStorageResp, detail::Exact(sizeof(SMsgAVIoctrlFormatStorageResp))),
    detail::Request(IoPtzCommand, detail::Exact(sizeof(SMsgAVIoctrlPtzCmd))),
    detail::Request(IoGetAttributeReq, detail::Exact(0)),
    detail::Reply(IoGetAttributeResp, detail::Exact(sizeof(SMsgAVIoctrlGetAttributeResp))),
    detail::Request(IoGetVideoDisplayReq, detail::Exact(0)),
    detail::Reply(IoGetVideoDisplayResp, detail::Exact(sizeof(SMsgAVIoctrlGetVideoDisplayResp))),
    detail::Request(IoSetVideoDisplayReq, detail::Exact(sizeof(SMsgAVIoctrlSetVideoDisplayReq))),
    detail::Reply(IoSetVideoDisplayResp, detail::LoggedResult()),
    detail::Request(IoGetAlarmArgReq, detail::Exact(0)),
    detail::Reply(IoGetAlarmArgResp, detail::Exact(sizeof(SMsgAVIoctrlGetAlarmArgResp))),
    detail::Request(IoSetAlarmArgReq, detail::Exact(sizeof(SMsgAVIoctrlSetAlarmArgReq))),
    detail::Reply(IoSetAlarmArgResp, detail::LoggedResult()),
    detail::Request(IoGetEmailArgReq, detail::Exact(0)),
    detail::Reply(IoGetEmailArgResp, detail::Exact(sizeof(SMsgAVIoctrlGetEmailArgResp))),
    detail::Request(IoSetEmailArgReq, detail::Exact(sizeof(SMsgAVIoctrlSetEmailArgReq))),
    detail::Reply(IoSetEmailArgResp, detail::LoggedResult()),
    detail::Request(IoFactoryResetReq, detail::Exact(0)),
    detail::Reply(IoFactoryResetResp, detail::Exact(sizeof(SMsgAVIoctrlResultResp))),
    detail::Request(IoSetDeviceNameReq, detail::Exact(sizeof(SMsgAVIoctrlSetDeviceNameReq))),
    detail::Reply(IoSetDeviceNameResp, detail::LoggedResult()),
    detail::Request(IoRebootReq, detail::Exact(0)),
    detail::Reply(IoRebootResp, detail::LoggedResult()),
    detail::Request(IoGetVideoQualityReq, detail::Exact(0)),
    detail::Reply(IoGetVideoQualityResp, detail::Exact(sizeof(SMsgAVIoctrlGetVideoQualityResp))),
    detail::Request(IoSetVideoQualityReq, detail::Exact(sizeof(SMsgAVIoctrlSetVideoQualityReq))),
    detail::Reply(IoSetVideoQualityResp, detail::LoggedResult()),
    detail::Request(IoTestEmailReq, detail::Exact(0)),
    detail::Reply(IoTestEmailResp, detail::Exact(sizeof(SMsgAVIoctrlResultResp))),
    detail::Request(IoUpgradeReq, detail::AtMost(sizeof(SMsgAVIoctrlUpgradeReq), kUpgradeHeaderBytes)),
    detail::Reply(IoUpgradeResp, detail::Exact(sizeof(SMsgAVIoctrlResultResp))),
    detail::Request(IoListAlarmReq, detail::Exact(sizeof(SMsgAVIoctrlListAlarmReq))),
    detail::Reply(IoListAlarmResp, detail::AtMost(sizeof(SMsgAVIoctrlAlarmListResp), kAlarmListHeaderBytes)),
    detail::Request(IoGetNetReq, detail::Exact(0)),
    detail::Reply(IoGetNetResp, detail::Exact(sizeof(SMsgAVIoctrlGetNetResp))),
    detail::Request(IoSetNetReq, detail::Exact(sizeof(SMsgAVIoctrlSetNetReq))),
    detail::Request(IoResetVideoReq, detail::Exact(sizeof(SMsgAVIoctrlResetVideoReq))),
    detail::Request(IoSetNtpReq, detail::Exact(sizeof(SMsgAVIoctrlSetNtpConfigReq))),
    detail::Reply(IoSetNtpResp, detail::LoggedResult()),
    detail::Request(IoGetNtpReq, detail::Exact(0)),
    detail::Reply(IoGetNtpResp, detail::Exact(sizeof(SMsgAVIoctrlGetNtpConfigResp))),
    detail::Request(IoGetCompanyConfigReq, detail::Exact(0)),
    detail::Reply(IoGetCompanyConfigResp, detail::Exact(sizeof(SMsgAVIoctrlGetCompanyConfigResp))),
    detail::Request(IoGetModelConfigReq, detail::Exact(0)),
    detail::Reply(IoGetModelConfigResp, detail::Exact(sizeof(SMsgAVIoctrlGetDevModelConfigResp))),
    detail::Request(IoGetDropboxReq, detail::Exact(0)),
    MessageRule{IoDropboxConfig, Direction::Both, detail::Exact(sizeof(SMsgAVIoctrlGetDropboxConfigResp))},
    detail::Request(IoSetTimeModeReq, detail::Exact(sizeof(SMsgAVIoctrlSetTimeModeConfigReq))),
    detail::Request(IoGetTimeModeReq, detail::Exact(0)),
    detail::Reply(IoGetTimeModeResp, detail::Exact(sizeof(SMsgAVIoctrlGetTimeModeConfigResp))),
    detail::Request(IoGetMotionAreaReq, detail::Exact(0)),
    detail::Reply(IoGetMotionAreaResp, detail::Exact(sizeof(SMsgAVIoctrlGetMotionAreaResp))),
    detail::Request(IoSetMotionAreaReq, detail::Exact(sizeof(SMsgAVIoctrlSetMotionAreaReq))),
    detail::Request(IoPlaybackRateReq, detail::Exact(sizeof(SMsgAVIoctrlPlaybackRateReq))),
    detail::Request(IoSetRecordScheduleReq, detail::Exact(sizeof(SMsgAVIoctrlSetRecordScheduleReq))),
    detail::Request(IoGetRecordScheduleReq, detail::Exact(0)),
    detail::Reply(IoGetRecordScheduleResp, detail::Exact(sizeof(SMsgAVIoctrlGetRecordScheduleResp))),
    // Sent by the camera unasked.
    detail::Reply(IoDeviceInfoResp, detail::Exact(sizeof(SMsgAVIoctrlDeviceInfoResp))),
    detail::Reply(IoEventReport, detail::Exact(sizeof(SMsgAVIoctrlEvent))),
    detail::Reply(IoPtzStatusResp, detail::Exact(sizeof(SMsgAVIoctrlGetPtzStatusResp))),
};

namespace detail {
// Scans from the first row, as the rows are not sorted by code: IoPlaybackReq (0x031A) follows
// IoSpeakerStop (0x0351). The first match wins, so a second row with the same code and direction
// would never be reached.
constexpr LengthRule Lookup(uint32_t type, Direction wanted) {
    for (const MessageRule& rule : kIoCatalogue) {
        // The code alone is not enough: a request code arriving from the camera matches on type,
        // fails on direction, and the scan runs on to the empty rule.
        if (rule.type == type && (rule.direction == wanted || rule.direction == Direction::Both))
            return rule.length;
    }
    return {};
}
} // namespace detail

// The length a message from the camera must have; check None for types the client does not handle.
constexpr LengthRule AcceptedLength(uint32_t type) {
    return detail::Lookup(type, Direction::FromCamera);
}

// The length of a request as the client sends it; check None for types it never sends.
constexpr LengthRule RequestLength(uint32_t type) {
    return detail::Lookup(type, Direction::ToCamera);
}

// These checks stop the build when a record's size or a table row changes the accepted length.
static_assert(AcceptedLength(IoGetAttributeResp).Accepts(44) &&
              !AcceptedLength(IoGetAttributeResp).Accepts(43));
// 1212 is the 12-byte header plus 100 entries of 12 bytes. That exceeds the 1024-byte message
// limit, under which 84 entries fit.
static_assert(AcceptedLength(IoListEventResp).Accepts(1212) &&
              !AcceptedLength(IoListEventResp).Accepts(1213));
// One row marked Both has to answer both lookups.
static_assert(AcceptedLength(IoDropboxConfig).Accepts(328) && RequestLength(IoDropboxConfig).Accepts(328));
// The code is in the table, but only as a request, so this pins the direction filter.
static_assert(AcceptedLength(IoGetAttributeReq).check == LengthCheck::None);

} // namespace records
