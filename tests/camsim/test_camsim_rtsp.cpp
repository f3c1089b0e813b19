// The emulator's RTSP server read by FFmpeg's own RTSP client over loopback: every codec decodes
// without a single error, the streams carry what the camera has, digest authentication lets in
// only the right password, and a restarted server is back on the same port.

#include "Emulator.h"
#include "FfmpegPtr.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace camsim;

namespace {

// One emulator, started once for the suite, serves three cameras of different codecs. Each test
// builds a URL from the running server's port, opens it with FFmpeg's demuxer, and then judges the
// error code, the streams found or the pictures decoded. The emulator and its state folder are
// globals, so URLs can be built only between suite setup and teardown. The restart test acts on
// that same shared emulator, which has to stay usable for whatever test runs next.
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "rtsp-pass";

std::filesystem::path g_root;
std::unique_ptr<Emulator> g_emulator;

std::string urlWith(const std::string& credentials, const std::string& path) {
    return "rtsp://" + credentials + "127.0.0.1:" + std::to_string(g_emulator->rtsp()->port()) + path;
}

// An input and the FFmpeg code of the last step tried. The input can be set although the result is
// negative, when the connection opened but its streams could not be analysed, so callers test the
// result first.
struct Opened {
    InputFormatPtr input;
    int result = 0;
};

Opened open(const std::string& url, const char* transport = "tcp") {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", transport, 0);
    // Counted in microseconds: after five seconds of silence a read fails, so a stuck server
    // cannot hang the test.
    av_dict_set(&options, "timeout", "5000000", 0);
    AVFormatContext* context = nullptr;
    Opened opened;
    opened.result = avformat_open_input(&context, url.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, which stays the
    // caller's to free whether the open succeeded or not.
    av_dict_free(&options);
    // A failed open has already freed the context and set the pointer to null, so this takes over
    // either a live input or nothing.
    opened.input.reset(context);
    if (opened.result >= 0) {
        opened.result = avformat_find_stream_info(context, nullptr);
    }
    return opened;
}

// Without a stream of that type the result is a negative error code, which is how the tests
// recognise a camera without sound.
int streamOf(AVFormatContext* input, AVMediaType type) {
    return av_find_best_stream(input, type, -1, -1, nullptr, 0);
}

// Decodes `pictures` video frames with every error fatal; the number decoded.
int decodeStrictly(AVFormatContext* input, int videoIndex, int pictures) {
    const AVCodecParameters* parameters = input->streams[videoIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), parameters);
    // Must be set before the decoder is opened. AV_EF_EXPLODE turns damage the decoder would
    // otherwise conceal into an error.
    decoder->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return -1;
    }
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    int decoded = 0;
    // Sound packets count towards the limit too, so 30 pictures may take up to 120 packets and 5
    // up to 20. A stream that never yields a picture therefore still ends the loop.
    for (int packets = 0; decoded < pictures && packets < pictures * 4; ++packets) {
        if (av_read_frame(input, packet.get()) < 0) {
            break;
        }
        if (packet->stream_index == videoIndex) {
            if (avcodec_send_packet(decoder.get(), packet.get()) < 0) {
                av_packet_unref(packet.get());
                return -1;
            }
            // One packet may release no picture or several, so the decoder is drained before the
            // next packet is sent.
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                // A picture can be returned as a success and still carry marks of damage, so the
                // flags are checked as well.
                if (frame->decode_error_flags != 0) {
                    av_packet_unref(packet.get());
                    return -1;
                }
                ++decoded;
            }
        }
        av_packet_unref(packet.get());
    }
    // Fewer than asked means that reading ended or the packet limit was reached; -1 is kept for
    // decoding errors.
    return decoded;
}

class CamsimRtsp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_root = std::filesystem::temp_directory_path() / ("camsim_rtsp_" + std::to_string(::getpid()));
        std::filesystem::remove_all(g_root);
        std::filesystem::create_directories(g_root);
        EmulatorOptions options;
        options.stateRoot = g_root.string();
        options.loopSeconds = 1;
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanPort = 0;
        options.config = config;
        CameraOptions h264;
        CameraOptions h265;
        h265.videoCodec = VideoCodec::Hevc;
        h265.microphone = false;
        CameraOptions mjpeg;
        mjpeg.videoCodec = VideoCodec::Mjpeg;
        // The order sets the paths: /camera1 is H.264, /camera2 is H.265 without a microphone,
        // /camera3 is Motion JPEG.
        options.cameras = {h264, h265, mjpeg};
        RtspServerOptions rtsp;
        rtsp.user = kUser;
        rtsp.password = kPassword;
        options.rtsp = rtsp;
        std::string error;
        g_emulator = Emulator::start(options, &error);
        ASSERT_TRUE(g_emulator) << error;
        ASSERT_NE(g_emulator->rtsp(), nullptr);
    }
    static void TearDownTestSuite() {
        // The emulator goes first, since its state lives in the folder removed next.
        g_emulator.reset();
        std::filesystem::remove_all(g_root);
    }
    static std::string credentials() { return std::string(kUser) + ":" + kPassword + "@"; }
};

