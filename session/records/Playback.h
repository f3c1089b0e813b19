#pragma once

// Remote playback of a recording on the camera's card.

#include "Common.h"

namespace records {
// Commands of SMsgAVIoctrlPlaybackReq and SMsgAVIoctrlPlaybackResp.
inline constexpr uint32_t kPlaybackPause = 0;
inline constexpr uint32_t kPlaybackStop = 1;
inline constexpr uint32_t kPlaybackEnd = 7; // the camera reached the recording's end
inline constexpr uint32_t kPlaybackStart = 16;
} // namespace records

struct SMsgAVIoctrlPlaybackReq {
    uint32_t channel{};   // 0
    uint32_t command{};   // start, pause or stop
    uint32_t param{};     // 0
    STimeDay stTimeDay{}; // start of the recording, as listed in the event list
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlPlaybackReq) == 24);
static_assert(offsetof(SMsgAVIoctrlPlaybackReq, channel) == 0 &&
              offsetof(SMsgAVIoctrlPlaybackReq, command) == 4);
static_assert(offsetof(SMsgAVIoctrlPlaybackReq, param) == 8 &&
              offsetof(SMsgAVIoctrlPlaybackReq, stTimeDay) == 12);
static_assert(offsetof(SMsgAVIoctrlPlaybackReq, reserved) == 20);

struct SMsgAVIoctrlPlaybackResp {
    uint32_t command{}; // start when the recording begins, stop or end when it ends
    uint8_t channel{};  // the camera's channel that carries the recording
    uint8_t unread[7]{};
};
static_assert(sizeof(SMsgAVIoctrlPlaybackResp) == 12);
static_assert(offsetof(SMsgAVIoctrlPlaybackResp, command) == 0 &&
              offsetof(SMsgAVIoctrlPlaybackResp, channel) == 4);
static_assert(offsetof(SMsgAVIoctrlPlaybackResp, unread) == 5);

// Speed factor of a remote playback.
struct SMsgAVIoctrlPlaybackRateReq {
    double rate{};
    uint8_t reserved[8]{};
};
static_assert(sizeof(SMsgAVIoctrlPlaybackRateReq) == 16);
static_assert(offsetof(SMsgAVIoctrlPlaybackRateReq, rate) == 0 &&
              offsetof(SMsgAVIoctrlPlaybackRateReq, reserved) == 8);
