#pragma once

// The anchor of the media benchmarks: libavcodec alone decoding the same frames, one thread.

#include "VideoLoop.h"

#include <cstdint>

namespace mediabench {

struct BareDecodeResult {
    double seconds = 0;          // wall time
    double cpuSeconds = 0;       // process CPU time
    double threadCpuSeconds = 0; // CPU time of the decoding thread
    long pageFaults = 0;         // minor faults
    int pictures = 0;
};

// Decodes `frames` frames of the loop (cycling through it), each decoder starting at the loop's
// first frame; `streams` decoders side by side, one frame each in turn. With toRgb every picture
// is also converted to packed RGB24 at its own size, into one reused buffer.
BareDecodeResult bareDecode(const camsim::VideoLoop& loop, int frames, int streams = 1, bool toRgb = false);

long minorPageFaults();

// CPU time of the calling thread, in seconds.
double threadCpuSeconds();

} // namespace mediabench
