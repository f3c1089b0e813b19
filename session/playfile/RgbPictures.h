#pragma once

// Decoded pictures as packed RGB24 rows (3 x width bytes, no row padding) for RecvFrame. The
// receivers copy a picture later, on their own thread, so a handed-out buffer is not written
// again for the next few pictures, and buffers of an earlier picture size stay allocated for a
// while after a size change. The conversion itself is the live view's.

#include "media/RgbConverter.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace playfile {

class RgbPictures {
public:
    // The picture in RGB, or null when it cannot be converted.
    const uint8_t* Convert(const AVFrame& picture);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Frees the converter; the buffers stay until replaced.
    void ResetConverter();

private:
    static constexpr std::size_t kRing = 4;
    static constexpr std::size_t kKeptGenerations = 2;
    media::RgbConverter m_converter;
    int m_width = -1;
    int m_height = -1;
    std::array<std::vector<uint8_t>, kRing> m_ring;
    std::size_t m_next = 0;
    std::deque<std::array<std::vector<uint8_t>, kRing>> m_retired;
};

} // namespace playfile
