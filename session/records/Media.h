#pragma once

// The header of every media frame on an AV channel, and the talk request.

#include "Common.h"

namespace records {
inline constexpr uint16_t kCodecH264 = 78;
inline constexpr uint16_t kCodecMjpeg = 79;
inline constexpr uint16_t kCodecHevc = 80; // H.265
inline constexpr uint16_t kCodecAdpcm = 139; // IMA ADPCM, 8000 Hz mono
inline constexpr uint16_t kCodecPcm = 140;   // 16-bit PCM; only inside the client, towards the recorder
inline constexpr uint16_t kCodecAlaw = 143;  // G.711 A-law, 8000 Hz mono

inline constexpr uint8_t kFrameFlagKey = 1;  // video: the frame decodes on its own
inline constexpr uint8_t kFrameFlagTalk = 2; // audio sent by the client's talk sender
} // namespace records

struct FrameInfo {
    uint16_t codec_id{};
    uint8_t flags{};
    uint8_t unread[9]{};  // zero when the client builds a header
    uint32_t timestamp{}; // milliseconds
};
static_assert(sizeof(FrameInfo) == 16);
static_assert(offsetof(FrameInfo, codec_id) == 0 && offsetof(FrameInfo, flags) == 2);
static_assert(offsetof(FrameInfo, unread) == 3 && offsetof(FrameInfo, timestamp) == 12);

struct SMsgAVIoctrlSpeakerStartReq {
    uint32_t value{1};
};
static_assert(sizeof(SMsgAVIoctrlSpeakerStartReq) == 4);
