#pragma once

// IMA ADPCM as cameras send it (codec id 139): 4 bits per sample, the high nibble of each byte
// first, and a step difference computed as step * magnitude / 4 + step / 8 with integer
// division. That form rounds differently from the shift-and-add sum of the published
// algorithm, so a stock ADPCM codec does not reproduce the camera's samples; both directions
// here use it.
//
// The state carries over from frame to frame: a stream is decoded by one decoder from its first
// frame on, and the encoder's state after each sample equals the decoder's, so what the encoder
// produces decodes to exactly the samples the encoder predicted.

#include <cstddef>
#include <cstdint>

namespace audio {

struct ImaAdpcmState {
    int predictor = 0;
    int stepIndex = 0;
};

class ImaAdpcmDecoder {
public:
    void reset() { m_state = {}; }
    const ImaAdpcmState& state() const { return m_state; }

    // n bytes -> 2n samples.
    void decode(const std::uint8_t* codes, std::size_t byteCount, std::int16_t* samples);
    std::int16_t decodeNibble(int nibble);

private:
    ImaAdpcmState m_state;
};

class ImaAdpcmEncoder {
public:
    void reset() { m_state = {}; }
    const ImaAdpcmState& state() const { return m_state; }

    // 2n samples -> n bytes. An odd count fills the last low nibble with the code that stays
    // closest to the previous prediction.
    void encode(const std::int16_t* samples, std::size_t sampleCount, std::uint8_t* codes);
    int encodeSample(std::int16_t sample);

private:
    ImaAdpcmState m_state;
};

} // namespace audio
