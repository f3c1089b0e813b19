#pragma once

// What one emulated camera is: its hardware (codecs, pan/tilt, Wi-Fi, card, microphone and
// speaker), where it keeps its state, and the timings that tests shorten.

#include "AudioLoop.h"
#include "VideoFormat.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace camsim {

struct CameraOptions {
    std::string stateDirectory; // key, settings and card live here; created when missing
    std::string password;       // empty: the stored one, or a random one at first start
    std::string name;           // empty: the stored one, or "Camera <n>" at first start

    VideoCodec videoCodec = VideoCodec::H264;
    AudioCodec audioCodec = AudioCodec::ALaw;
    bool microphone = true;
    bool speaker = true;
    bool panTilt = false;
    bool wifi = true;
    bool sdCard = true;
    bool alarmIo = false;

    std::string model = "SB-CAM100";
    std::string vendor = "Sightbox Labs";
    std::uint32_t firmwareVersion = 0x01020304;

    std::chrono::milliseconds rebootTime{5000};
    std::chrono::milliseconds eventInterval{0}; // 0: alarms only on demand
    std::uint32_t eventType = 1;                // type of the timed alarms (motion)
    int seedRecordings = 96;                    // recordings a new card starts with
    std::string talkWavPath;                    // where received talk audio is written; empty: nowhere
    bool refuseLogins = false;                  // start with the refuse-logins fault on
    // Bytes a second the camera reads from each client: a camera on a slow link (0: no limit).
    // Empty: the P2P setting device_receive_rate, which every camera of the process shares.
    std::optional<std::uint64_t> receiveRate;
};

} // namespace camsim
