#pragma once

// Converts decoded pictures to tightly packed RGB24 at their own size.

#include "FfmpegPtr.h"

namespace media {

class RgbConverter {
public:
    // True when the converter was built for this picture's size and pixel format.
    bool fits(const AVFrame& picture) const;
    // Builds the converter for the picture's size and pixel format; false (logged) on failure.
    bool rebuild(const AVFrame& picture);
    // Writes the picture as rows of exactly 3 × width bytes. rgb must hold
    // RgbConverter::bufferSize(width, height) bytes, which includes the converter's overrun.
    void convert(const AVFrame& picture, uint8_t* rgb) const;
    void release();

    static size_t bufferSize(int width, int height);

private:
    ScaleContextPtr m_context;
    int m_width = -1;
    int m_height = -1;
    int m_format = AV_PIX_FMT_NONE;
};

} // namespace media
