#include "RgbConverter.h"

#include "SessionLog.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {
// sws_scale's vector code writes up to 16 bytes past the last row when the width is not a
// multiple of 8; a whole cache line of slack keeps that inside the allocation.
constexpr size_t kOverrunPadding = 64;
} // namespace

size_t RgbConverter::bufferSize(int width, int height, RgbLayout layout) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel(layout)) +
           kOverrunPadding;
}

bool RgbConverter::fits(const AVFrame& picture) const {
    return m_context && picture.width == m_width && picture.height == m_height && picture.format == m_format;
}

namespace {
// Motion JPEG decodes to the full-range "J" formats, which swscale accepts only grudgingly; the
// same layout with the range given explicitly converts identically without the warning.
AVPixelFormat withoutFullRangeAlias(AVPixelFormat format, bool* fullRange) {
    *fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        *fullRange = false;
        return format;
    }
}
} // namespace

bool RgbConverter::rebuild(const AVFrame& picture) {
    release();
    bool fullRange = false;
    const AVPixelFormat source =
        withoutFullRangeAlias(static_cast<AVPixelFormat>(picture.format), &fullRange);
    fullRange = fullRange || picture.color_range == AVCOL_RANGE_JPEG;
    // Same size in and out: converting at full size costs a fraction of scaling in the same call,
    // and the tiles scale when they paint anyway.
    m_context.reset(sws_getContext(picture.width, picture.height, source, picture.width, picture.height,
                                   // RGB32: native-endian 0xAARRGGBB, opaque, as QImage::Format_RGB32
                                   m_layout == RgbLayout::Rgb24 ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGB32,
                                   SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_context) {
        g_sessionLog.Error("Creating the RGB converter for %dx%d (%s) failed.", picture.width, picture.height,
                           av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.format)));
        return false;
    }
    if (fullRange) {
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(m_context.get(), coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    m_width = picture.width;
    m_height = picture.height;
    m_format = picture.format;
    return true;
}

void RgbConverter::convert(const AVFrame& picture, uint8_t* rgb) const {
    uint8_t* planes[4] = {rgb, nullptr, nullptr, nullptr};
    int strides[4] = {bytesPerPixel(m_layout) * m_width, 0, 0, 0};
    sws_scale(m_context.get(), picture.data, picture.linesize, 0, m_height, planes, strides);
}

void RgbConverter::release() {
    m_context.reset();
    m_width = -1;
    m_height = -1;
    m_format = AV_PIX_FMT_NONE;
}

} // namespace media
