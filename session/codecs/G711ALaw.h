#pragma once

// G.711 A-law, 8 bits per 16-bit sample. Cameras send it as codec id 143 and expect talk audio
// in it. Both directions are stateless, so frames may be coded in any order.

#include <cstddef>
#include <cstdint>

namespace audio {

std::uint8_t alawEncodeSample(std::int16_t sample);
std::int16_t alawDecodeSample(std::uint8_t code);

// n samples -> n bytes; n bytes -> n samples.
void alawEncode(const std::int16_t* samples, std::size_t count, std::uint8_t* codes);
void alawDecode(const std::uint8_t* codes, std::size_t count, std::int16_t* samples);

} // namespace audio
