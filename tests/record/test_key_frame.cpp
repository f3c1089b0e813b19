// Key frames of recorded packets, told from their bytes: the repair of an interrupted recording
// writes the index from this, and a wrong answer makes seeks land on undecodable frames.

#include "record/KeyFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Case {
    const char* name;
    AVCodecID codec;
    std::vector<uint8_t> bytes;
    bool key;
};

// NAL headers: 0x67 SPS, 0x68 PPS, 0x06 SEI, 0x09 access unit delimiter, 0x65 IDR slice,
// 0x41 non-IDR slice; 0x25 is an IDR slice with nal_ref_idc 1.
const Case kCases[] = {
    {"IDR slice alone", AV_CODEC_ID_H264, {0, 0, 0, 1, 0x65, 0x88, 0x84}, true},
    {"IDR slice after a three-byte start code", AV_CODEC_ID_H264, {0, 0, 1, 0x65, 0x88}, true},
    {"IDR slice of a lower reference level", AV_CODEC_ID_H264, {0, 0, 0, 1, 0x25, 0x88}, true},
    {"parameter sets, then an IDR slice", AV_CODEC_ID_H264,
     {0, 0, 0, 1, 0x67, 0x42, 0xc0, 0x1e, 0, 0, 0, 1, 0x68, 0xce, 0x3c, 0x80, 0, 0, 1, 0x65, 0x88}, true},
    {"delimiter and an SEI holding zeros, then an IDR slice", AV_CODEC_ID_H264,
     {0, 0, 0, 1, 0x09, 0xf0, 0, 0, 0, 1, 0x06, 0x05, 0, 0, 3, 0, 0x80, 0, 0, 0, 1, 0x65, 0x88}, true},
    {"non-IDR slice", AV_CODEC_ID_H264, {0, 0, 0, 1, 0x41, 0x9a, 0x02}, false},
    {"parameter sets, then a non-IDR slice", AV_CODEC_ID_H264,
     {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce, 0, 0, 0, 1, 0x41, 0x9a}, false},
    // Only the first slice counts: what follows it is slice data.
    {"non-IDR slice whose data looks like an IDR start", AV_CODEC_ID_H264,
     {0, 0, 0, 1, 0x41, 0x9a, 0, 0, 1, 0x65}, false},
    {"parameter sets without a slice", AV_CODEC_ID_H264, {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce}, false},
    {"start code cut off before its header", AV_CODEC_ID_H264, {0, 0, 0, 1, 0x67, 0x42, 0, 0, 1}, false},
    {"no start code", AV_CODEC_ID_H264, {0x65, 0x88, 0x84, 0x01, 0x65}, false},
    {"one zero before 01 is no start code", AV_CODEC_ID_H264, {0x11, 0, 1, 0x65, 0x88}, false},
    {"empty", AV_CODEC_ID_H264, {}, false},
    // H.265 NAL headers are two bytes, the type in bits 1 to 6 of the first: 0x40 VPS, 0x42 SPS,
    // 0x44 PPS, 0x46 delimiter, 0x26 IDR slice, 0x2a CRA slice, 0x02 trailing slice.
    {"H.265 parameter sets, then an IDR slice", AV_CODEC_ID_HEVC,
     {0, 0, 0, 1, 0x40, 0x01, 0x0c, 0, 0, 0, 1, 0x42, 0x01, 0x01, 0, 0, 0, 1, 0x44, 0x01, 0xc1, 0, 0, 1, 0x26, 0x01, 0xaf},
     true},
    {"H.265 delimiter, then a CRA slice", AV_CODEC_ID_HEVC, {0, 0, 0, 1, 0x46, 0x01, 0x50, 0, 0, 1, 0x2a, 0x01, 0xaf}, true},
    {"H.265 trailing slice", AV_CODEC_ID_HEVC, {0, 0, 0, 1, 0x02, 0x01, 0xd0}, false},
    {"H.265 trailing slice whose data looks like an IDR start", AV_CODEC_ID_HEVC,
     {0, 0, 0, 1, 0x02, 0x01, 0, 0, 1, 0x26, 0x01}, false},
    {"H.265 parameter sets without a slice", AV_CODEC_ID_HEVC, {0, 0, 0, 1, 0x40, 0x01, 0, 0, 0, 1, 0x42, 0x01}, false},
    {"Motion JPEG frame", AV_CODEC_ID_MJPEG, {0xff, 0xd8, 0xff, 0xdb}, true},
    {"PCM sound", AV_CODEC_ID_PCM_S16LE, {1, 2, 3, 4}, true},
    {"a codec with frames between key frames, unread", AV_CODEC_ID_MPEG4, {0, 0, 1, 0xb6, 0x10}, false},
};

TEST(KeyFrame, ToldFromThePacketBytes) {
    for (const Case& c : kCases) {
        EXPECT_EQ(record::IsKeyFrame(c.codec, c.bytes), c.key) << c.name;
    }
}

// The repair reads only the start of a large frame and reads on while the answer is unknown: a
// start must never give an answer that the whole packet contradicts.
TEST(KeyFrame, AStartOfThePacketAnswersAsTheWholeOrNotAtAll) {
    for (const Case& c : kCases) {
        const record::KeyFrameAnswer whole = record::KeyFrameFromStart(c.codec, c.bytes);
        EXPECT_EQ(whole == record::KeyFrameAnswer::Yes, c.key) << c.name;
        for (std::size_t length = 0; length < c.bytes.size(); ++length) {
            const record::KeyFrameAnswer start =
                record::KeyFrameFromStart(c.codec, std::span(c.bytes.data(), length));
            EXPECT_TRUE(start == record::KeyFrameAnswer::Unknown || start == whole)
                << c.name << ", first " << length << " bytes";
        }
    }
    // Before its first slice, a start cannot tell.
    const std::vector<uint8_t> parameterSets = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};
    EXPECT_EQ(record::KeyFrameFromStart(AV_CODEC_ID_H264, parameterSets), record::KeyFrameAnswer::Unknown);
}

} // namespace