TEST_F(CamsimRtsp, EveryCodecDecodesCleanlyWithTheCamerasSound) {
    struct Case {
        const char* path;
        const char* transport;
        AVCodecID codec;
        int width;
        int height;
        bool audio;
    };
    const Case cases[] = {
        {"/camera1", "tcp", AV_CODEC_ID_H264, 1280, 720, true},
        {"/camera1", "udp", AV_CODEC_ID_H264, 1280, 720, true},
        {"/camera2", "tcp", AV_CODEC_ID_HEVC, 1280, 720, false},
        {"/camera3", "tcp", AV_CODEC_ID_MJPEG, 1280, 720, true},
        {"/camera1/sub", "tcp", AV_CODEC_ID_H264, 640, 360, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " over " + c.transport);
        Opened opened = open(urlWith(credentials(), c.path), c.transport);
        ASSERT_GE(opened.result, 0) << ffmpegError(opened.result);
        AVFormatContext* input = opened.input.get();
        const int video = streamOf(input, AVMEDIA_TYPE_VIDEO);
        ASSERT_GE(video, 0);
        const AVCodecParameters* parameters = input->streams[video]->codecpar;
        EXPECT_EQ(parameters->codec_id, c.codec);
        EXPECT_EQ(parameters->width, c.width);
        EXPECT_EQ(parameters->height, c.height);
        const int audio = streamOf(input, AVMEDIA_TYPE_AUDIO);
        // Checks both directions: a missing audio stream fails for /camera1, and an unexpected one
        // fails for /camera2, whose microphone is off.
        EXPECT_EQ(audio >= 0, c.audio);
        if (audio >= 0) {
            EXPECT_EQ(input->streams[audio]->codecpar->codec_id, AV_CODEC_ID_PCM_ALAW);
            EXPECT_EQ(input->streams[audio]->codecpar->sample_rate, 8000);
        }
        EXPECT_EQ(decodeStrictly(input, video, 30), 30);
    }
}

TEST_F(CamsimRtsp, DigestAuthenticationLetsInOnlyTheRightPassword) {
    struct Case {
        std::string credentials;
        bool opens;
    };
    const Case cases[] = {
        {"", false},
        {std::string(kUser) + ":wrong@", false},
        {std::string("other:") + kPassword + "@", false},
        {credentials(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credentials);
        const Opened opened = open(urlWith(c.credentials, "/camera1"));
        if (c.opens) {
            EXPECT_GE(opened.result, 0) << ffmpegError(opened.result);
        } else {
            // The exact code matters: a timeout or a refused connection would also be negative,
            // but would not show that the password was turned down.
            EXPECT_EQ(opened.result, AVERROR_HTTP_UNAUTHORIZED) << ffmpegError(opened.result);
        }
    }
}

TEST_F(CamsimRtsp, AnUnknownPathIsRefused) {
    const Opened opened = open(urlWith(credentials(), "/camera9"));
    EXPECT_EQ(opened.result, AVERROR_HTTP_NOT_FOUND) << ffmpegError(opened.result);
}

TEST_F(CamsimRtsp, ARestartEndsTheConnectionAndServesAgainOnTheSamePort) {
    Opened before = open(urlWith(credentials(), "/camera1"));
    ASSERT_GE(before.result, 0);
    const int video = streamOf(before.input.get(), AVMEDIA_TYPE_VIDEO);
    // Pictures must have arrived first, so that the restart meets a connection that is really
    // playing.
    ASSERT_GT(decodeStrictly(before.input.get(), video, 5), 0);
    const std::uint16_t port = g_emulator->rtsp()->port();

    std::string error;
    ASSERT_TRUE(g_emulator->restartRtsp(&error)) << error;
    EXPECT_EQ(g_emulator->rtsp()->port(), port);

    // The old connection ends (its reads fail instead of hanging), and a new one plays.
    PacketPtr packet(av_packet_alloc());
    int result = 0;
    // Packets received before the restart may still be handed out, so the error need not come on
    // the first read.
    for (int i = 0; i < 1000 && result >= 0; ++i) {
        result = av_read_frame(before.input.get(), packet.get());
        av_packet_unref(packet.get());
    }
    EXPECT_LT(result, 0);
    Opened after = open(urlWith(credentials(), "/camera1"));
    ASSERT_GE(after.result, 0) << ffmpegError(after.result);
    EXPECT_EQ(decodeStrictly(after.input.get(), streamOf(after.input.get(), AVMEDIA_TYPE_VIDEO), 5), 5);
}

} // namespace
