#include "RgbPictures.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace playfile {

namespace {

// Motion JPEG decodes to the full-range "J" formats, which swscale takes as their plain
// counterparts with the range given separately.
AVPixelFormat plainFormat(int format, bool* fullRange) {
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
    default:
        *fullRange = false;
        // A format the decoder leaves open is taken as the camera's usual one.
        return format < 0 ? AV_PIX_FMT_YUV420P : static_cast<AVPixelFormat>(format);
    }
}

} // namespace

void RgbPictures::ResetConverter() {
    m_scale.reset();
    m_width = -1;
    m_height = -1;
    m_format = -1;
}

bool RgbPictures::Rebuild(const AVFrame& picture) {
    bool fullRange = false;
    const AVPixelFormat source = plainFormat(picture.format, &fullRange);
    m_scale.reset(sws_getContext(picture.width, picture.height, source, picture.width, picture.height,
                                 AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_scale) {
        return false;
    }
    fullRange = fullRange || picture.color_range == AVCOL_RANGE_JPEG;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(m_scale.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    if (m_width != picture.width || m_height != picture.height) {
        m_retired.push_back(std::move(m_ring));
        if (m_retired.size() > kKeptGenerations) {
            m_retired.pop_front();
        }
        const std::size_t bytes = std::size_t(picture.width) * picture.height * 3 + kPadding;
        for (auto& buffer : m_ring) {
            buffer.assign(bytes, 0);
        }
    }
    m_width = picture.width;
    m_height = picture.height;
    m_format = picture.format;
    return true;
}

const uint8_t* RgbPictures::Convert(const AVFrame& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return nullptr;
    }
    if (!m_scale || picture.width != m_width || picture.height != m_height || picture.format != m_format) {
        if (!Rebuild(picture)) {
            return nullptr;
        }
    }
    std::vector<uint8_t>& buffer = m_ring[m_next];
    m_next = (m_next + 1) % kRing;
    uint8_t* destination[4] = {buffer.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {3 * m_width, 0, 0, 0};
    sws_scale(m_scale.get(), picture.data, picture.linesize, 0, picture.height, destination, strides);
    return buffer.data();
}

} // namespace playfile
