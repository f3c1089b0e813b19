/*
 * Codes each sample as a sign and a three-bit magnitude relative to a running prediction, with a
 * step that grows after large differences and shrinks after small ones. Encoder and decoder both
 * advance through applyCode, so the encoder predicts from the sample the decoder will produce, not
 * from the original, and rounding errors do not pile up.
 */
#include "ImaAdpcm.h"

#include <algorithm>
#include <cstdlib>

namespace audio {

namespace {

constexpr int kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Each division truncates on its own: step 7 with magnitude 3 gives 5 + 0 = 5, although the exact
// sum is 6.125.
int stepDifference(int step, int magnitude) {
    return step * magnitude / 4 + step / 8;
}

// Applies one code to the state exactly as the camera's decoder does; returns the new sample.
int applyCode(ImaAdpcmState& state, int code) {
    const int step = kStepTable[state.stepIndex];
    const int difference = stepDifference(step, code & 7);
    state.predictor += (code & 8) ? -difference : difference;
    state.predictor = std::clamp(state.predictor, -32768, 32767);
    // Moved only after the step was read, so a code affects the step of the next sample. The clamp
    // keeps the index inside the 89 entries.
    state.stepIndex = std::clamp(state.stepIndex + kIndexAdjust[code & 7], 0, 88);
    return state.predictor;
}

} // namespace

std::int16_t ImaAdpcmDecoder::decodeNibble(int nibble) {
    return static_cast<std::int16_t>(applyCode(m_state, nibble & 0xF));
}

void ImaAdpcmDecoder::decode(const std::uint8_t* codes, std::size_t byteCount, std::int16_t* samples) {
    for (std::size_t i = 0; i < byteCount; ++i) {
        samples[2 * i] = decodeNibble(codes[i] >> 4);
        samples[2 * i + 1] = decodeNibble(codes[i] & 0xF);
    }
}

// From a fresh state the step is 7, so sample 10 gets magnitude 6 (42 / 4 = 10, no error); the
// prediction becomes 10 and the step index 6.
int ImaAdpcmEncoder::encodeSample(std::int16_t sample) {
    const int step = kStepTable[m_state.stepIndex];
    const int delta = sample - m_state.predictor;
    const int sign = delta < 0 ? 8 : 0;
    // The reconstruction is not a plain multiple of the step, so pick the magnitude whose
    // reconstructed sample (after clamping) lands closest; eight candidates are cheap at 8 kHz.
    int bestCode = sign;
    long bestError = -1;
    for (int magnitude = 0; magnitude < 8; ++magnitude) {
        const int difference = stepDifference(step, magnitude);
        const int reconstructed =
            std::clamp(m_state.predictor + (sign ? -difference : difference), -32768, 32767);
        const long error = std::labs(static_cast<long>(sample) - reconstructed);
        // The strict comparison keeps the smaller magnitude on a tie.
        if (bestError < 0 || error < bestError) {
            bestError = error;
            bestCode = sign | magnitude;
        }
    }
    applyCode(m_state, bestCode);
    return bestCode;
}

void ImaAdpcmEncoder::encode(const std::int16_t* samples, std::size_t sampleCount, std::uint8_t* codes) {
    for (std::size_t i = 0; i + 1 < sampleCount; i += 2) {
        const int high = encodeSample(samples[i]);
        const int low = encodeSample(samples[i + 1]);
        codes[i / 2] = static_cast<std::uint8_t>((high << 4) | low);
    }
    if (sampleCount % 2 != 0) {
        const int high = encodeSample(samples[sampleCount - 1]);
        // The filler also advances the state, just as it will in the decoder, so the next frame
        // still matches. The output needs room for (sampleCount + 1) / 2 bytes.
        const int low = encodeSample(static_cast<std::int16_t>(m_state.predictor));
        codes[sampleCount / 2] = static_cast<std::uint8_t>((high << 4) | low);
    }
}

} // namespace audio
