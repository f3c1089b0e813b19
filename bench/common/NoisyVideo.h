#pragma once

// Camera-like video for the benchmarks: the emulator's test pattern with sensor noise added
// before encoding, since the bare pattern compresses to a few hundred bytes a frame, far from
// what a camera's scene gives.

#include "records/Media.h"

#include <cstdint>
#include <vector>

namespace bench {

struct Frame {
    FrameInfo info;
    std::vector<uint8_t> bytes;
};

// `distinct` frames of noisy 720p H.264 at the bitrate, key frames once a second, timestamps
// 40 ms apart; callers repeat them. Throws std::runtime_error when the encoder fails.
std::vector<Frame> encodeNoisy720p(int distinct, int bitrateKbps);

} // namespace bench
