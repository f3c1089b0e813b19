#pragma once

// Decoded pictures as packed RGB24 rows (3 x width bytes, no row padding) for RecvFrame. The
// receivers copy a picture later, on their own thread, so a handed-out buffer is not written
// again for the next few pictures, and buffers of an earlier picture size stay allocated for a
// while after a size change. Each buffer has spare bytes at its end for the converter's wide
// stores.

#include "record/AvOwners.h"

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
    bool Rebuild(const AVFrame& picture);

    static constexpr std::size_t kRing = 4;
    static constexpr std::size_t kPadding = 64;
    static constexpr std::size_t kKeptGenerations = 2;
    record::ScaleContextPtr m_scale;
    int m_width = -1;
    int m_height = -1;
    int m_format = -1;
    std::array<std::vector<uint8_t>, kRing> m_ring;
    std::size_t m_next = 0;
    std::deque<std::array<std::vector<uint8_t>, kRing>> m_retired;
};

} // namespace playfile
