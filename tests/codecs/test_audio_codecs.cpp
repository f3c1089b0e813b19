// The camera audio codecs against hand-computed values of the camera's formulas, and round trips
// through the matching encoders.

#include "G711ALaw.h"
#include "ImaAdpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::int16_t> sineWave(std::size_t count, double frequency, double amplitude) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / 8000.0)));
    }
    return samples;
}

double signalToNoiseDb(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& actual,
                       std::size_t from) {
    double signal = 0;
    double noise = 0;
    for (std::size_t i = from; i < reference.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        const double error = double(reference[i]) - actual[i];
        noise += error * error;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

} // namespace

TEST(ALaw, EncodesTheCameraSampleValues) {
    struct Case {
        std::int16_t sample;
        std::uint8_t code;
    };
    const Case cases[] = {
        {0, 0xD5}, {-1, 0x55}, {32767, 0xAA}, {-32768, 0x2A}, {255, 0xDA}, {256, 0xC5}, {-256, 0x5A},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio::alawEncodeSample(c.sample), c.code) << "sample " << c.sample;
    }
}

TEST(ALaw, DecodesSegmentBoundaries) {
    struct Case {
        std::uint8_t code;
        std::int16_t sample;
    };
    // 0xD5 is the smallest positive step, 0xAA and 0x2A the top of segment 7 either side.
    const Case cases[] = {{0xD5, 8}, {0x55, -8}, {0xAA, 32256}, {0x2A, -32256}, {0xC5, 264}, {0xF5, 528}};
    for (const Case& c : cases) {
        EXPECT_EQ(audio::alawDecodeSample(c.code), c.sample) << "code " << int(c.code);
    }
}

TEST(ALaw, EveryCodeSurvivesDecodeThenEncode) {
    for (int code = 0; code < 256; ++code) {
        const std::int16_t sample = audio::alawDecodeSample(static_cast<std::uint8_t>(code));
        EXPECT_EQ(audio::alawEncodeSample(sample), code) << "code " << code;
    }
}

TEST(ALaw, EverySampleRoundTripsWithinHalfAQuantisationStep) {
    for (int x = -32768; x <= 32767; ++x) {
        const int decoded = audio::alawDecodeSample(audio::alawEncodeSample(static_cast<std::int16_t>(x)));
        const int allowed = std::max(8, std::abs(x) / 16) + 1;
        ASSERT_LE(std::abs(decoded - x), allowed) << "sample " << x;
    }
}

TEST(ALaw, FrameOf320BytesGives640BytesOfPcm) {
    std::vector<std::uint8_t> frame(320, 0xD5);
    std::vector<std::int16_t> pcm(frame.size());
    audio::alawDecode(frame.data(), frame.size(), pcm.data());
    EXPECT_EQ(pcm.size() * sizeof(std::int16_t), 640u);
    EXPECT_EQ(pcm.front(), 8);
}

TEST(ImaAdpcm, DecodesHighNibbleFirstWithTheMultiplyAndDivideRounding) {
    // Nibble 7 on a fresh state: 7 * 7 / 4 + 7 / 8 = 12 (the shift-and-add form gives 11); the
    // low nibble 0 of the same byte then adds 16 / 8 = 2 with the step index moved to 8.
    const std::uint8_t codes[] = {0x70, 0x8F};
    std::int16_t samples[4] = {};
    audio::ImaAdpcmDecoder decoder;
    decoder.decode(codes, 2, samples);
    EXPECT_EQ(samples[0], 12);
    EXPECT_EQ(samples[1], 14);
    EXPECT_EQ(samples[2], 13);
    EXPECT_EQ(samples[3], -10);
    EXPECT_EQ(decoder.state().stepIndex, 14);
}

TEST(ImaAdpcm, PredictorAndStepIndexClampAtTheirLimits) {
    struct Case {
        std::uint8_t code;
        int predictor;
    };
    for (const Case c : {Case{0x77, 32767}, Case{0xFF, -32768}}) {
        std::vector<std::uint8_t> codes(200, c.code);
        std::vector<std::int16_t> samples(400);
        audio::ImaAdpcmDecoder decoder;
        decoder.decode(codes.data(), codes.size(), samples.data());
        EXPECT_EQ(samples.back(), c.predictor);
        EXPECT_EQ(decoder.state().stepIndex, 88);
    }
    // Quiet codes walk the index back down to 0 and no further.
    std::vector<std::uint8_t> quiet(200, 0x00);
    std::vector<std::int16_t> samples(400);
    audio::ImaAdpcmDecoder decoder;
    decoder.decode(quiet.data(), quiet.size(), samples.data());
    EXPECT_EQ(decoder.state().stepIndex, 0);
}

TEST(ImaAdpcm, FrameOf160BytesGives640BytesOfPcm) {
    const auto tone = sineWave(320, 1000, 6000);
    std::vector<std::uint8_t> frame(160);
    audio::ImaAdpcmEncoder encoder;
    encoder.encode(tone.data(), tone.size(), frame.data());
    std::vector<std::int16_t> pcm(2 * frame.size());
    audio::ImaAdpcmDecoder decoder;
    decoder.decode(frame.data(), frame.size(), pcm.data());
    EXPECT_EQ(pcm.size() * sizeof(std::int16_t), 640u);
}

TEST(ImaAdpcm, DecoderReproducesTheEncoderPredictionsAcrossFrames) {
    struct Case {
        double frequency;
        double amplitude;
    };
    // A quiet tone, a loud one that drives the step index high, and full scale that clamps.
    for (const Case c : {Case{440, 300}, Case{1000, 12000}, Case{300, 32767}}) {
        const auto tone = sineWave(8000, c.frequency, c.amplitude);
        audio::ImaAdpcmEncoder encoder;
        audio::ImaAdpcmDecoder decoder;
        std::vector<std::int16_t> decoded(tone.size());
        // Frames of 160 bytes, the state carried from one to the next on both sides.
        for (std::size_t offset = 0; offset < tone.size(); offset += 320) {
            std::uint8_t frame[160];
            encoder.encode(tone.data() + offset, 320, frame);
            decoder.decode(frame, 160, decoded.data() + offset);
            ASSERT_EQ(decoder.state().predictor, encoder.state().predictor);
            ASSERT_EQ(decoder.state().stepIndex, encoder.state().stepIndex);
        }
        // Once the step has adapted (a few ms), the error stays that of a 4-bit codec.
        EXPECT_GT(signalToNoiseDb(tone, decoded, 200), 20.0) << c.frequency << " Hz at " << c.amplitude;
    }
}

TEST(ImaAdpcm, OddSampleCountFillsTheLastByte) {
    const std::int16_t samples[3] = {1000, 2000, 3000};
    std::uint8_t codes[2] = {};
    audio::ImaAdpcmEncoder encoder;
    encoder.encode(samples, 3, codes);
    std::int16_t decoded[4] = {};
    audio::ImaAdpcmDecoder decoder;
    decoder.decode(codes, 2, decoded);
    EXPECT_EQ(decoder.state().predictor, encoder.state().predictor);
    EXPECT_EQ(decoder.state().stepIndex, encoder.state().stepIndex);
    // The filler aims at the prediction itself: a positive zero-magnitude code.
    EXPECT_EQ(codes[1] & 0xF, 0);
}
