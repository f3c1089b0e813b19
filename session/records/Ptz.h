#pragma once

// Pan/tilt commands, preset points and the camera's pan/tilt status.

#include "Common.h"

// Control values of SMsgAVIoctrlPtzCmd.
enum ENUM_PTZCMD {
    PTZ_STOP = 0,
    PTZ_UP = 1,
    PTZ_DOWN = 2,
    PTZ_LEFT = 3,
    PTZ_RIGHT = 6,
    PTZ_SET_POINT = 10,   // store the current position as preset `point`
    PTZ_CLEAR_POINT = 11, // forget preset `point`
    PTZ_GOTO_POINT = 12,  // move to preset `point`
    PTZ_CENTER = 35,      // return to the centre position
};

struct SMsgAVIoctrlPtzCmd {
    uint8_t control{}; // an ENUM_PTZCMD value
    uint8_t speed{};   // the client sends 60
    uint8_t point{};   // preset point index (low byte)
    uint8_t reserved[5]{};
};
static_assert(sizeof(SMsgAVIoctrlPtzCmd) == 8);
static_assert(offsetof(SMsgAVIoctrlPtzCmd, control) == 0 && offsetof(SMsgAVIoctrlPtzCmd, speed) == 1);
static_assert(offsetof(SMsgAVIoctrlPtzCmd, point) == 2 && offsetof(SMsgAVIoctrlPtzCmd, reserved) == 3);

// Sent by the camera unasked.
struct SMsgAVIoctrlGetPtzStatusResp {
    uint8_t status{};
    uint8_t speed{};
    uint8_t reserved[2]{};
};
static_assert(sizeof(SMsgAVIoctrlGetPtzStatusResp) == 4);
static_assert(offsetof(SMsgAVIoctrlGetPtzStatusResp, status) == 0);
static_assert(offsetof(SMsgAVIoctrlGetPtzStatusResp, speed) == 1);
