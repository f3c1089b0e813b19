#pragma once

// The anchor of the media benchmarks: libavcodec alone decoding the same frames, one thread.

#include "VideoLoop.h"

#include <cstdint>
#include <functional>

namespace mediabench {

struct BareDecodeResult {
    double seconds = 0;          // wall time
    double cpuSeconds = 0;       // process CPU time
    double threadCpuSeconds = 0; // CPU time of the decoding thread
    long pageFaults = 0;         // minor faults
    int pictures = 0;
};

// Where the measured part begins. FromOpen includes each decoder's start on the first key frame
// and the first allocations of its pictures; FromFirstPicture leaves them out, for comparing with
// a window taken while the pipeline under test was already running.
enum class Timing { FromOpen, FromFirstPicture };

// Packed RGB24 rows of one converted picture, 3 × width bytes apart.
using RgbSink = std::function<void(const uint8_t* rgb, int width, int height)>;

// Decodes `frames` frames of the loop (cycling through it), each decoder starting at the loop's
// first frame; `streams` decoders side by side, one frame each in turn. With toRgb every picture
// is also converted to packed RGB24 at its own size, into one reused buffer, and handed to the
// sink if there is one. With FromFirstPicture the frames up to each decoder's first picture are
// decoded (and handed on) before the measured `frames`, outside the figures.
BareDecodeResult bareDecode(const camsim::VideoLoop& loop, int frames, int streams = 1, bool toRgb = false,
                            Timing timing = Timing::FromOpen, const RgbSink& sink = {});

long minorPageFaults();

// CPU time of the calling thread, in seconds.
double threadCpuSeconds();

} // namespace mediabench
