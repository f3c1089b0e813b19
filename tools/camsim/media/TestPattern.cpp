#include "TestPattern.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace camsim {

namespace {

struct Yuv {
    std::uint8_t y, u, v;
};

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr Yuv kBars[8] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                          {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

// Segments a..g of a seven-segment digit, bit 0 = a (top), clockwise, g = middle.
constexpr std::uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void fillRect(AVFrame* frame, int x, int y, int w, int h, Yuv colour) {
    x = std::max(0, x);
    y = std::max(0, y);
    w = std::min(w, frame->width - x);
    h = std::min(h, frame->height - y);
    if (w <= 0 || h <= 0) {
        return;
    }
    for (int row = y; row < y + h; ++row) {
        std::memset(frame->data[0] + row * frame->linesize[0] + x, colour.y, w);
    }
    for (int row = y / 2; row < (y + h + 1) / 2; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1] + x / 2, colour.u, (w + 1) / 2);
        std::memset(frame->data[2] + row * frame->linesize[2] + x / 2, colour.v, (w + 1) / 2);
    }
}

// One digit in a cell of w x 2w pixels with strokes of t pixels.
void drawDigit(AVFrame* frame, int digit, int x, int y, int w, int t, Yuv colour) {
    const std::uint8_t segments = kDigitSegments[digit % 10];
    const int h = 2 * w;
    if (segments & 0x01)
        fillRect(frame, x, y, w, t, colour);
    if (segments & 0x02)
        fillRect(frame, x + w - t, y, t, h / 2, colour);
    if (segments & 0x04)
        fillRect(frame, x + w - t, y + h / 2, t, h / 2, colour);
    if (segments & 0x08)
        fillRect(frame, x, y + h - t, w, t, colour);
    if (segments & 0x10)
        fillRect(frame, x, y + h / 2, t, h / 2, colour);
    if (segments & 0x20)
        fillRect(frame, x, y, t, h / 2, colour);
    if (segments & 0x40)
        fillRect(frame, x, y + h / 2 - t / 2, w, t, colour);
}

} // namespace

void drawTestPattern(AVFrame* frame, int index, int fps) {
    const int width = frame->width;
    const int height = frame->height;
    const int barWidth = (width + 7) / 8;
    for (int bar = 0; bar < 8; ++bar) {
        fillRect(frame, bar * barWidth, 0, barWidth, height, kBars[bar]);
    }

    // A sweeping bar gives the encoder motion to code and the eye a sign that the stream lives.
    const int period = std::max(1, 4 * fps);
    const int sweep = static_cast<int>(static_cast<long long>(index % period) * width / period);
    fillRect(frame, sweep, 0, std::max(2, width / 64), height, {16, 128, 128});

    // The clock: mm:ss.t of the time since the loop start, on a black band.
    const long long tenths = static_cast<long long>(index) * 10 / std::max(1, fps);
    const int digits[5] = {static_cast<int>(tenths / 6000 % 6), static_cast<int>(tenths / 600 % 10),
                           static_cast<int>(tenths / 100 % 6), static_cast<int>(tenths / 10 % 10),
                           static_cast<int>(tenths % 10)};
    const int cell = std::max(4, height / 10);
    const int stroke = std::max(1, cell / 5);
    const int gap = cell / 2;
    const int textWidth = 5 * cell + 6 * gap;
    const int left = (width - textWidth) / 2;
    const int top = height - 3 * cell;
    fillRect(frame, left - gap, top - gap / 2, textWidth + gap, 2 * cell + gap, {16, 128, 128});
    const Yuv white{235, 128, 128};
    int x = left;
    for (int i = 0; i < 5; ++i) {
        drawDigit(frame, digits[i], x, top, cell, stroke, white);
        x += cell + gap;
        if (i == 1 || i == 3) {
            // Colon after the minutes, point after the seconds.
            if (i == 1)
                fillRect(frame, x - gap / 2 - stroke / 2, top + cell / 2, stroke, stroke, white);
            fillRect(frame, x - gap / 2 - stroke / 2, top + 2 * cell - stroke, stroke, stroke, white);
            x += gap;
        }
    }
}

} // namespace camsim
