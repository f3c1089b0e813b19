#pragma once

// Whether a picture the program shows is the emulator's test pattern: its eight colour bars
// (white, yellow, cyan, green, magenta, red, blue, black) side by side across the whole width.
// A picture decoded from the wrong codec, a grey first frame or a picture turned upside down or
// with its colour planes swapped shows other colours there.

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

namespace guitest {

// `area` is where the camera's picture lies in `image` (empty: all of it). Each bar is judged on
// the upper half of the picture (the clock sits low), by the most common colour of a few points
// across its middle, so the bar that sweeps across the pattern cannot hide one.
::testing::AssertionResult ShowsTestPatternBars(const QImage& image, QRect area = {});

} // namespace guitest
