// The emulator's media: encoded loops decode with the client's decoders, start and restart on key
// frames, and audio sources reproduce exactly through the client-side audio decoders.

#include "AudioLoop.h"
#include "FfmpegPtr.h"
#include "G711ALaw.h"
#include "ImaAdpcm.h"
#include "VideoLoop.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace camsim;

namespace {

// Decodes every frame of a loop (twice round, to prove the join) and returns the picture count.
int decodeLoop(const VideoLoop& loop, int rounds, int* width, int* height) {
    const AVCodec* codec = avcodec_find_decoder(loop.format.codec == VideoCodec::H264   ? AV_CODEC_ID_H264
                                                : loop.format.codec == VideoCodec::Hevc ? AV_CODEC_ID_HEVC
                                                                                        : AV_CODEC_ID_MJPEG);
    CodecContextPtr context(avcodec_alloc_context3(codec));
    EXPECT_EQ(avcodec_open2(context.get(), codec, nullptr), 0);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    int pictures = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const EncodedFrame& encoded : loop.frames) {
            packet->data = const_cast<uint8_t*>(encoded.data.data());
            packet->size = static_cast<int>(encoded.data.size());
            EXPECT_EQ(avcodec_send_packet(context.get(), packet.get()), 0);
            while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
                ++pictures;
                *width = frame->width;
                *height = frame->height;
                EXPECT_EQ(frame->decode_error_flags, 0);
            }
        }
    }
    return pictures;
}

std::filesystem::path scratchDirectory(const char* name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("camsim_test_" + std::to_string(::getpid()) + "_" + name);
    // Whatever an earlier program of the same process id left there goes first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(VideoLoop, PatternLoopsDecodeAtTheResolutionSizesWithKeyFramesOnTheInterval) {
    struct Case {
        VideoCodec codec;
        int resolution;
        int width;
        int height;
    };
    const Case cases[] = {
        {VideoCodec::H264, 2, 320, 240},  {VideoCodec::H264, 7, 640, 368},  {VideoCodec::Mjpeg, 8, 320, 200},
        {VideoCodec::Mjpeg, 1, 160, 120}, {VideoCodec::H264, 0, 1280, 720},  {VideoCodec::Hevc, 2, 320, 240},
        {VideoCodec::Hevc, 7, 640, 368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        VideoFormat format = videoFormatFor(c.codec, c.resolution, 10, 0);
        std::string error;
        VideoLoopPtr loop = buildPatternLoop(format, 1.5, &error);
        ASSERT_TRUE(loop) << error;
        // 1.5 s at 10 fps rounds up to two key frame intervals of 10 frames.
        ASSERT_EQ(loop->frames.size(), 20u);
        for (std::size_t i = 0; i < loop->frames.size(); ++i) {
            const bool expectKey = c.codec == VideoCodec::Mjpeg || i % 10 == 0;
            EXPECT_EQ(loop->frames[i].keyFrame, expectKey) << "frame " << i;
            EXPECT_LT(loop->frames[i].data.size(), 524288u);
        }
        int width = 0;
        int height = 0;
        EXPECT_EQ(decodeLoop(*loop, 2, &width, &height), 40);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(VideoLoop, SourceFileIsResampledToTheCameraRate) {
    const auto dir = scratchDirectory("source");
    const std::string file = (dir / "input.mkv").string();
    // 2 s at 30 fps from FFmpeg's own generator; the camera runs at 10 fps.
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=352x288:rate=30 -t 2 -c:v mjpeg " + file;
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "the ffmpeg program could not make a test input";
    }
    VideoFormat format = videoFormatFor(VideoCodec::H264, 2, 10, 256);
    std::string error;
    VideoLoopPtr loop = buildSourceLoop(file, format, 60, &error);
    ASSERT_TRUE(loop) << error;
    EXPECT_EQ(loop->frames.size(), 20u);
    int width = 0;
    int height = 0;
    EXPECT_EQ(decodeLoop(*loop, 1, &width, &height), 20);
    EXPECT_EQ(width, 320);

    // A source cut short at the limit still ends on a whole key frame interval.
    loop = buildSourceLoop(file, format, 0.5, &error);
    ASSERT_TRUE(loop) << error;
    EXPECT_EQ(loop->frames.size(), 10u);

    EXPECT_FALSE(buildSourceLoop((dir / "missing.mp4").string(), format, 1, &error));
    EXPECT_NE(error.find("missing.mp4"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(AudioSource, FramesDecodeThroughTheClientDecodersToTheLoopedTone) {
    const AudioLoopPtr loop = sharedAudioLoop();
    ASSERT_EQ(loop->pcm.size() % kAudioSamplesPerFrame, 0u);
    for (AudioCodec codec : {AudioCodec::ALaw, AudioCodec::Adpcm}) {
        SCOPED_TRACE(audioCodecName(codec));
        AudioFrameSource source(codec, loop);
        audio::ImaAdpcmDecoder adpcm;
        // Past the end of the loop, so the join is covered.
        const int frames = loop->frameCount() + 5;
        double signal = 0;
        double noise = 0;
        for (int f = 0; f < frames; ++f) {
            const std::vector<uint8_t>& bytes = source.next();
            std::vector<int16_t> pcm(kAudioSamplesPerFrame);
            if (codec == AudioCodec::ALaw) {
                ASSERT_EQ(bytes.size(), 320u);
                audio::alawDecode(bytes.data(), bytes.size(), pcm.data());
            } else {
                ASSERT_EQ(bytes.size(), 160u);
                adpcm.decode(bytes.data(), bytes.size(), pcm.data());
            }
            const int16_t* expected = loop->pcm.data() + (f % loop->frameCount()) * kAudioSamplesPerFrame;
            for (int i = 0; i < kAudioSamplesPerFrame; ++i) {
                signal += double(expected[i]) * expected[i];
                noise += (double(pcm[i]) - expected[i]) * (double(pcm[i]) - expected[i]);
            }
        }
        // Both codecs keep the tone well above their quantisation noise, also across the join.
        EXPECT_GT(10 * std::log10(signal / noise), 20.0);
    }
}

TEST(AudioSource, RestartBeginsAFreshAdpcmStream) {
    AudioFrameSource source(AudioCodec::Adpcm, sharedAudioLoop());
    const std::vector<uint8_t> first = source.next();
    source.next();
    source.restart();
    EXPECT_EQ(source.next(), first);
}

TEST(WavWriter, HeaderDescribesTheSamplesWrittenSoFar) {
    const auto dir = scratchDirectory("wav");
    const std::string path = (dir / "talk.wav").string();
    WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, &error)) << error;
    const int16_t samples[160] = {1, -2, 3};
    ASSERT_TRUE(writer.write(samples, 160));
    ASSERT_TRUE(writer.write(samples, 160));
    // Read while still open: the header is already current.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 640u);
    auto u32 = [&](int at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 640u);
    EXPECT_EQ(u32(24), 8000u);
    EXPECT_EQ(u32(40), 640u);
    EXPECT_EQ(int16_t(uint8_t(bytes[46]) | uint8_t(bytes[47]) << 8), -2);
    writer.close();
    EXPECT_FALSE(writer.open((dir / "no" / "such" / "dir.wav").string(), &error));
    std::filesystem::remove_all(dir);
}
