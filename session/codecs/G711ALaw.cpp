/*
 * Packs a sample into a sign bit, a three-bit segment and a four-bit position within it, and
 * decodes to the middle of the interval the code stands for. Steps widen with the segment, so
 * louder samples are coded more coarsely.
 */
#include "G711ALaw.h"

namespace audio {

namespace {
constexpr int kSegmentEnds[8] = {0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF, 0x3FFF, 0x7FFF};
}

std::uint8_t alawEncodeSample(std::int16_t sample) {
    int x = sample;
    int mask = 0xD5;
    if (x < 0) {
        // One's complement keeps -32768 inside the top segment instead of overflowing it.
        mask = 0x55;
        x = -x - 1;
    }
    int segment = 0;
    while (segment < 8 && x > kSegmentEnds[segment]) {
        ++segment;
    }
    if (segment >= 8) {
        return static_cast<std::uint8_t>(0x7F ^ mask);
    }
    // Segments 0 and 1 share a step of 16; after that it doubles. Sample 1000 lies in segment 2,
    // position 15, giving 0x2F and, masked, 0xFA, which decodes to 1008.
    const int shift = segment < 2 ? 4 : segment + 3;
    const int code = (segment << 4) | ((x >> shift) & 0xF);
    return static_cast<std::uint8_t>(code ^ mask);
}

std::int16_t alawDecodeSample(std::uint8_t code) {
    const int a = code ^ 0x55;
    int t = (a & 0xF) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0) {
        t += 8;
    } else {
        t += 0x108;
        t <<= segment - 1;
    }
    return static_cast<std::int16_t>((a & 0x80) ? t : -t);
}

void alawEncode(const std::int16_t* samples, std::size_t count, std::uint8_t* codes) {
    for (std::size_t i = 0; i < count; ++i) {
        codes[i] = alawEncodeSample(samples[i]);
    }
}

void alawDecode(const std::uint8_t* codes, std::size_t count, std::int16_t* samples) {
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = alawDecodeSample(codes[i]);
    }
}

} // namespace audio
