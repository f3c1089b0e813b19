#pragma once

// Converts decoded pictures to tightly packed RGB at their own size: RGB24 for receivers of raw
// rows, or 32-bit 0xffRRGGBB words, the form the raster painter draws without converting first.

#include "FfmpegPtr.h"

namespace media {

enum class RgbLayout { Rgb24, Rgb32 };

class RgbConverter {
public:
    explicit RgbConverter(RgbLayout layout = RgbLayout::Rgb24) : m_layout(layout) {}

    // True when the converter was built for this picture's size and pixel format.
    bool fits(const AVFrame& picture) const;
    // Builds the converter for the picture's size and pixel format; false (logged) on failure.
    bool rebuild(const AVFrame& picture);
    // Writes the picture as rows of exactly bytesPerPixel × width bytes. rgb must hold
    // bufferSize(width, height) bytes, which includes the converter's overrun.
    void convert(const AVFrame& picture, uint8_t* rgb) const;
    void release();

    RgbLayout layout() const { return m_layout; }
    static int bytesPerPixel(RgbLayout layout) { return layout == RgbLayout::Rgb24 ? 3 : 4; }
    static size_t bufferSize(int width, int height, RgbLayout layout = RgbLayout::Rgb24);

private:
    RgbLayout m_layout;
    ScaleContextPtr m_context;
    int m_width = -1;
    int m_height = -1;
    int m_format = AV_PIX_FMT_NONE;
};

} // namespace media
