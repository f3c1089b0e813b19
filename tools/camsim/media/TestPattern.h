#pragma once

// The emulator's own picture: colour bars, a bar sweeping across, and a running clock
// (minutes, seconds, tenths of the loop time) large enough to read in a quarter tile.

#include <cstdint>

struct AVFrame;

namespace camsim {

// Draws frame number `index` of a stream at `fps` into a planar YUV 4:2:0 frame whose buffers
// are allocated (any of the two full-range or limited-range 4:2:0 formats).
void drawTestPattern(AVFrame* frame, int index, int fps);

} // namespace camsim
