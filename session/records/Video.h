#pragma once

// Picture records: attributes, display adjustment, quality, mode, environment, stream control,
// on-screen time stamp format.

#include "Common.h"

// One channel and one value; shared by the environment, the video mode and the stream control.
struct SMsgAVIoctrlChannelMode {
    uint32_t channel{}; // always 0
    uint8_t value{};    // environment mode, video mode or stream quality
    uint8_t reserved[3]{};
};
static_assert(sizeof(SMsgAVIoctrlChannelMode) == 8);
static_assert(offsetof(SMsgAVIoctrlChannelMode, channel) == 0 &&
              offsetof(SMsgAVIoctrlChannelMode, value) == 4);
static_assert(offsetof(SMsgAVIoctrlChannelMode, reserved) == 5);

using SMsgAVIoctrlGetEnvironmentResp = SMsgAVIoctrlChannelMode;
using SMsgAVIoctrlSetEnvironmentReq = SMsgAVIoctrlChannelMode;
using SMsgAVIoctrlGetVideoModeResp = SMsgAVIoctrlChannelMode;
using SMsgAVIoctrlSetVideoModeReq = SMsgAVIoctrlChannelMode;
using SMsgAVIoctrlGetStreamCtrlResq = SMsgAVIoctrlChannelMode;
using SMsgAVIoctrlSetStreamCtrlReq = SMsgAVIoctrlChannelMode;

namespace records {
// Environment modes.
inline constexpr uint8_t kEnvironment50Hz = 0;
inline constexpr uint8_t kEnvironment60Hz = 1;
inline constexpr uint8_t kEnvironmentOutdoor = 2;
// Video modes (picture flip and mirror).
inline constexpr uint8_t kVideoModeNormal = 0;
inline constexpr uint8_t kVideoModeFlip = 1;
inline constexpr uint8_t kVideoModeMirror = 2;
inline constexpr uint8_t kVideoModeFlipMirror = 3;
// Stream quality values of the live view's slider.
inline constexpr uint8_t kStreamQualityMin = 10;
inline constexpr uint8_t kStreamQualityMax = 14;
} // namespace records

// Order of the date fields in the camera's on-screen time stamp.
struct SMsgAVIoctrlTimeModeConfig {
    uint32_t date_format{}; // 0 China, 1 America, 2 Europe
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlTimeModeConfig) == 8);
static_assert(offsetof(SMsgAVIoctrlTimeModeConfig, date_format) == 0);
static_assert(offsetof(SMsgAVIoctrlTimeModeConfig, reserved) == 4);

using SMsgAVIoctrlGetTimeModeConfigResp = SMsgAVIoctrlTimeModeConfig;
using SMsgAVIoctrlSetTimeModeConfigReq = SMsgAVIoctrlTimeModeConfig;

// What the camera's picture offers: adjustable items and their ranges.
struct SMsgAVIoctrlGetAttributeResp {
    uint32_t resolution{}; // 0: not usable yet
    uint32_t display{};    // bit 0 brightness, 1 contrast, 2 hue, 3 saturation, 4 sharpness
    int16_t brightness_min{}, brightness_max{};
    int16_t contrast_min{}, contrast_max{};
    int16_t hue_min{}, hue_max{};
    int16_t saturation_min{}, saturation_max{};
    int16_t sharpness_min{}, sharpness_max{};
    int16_t pt_rate_min{}, pt_rate_max{};
    int16_t motion_detect_min{}, motion_detect_max{};
    int16_t sound_detect_min{}, sound_detect_max{};
    uint8_t mic{};
    uint8_t speaker{};
    uint8_t reserved[2]{};
};
static_assert(sizeof(SMsgAVIoctrlGetAttributeResp) == 44);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, resolution) == 0);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, display) == 4);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, brightness_min) == 8);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, brightness_max) == 10);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, contrast_min) == 12);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, contrast_max) == 14);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, hue_min) == 16);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, hue_max) == 18);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, saturation_min) == 20);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, saturation_max) == 22);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, sharpness_min) == 24);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, sharpness_max) == 26);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, pt_rate_min) == 28);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, pt_rate_max) == 30);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, motion_detect_min) == 32);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, motion_detect_max) == 34);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, sound_detect_min) == 36);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, sound_detect_max) == 38);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, mic) == 40);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, speaker) == 41);
static_assert(offsetof(SMsgAVIoctrlGetAttributeResp, reserved) == 42);

