#pragma once

// What the camera says about itself: device information, company configuration (the client's
// device information cache) and the model configuration with its capability bits.

#include "Common.h"
#include "Text.h"

// Sent by the camera unasked after the login.
struct SMsgAVIoctrlDeviceInfoResp {
    char model[16]{};
    char vendor[16]{};
    uint32_t version{}; // firmware version
    uint32_t channel{}; // carried over unread
    uint32_t total{};   // SD card total space in MB
    uint32_t free{};    // SD card space shown before the total, in MB
    char reserved[8]{}; // carried over unread
};
static_assert(sizeof(SMsgAVIoctrlDeviceInfoResp) == 56);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, model) == 0);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, vendor) == 16);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, version) == 32);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, channel) == 36);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, total) == 40);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, free) == 44);
static_assert(offsetof(SMsgAVIoctrlDeviceInfoResp, reserved) == 48);

// Answer to IoGetCompanyConfigReq; also the form in which the client keeps the device information.
struct SMsgAVIoctrlGetCompanyConfigResp {
    char model[64]{};
    char vendor[64]{};
    uint32_t version{};
    uint32_t channel{};
    uint32_t total{}; // 0: no card
    uint32_t free{};
    char reserved[8]{};
};
static_assert(sizeof(SMsgAVIoctrlGetCompanyConfigResp) == 152);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, model) == 0);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, vendor) == 64);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, version) == 128);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, channel) == 132);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, total) == 136);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, free) == 140);
static_assert(offsetof(SMsgAVIoctrlGetCompanyConfigResp, reserved) == 144);

namespace records {

// Folds a device information message into the device information cache. Each text is cut to
// one byte less than its source field (15 and 7 characters) and the rest of its cache field is
// cleared, so that a shorter text never shows the tail of an older, longer one.
inline void ApplyDeviceInfo(const SMsgAVIoctrlDeviceInfoResp& info, SMsgAVIoctrlGetCompanyConfigResp& cache) {
    SetText(cache.model, TextOf(info.model), sizeof(info.model) - 1);
    SetText(cache.vendor, TextOf(info.vendor), sizeof(info.vendor) - 1);
    cache.version = info.version;
    cache.channel = info.channel;
    cache.total = info.total;
    cache.free = info.free;
    SetText(cache.reserved, TextOf(info.reserved), sizeof(info.reserved) - 1);
}

} // namespace records

// Answer to IoGetModelConfigReq: identification and what the camera can do.
struct SMsgAVIoctrlDevModelConfig {
    char model[64]{};      // identification text
    char model_sub[64]{};  // second identification text
    uint32_t capability{}; // records::kCapability... bits
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlDevModelConfig) == 136);
static_assert(offsetof(SMsgAVIoctrlDevModelConfig, model) == 0);
static_assert(offsetof(SMsgAVIoctrlDevModelConfig, model_sub) == 64);
static_assert(offsetof(SMsgAVIoctrlDevModelConfig, capability) == 128);
static_assert(offsetof(SMsgAVIoctrlDevModelConfig, reserved) == 132);

using SMsgAVIoctrlGetDevModelConfigResp = SMsgAVIoctrlDevModelConfig;
using SMsgAVIoctrlSetDevModelConfigReq = SMsgAVIoctrlDevModelConfig;

namespace records {

inline constexpr uint32_t kCapabilityAudio = 1u << 0; // listen, sound detection, sound in recordings
inline constexpr uint32_t kCapabilityTalk = 1u << 1;
inline constexpr uint32_t kCapabilityWifi = 1u << 2;
inline constexpr uint32_t kCapabilityAlarmIo = 1u << 3; // wired alarm input and output
inline constexpr uint32_t kCapabilitySdCard = 1u << 4;
inline constexpr uint32_t kCapabilityPanTilt = 1u << 5;

// A model configuration counts as received once either identification text is non-empty.
inline bool ModelConfigReceived(const SMsgAVIoctrlDevModelConfig& config) {
    return config.model[0] != 0 || config.model_sub[0] != 0;
}

} // namespace records
