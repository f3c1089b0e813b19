#pragma once

// Alarm settings: detection and wired alarm, e-mail, motion areas.

#include "Common.h"

struct SAlarmIo {
    uint8_t io{};   // enabled
    uint8_t open{}; // 1 normally open, 0 normally closed
};
static_assert(sizeof(SAlarmIo) == 2);

// One byte per setting.
struct SMsgAVIoctrlAlarmArg {
    uint8_t md_sensitivity{}; // motion detection, 0 off
    uint8_t sd_sensitivity{}; // sound detection, 0 off
    SAlarmIo io_in{};         // wired alarm input
    SAlarmIo alarm_io{};      // wired alarm output on alarm
    uint8_t alarm_record{};   // record to the SD card on alarm
    uint8_t alarm_snapshot{}; // snapshot to the SD card on alarm
    uint8_t alarm_mail{};     // snapshot by e-mail on alarm
    uint8_t reserved[3]{};
};
static_assert(sizeof(SMsgAVIoctrlAlarmArg) == 12);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, md_sensitivity) == 0);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, sd_sensitivity) == 1);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, io_in.io) == 2 &&
              offsetof(SMsgAVIoctrlAlarmArg, io_in.open) == 3);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, alarm_io.io) == 4 &&
              offsetof(SMsgAVIoctrlAlarmArg, alarm_io.open) == 5);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, alarm_record) == 6);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, alarm_snapshot) == 7);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, alarm_mail) == 8);
static_assert(offsetof(SMsgAVIoctrlAlarmArg, reserved) == 9);

using SMsgAVIoctrlGetAlarmArgResp = SMsgAVIoctrlAlarmArg;
using SMsgAVIoctrlSetAlarmArgReq = SMsgAVIoctrlAlarmArg;

// Where the camera mails its alarm snapshots.
struct SMsgAVIoctrlEmailArg {
    char sender[64]{};
    char receiver[64]{};
    char smtp_svr[64]{};
    char smtp_user[32]{};
    char smtp_pwd[32]{};
    uint32_t smtp_port{};
    uint8_t smtp_auth{}; // 1 authentication required
    uint8_t smtp_ssl{};  // 0 none, 1 SSL, 2 TLS
    uint8_t reserved[2]{};
};
static_assert(sizeof(SMsgAVIoctrlEmailArg) == 264);
static_assert(offsetof(SMsgAVIoctrlEmailArg, sender) == 0 && offsetof(SMsgAVIoctrlEmailArg, receiver) == 64);
static_assert(offsetof(SMsgAVIoctrlEmailArg, smtp_svr) == 128 &&
              offsetof(SMsgAVIoctrlEmailArg, smtp_user) == 192);
static_assert(offsetof(SMsgAVIoctrlEmailArg, smtp_pwd) == 224 &&
              offsetof(SMsgAVIoctrlEmailArg, smtp_port) == 256);
static_assert(offsetof(SMsgAVIoctrlEmailArg, smtp_auth) == 260 &&
              offsetof(SMsgAVIoctrlEmailArg, smtp_ssl) == 261);
static_assert(offsetof(SMsgAVIoctrlEmailArg, reserved) == 262);

using SMsgAVIoctrlGetEmailArgResp = SMsgAVIoctrlEmailArg;
using SMsgAVIoctrlSetEmailArgReq = SMsgAVIoctrlEmailArg;

// One motion detection area in percent of the picture (0 to 100).
struct SMotionArea {
    int32_t left{};
    int32_t top{};
    int32_t right{};
    int32_t bottom{};
};
static_assert(sizeof(SMotionArea) == 16);
static_assert(offsetof(SMotionArea, top) == 4 && offsetof(SMotionArea, right) == 8);
static_assert(offsetof(SMotionArea, bottom) == 12);

namespace records {
inline constexpr std::size_t kMotionAreaCount = 4;
}

struct SMsgAVIoctrlMotionArea {
    uint8_t unread[16]{}; // zero in a set request
    SMotionArea area[records::kMotionAreaCount]{};
};
static_assert(sizeof(SMsgAVIoctrlMotionArea) == 80);
static_assert(offsetof(SMsgAVIoctrlMotionArea, area) == 16);
static_assert(offsetof(SMsgAVIoctrlMotionArea, area[1]) == 32);
static_assert(offsetof(SMsgAVIoctrlMotionArea, area[3]) == 64);

using SMsgAVIoctrlGetMotionAreaResp = SMsgAVIoctrlMotionArea;
using SMsgAVIoctrlSetMotionAreaReq = SMsgAVIoctrlMotionArea;