namespace records {
// Bits of SMsgAVIoctrlGetAttributeResp::display.
inline constexpr uint32_t kDisplayBrightness = 1u << 0;
inline constexpr uint32_t kDisplayContrast = 1u << 1;
inline constexpr uint32_t kDisplayHue = 1u << 2;
inline constexpr uint32_t kDisplaySaturation = 1u << 3;
inline constexpr uint32_t kDisplaySharpness = 1u << 4;
} // namespace records

// Picture adjustment.
struct SMsgAVIoctrlVideoDisplay {
    uint8_t osd{};           // on-screen display on
    uint8_t closeInfrared{}; // infrared lights off
    int16_t brightness{};
    int16_t contrast{};
    int16_t hue{};
    int16_t saturation{};
    int16_t sharpness{};
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlVideoDisplay) == 16);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, osd) == 0);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, closeInfrared) == 1);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, brightness) == 2);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, contrast) == 4);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, hue) == 6);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, saturation) == 8);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, sharpness) == 10);
static_assert(offsetof(SMsgAVIoctrlVideoDisplay, reserved) == 12);

using SMsgAVIoctrlGetVideoDisplayResp = SMsgAVIoctrlVideoDisplay;
using SMsgAVIoctrlSetVideoDisplayReq = SMsgAVIoctrlVideoDisplay;

// Encoder settings of the camera's stream.
struct SMsgAVIoctrlVideoQuality {
    int16_t bitrate{};
    uint8_t quant{};
    uint8_t fps{};
    uint8_t resolution{}; // resolution index; 0 unset
    uint8_t hmethod{};
    uint8_t reserved[2]{};
};
static_assert(sizeof(SMsgAVIoctrlVideoQuality) == 8);
static_assert(offsetof(SMsgAVIoctrlVideoQuality, bitrate) == 0);
static_assert(offsetof(SMsgAVIoctrlVideoQuality, quant) == 2);
static_assert(offsetof(SMsgAVIoctrlVideoQuality, fps) == 3);
static_assert(offsetof(SMsgAVIoctrlVideoQuality, resolution) == 4);
static_assert(offsetof(SMsgAVIoctrlVideoQuality, hmethod) == 5);
static_assert(offsetof(SMsgAVIoctrlVideoQuality, reserved) == 6);

using SMsgAVIoctrlGetVideoQualityResp = SMsgAVIoctrlVideoQuality;
using SMsgAVIoctrlSetVideoQualityReq = SMsgAVIoctrlVideoQuality;

namespace records {

struct FrameSize {
    int width;
    int height;
};

// Picture size of a resolution index of the video quality record.
constexpr FrameSize ResolutionSize(uint8_t index) {
    switch (index) {
    case 1:
        return {160, 120};
    case 2:
        return {320, 240};
    case 3:
        return {640, 480};
    case 4:
        return {800, 600};
    case 5:
        return {1024, 768};
    case 6:
        return {1280, 720};
    case 7:
        return {640, 368};
    case 8:
        return {320, 200};
    default:
        return {1280, 720};
    }
}

} // namespace records

// Request that puts the picture settings back to the camera's defaults: 8 zero bytes.
struct SMsgAVIoctrlResetVideoReq {
    uint8_t reserved[8]{};
};
static_assert(sizeof(SMsgAVIoctrlResetVideoReq) == 8);
