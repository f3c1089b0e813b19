// The emulator end to end over the real P2P transport on loopback, driven through the client API
// the session library uses: login, live media, talk, lists, playback, pan/tilt, firmware, reboot,
// settings replies of the accepted lengths, and every fault switch.

#include "CamsimClient.h"

#include "ControlCommands.h"

#include "Emulator.h"
#include "FfmpegPtr.h"
#include "G711ALaw.h"
#include "ImaAdpcm.h"
#include "TimeDay.h"

#include "p2p/P2PConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace camsim;
using namespace camsim_test;
using namespace std::chrono_literals;

namespace {

std::filesystem::path g_root;
std::unique_ptr<Emulator> g_emulator;

// Camera 0: H.264, A-law, pan/tilt. Camera 1: MJPEG, ADPCM, no Wi-Fi. Camera 2 takes the faults,
// reboots and firmware, so that the others stay undisturbed. Camera 3 is on a slow link of its own.
Camera& cameraA() {
    return g_emulator->camera(0);
}
Camera& cameraB() {
    return g_emulator->camera(1);
}
Camera& victim() {
    return g_emulator->camera(2);
}
constexpr std::uint64_t kSlowLinkRate = 2048;
Camera& slowLink() {
    return g_emulator->camera(3);
}

template <class T> T recordOf(const Message& message) {
    T record{};
    std::memcpy(&record, message.payload.data(), std::min(sizeof record, message.payload.size()));
    return record;
}

bool accepted(const Message& message) {
    return records::AcceptedLength(message.type).Accepts(message.payload.size());
}

// Waits for a condition that another thread makes true, polling briefly.
template <class F> bool eventually(F condition, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Connected and logged in on the command channel, with the unasked device information taken.
void openSession(ClientSession& client, Camera& camera) {
    ASSERT_TRUE(eventually([&] { return camera.online(); }));
    ASSERT_GE(client.connect(camera.uid()), 0) << camera.uid();
    ASSERT_GE(client.login(camera.password()), 0);
    ASSERT_TRUE(client.receive(IoDeviceInfoResp).has_value());
}

// Nothing of this kind arrives for a while (after what was already on its way is drained).
bool videoGoesQuiet(ClientSession& client, int channel) {
    std::this_thread::sleep_for(200ms);
    while (client.video(channel, 50)) {
    }
    return !client.video(channel, 400).has_value();
}

class CamsimP2P : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_root = std::filesystem::temp_directory_path() / ("camsim_p2p_" + std::to_string(::getpid()));
        std::filesystem::remove_all(g_root);
        EmulatorOptions options;
        options.stateRoot = g_root.string();
        options.loopSeconds = 1;
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanPort = 0; // a free port; the client is told which
        config.keepaliveTimeoutMs = 2000;
        config.connectTimeoutMs = 1500;
        options.config = config;
        CameraOptions a;
        a.panTilt = true;
        a.seedRecordings = 0;
        a.talkWavPath = (g_root / "talk.wav").string();
        CameraOptions b;
        b.videoCodec = VideoCodec::Mjpeg;
        b.audioCodec = AudioCodec::Adpcm;
        b.wifi = false;
        CameraOptions c;
        c.rebootTime = 300ms;
        c.seedRecordings = 0;
        CameraOptions d;
        d.seedRecordings = 0;
        d.receiveRate = kSlowLinkRate;
        options.cameras = {a, b, c, d};
        std::string error;
        std::filesystem::create_directories(g_root);
        g_emulator = Emulator::start(options, &error);
        ASSERT_TRUE(g_emulator) << error;

        p2p::P2PConfig client = config;
        client.lanTargets = {{"127.0.0.1", g_emulator->host().lanProbePort()}};
        p2p::setClientConfigOverride(client);
        ASSERT_EQ(IOTC_Initialize(0, nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_GT(avInitialize(128), 0);
    }

    static void TearDownTestSuite() {
        avDeInitialize();
        IOTC_DeInitialize();
        p2p::setClientConfigOverride(std::nullopt);
        g_emulator.reset();
        std::filesystem::remove_all(g_root);
    }
};

TEST_F(CamsimP2P, LoginChecksThePasswordAndTheCameraIntroducesItself) {
    ClientSession client;
    ASSERT_GE(client.connect(cameraA().uid()), 0);
    EXPECT_EQ(client.login(cameraA().password() + "x"), P2P_AV_ER_WRONG_PASSWORD);
    ASSERT_GE(client.login(cameraA().password()), 0);
    const auto info = client.receive(IoDeviceInfoResp);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(accepted(*info));
    const auto record = recordOf<SMsgAVIoctrlDeviceInfoResp>(*info);
    EXPECT_EQ(records::TextOf(record.model), "SB-CAM100");
    EXPECT_GT(record.total, 0u);

    // The state directory keeps the key, so the UID is that of the stored key.
    EXPECT_TRUE(std::filesystem::exists(g_root / "camera1" / "device.key"));
    EXPECT_EQ(cameraA().password().size(), 12u);
    EXPECT_EQ(cameraA().name(), "Camera 1");
}

TEST_F(CamsimP2P, LiveVideoHasFrameInfoConsecutiveNumbersAndStops) {
    struct Case {
        Camera* camera;
        uint16_t codec;
        AVCodecID decoder;
    };
    for (const Case& c : {Case{&cameraA(), 78, AV_CODEC_ID_H264}, Case{&cameraB(), 79, AV_CODEC_ID_MJPEG}}) {
        SCOPED_TRACE(c.codec);
        ClientSession client;
        openSession(client, *c.camera);
        ASSERT_EQ(client.send(IoVideoPrepare), 0);
        ASSERT_EQ(client.send(IoVideoStart), 0);

        const AVCodec* codec = avcodec_find_decoder(c.decoder);
        CodecContextPtr context(avcodec_alloc_context3(codec));
        ASSERT_EQ(avcodec_open2(context.get(), codec, nullptr), 0);
        PacketPtr packet(av_packet_alloc());
        FramePtr picture(av_frame_alloc());
        int pictures = 0;
        std::optional<Frame> previous;
        for (int i = 0; i < 30; ++i) {
            auto frame = client.video(client.command());
            ASSERT_TRUE(frame.has_value()) << "frame " << i;
            EXPECT_EQ(frame->info.codec_id, c.codec);
            if (i == 0) {
                EXPECT_EQ(frame->info.flags, records::kFrameFlagKey);
            } else {
                EXPECT_EQ(frame->number, previous->number + 1);
                EXPECT_EQ(frame->info.timestamp - previous->info.timestamp, 40u);
            }
            packet->data = frame->data.data();
            packet->size = static_cast<int>(frame->data.size());
            ASSERT_EQ(avcodec_send_packet(context.get(), packet.get()), 0);
            while (avcodec_receive_frame(context.get(), picture.get()) == 0) {
                ++pictures;
                EXPECT_EQ(picture->width, 1280);
                EXPECT_EQ(picture->height, 720);
            }
            previous = std::move(frame);
        }
        EXPECT_GE(pictures, 29);
        ASSERT_EQ(client.send(IoVideoStop), 0);
        EXPECT_TRUE(videoGoesQuiet(client, client.command()));
    }
}

TEST_F(CamsimP2P, LiveAudioDecodesThroughTheClientDecoders) {
    struct Case {
        Camera* camera;
        uint16_t codec;
        std::size_t bytes;
    };
    for (const Case& c : {Case{&cameraA(), 143, 320}, Case{&cameraB(), 139, 160}}) {
        SCOPED_TRACE(c.codec);
        ClientSession client;
        openSession(client, *c.camera);
        ASSERT_EQ(client.send(IoAudioStart), 0);
        audio::ImaAdpcmDecoder adpcm;
        double energy = 0;
        for (int i = 0; i < 10; ++i) {
            auto frame = client.audio(client.command());
            ASSERT_TRUE(frame.has_value()) << "frame " << i;
            EXPECT_EQ(frame->info.codec_id, c.codec);
            ASSERT_EQ(frame->data.size(), c.bytes);
            std::vector<int16_t> pcm(320);
            if (c.codec == 143) {
                audio::alawDecode(frame->data.data(), frame->data.size(), pcm.data());
            } else {
                adpcm.decode(frame->data.data(), frame->data.size(), pcm.data());
            }
            for (int16_t s : pcm) {
                energy += double(s) * s;
            }
        }
        // The tone is there (a stream of wrongly decoded nibbles would run off to full scale).
        const double rms = std::sqrt(energy / 3200);
        EXPECT_GT(rms, 1000);
        EXPECT_LT(rms, 8000);
        ASSERT_EQ(client.send(IoAudioStop), 0);
    }
}

TEST_F(CamsimP2P, TalkAudioReachesTheCameraAndItsWavFile) {
    ClientSession client;
    openSession(client, cameraA());
    const uint64_t before = cameraA().counters().talkFrames;
    ASSERT_EQ(client.sendRecord(IoSpeakerStart, SMsgAVIoctrlSpeakerStartReq{}), 0);
    const int channel = IOTC_Session_Get_Free_Channel(client.session());
    ASSERT_GE(channel, 0);
    const int talk =
        avServStart3(client.session(), nullptr, 5, 0, static_cast<unsigned char>(channel), nullptr);
    ASSERT_GE(talk, 0);
    FrameInfo header{};
    header.codec_id = records::kCodecAlaw;
    header.flags = records::kFrameFlagTalk;
    std::vector<uint8_t> silence(160, 0xD5);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(avSendAudioData(talk, reinterpret_cast<const char*>(silence.data()), 160, &header, 16), 0);
    }
    EXPECT_TRUE(eventually([&] { return cameraA().counters().talkFrames >= before + 25; }));
    ASSERT_EQ(client.send(IoSpeakerStop), 0);
    avServStop(talk);
    // 25 frames of 160 samples, each decoded to the A-law step nearest zero.
    std::ifstream wav(g_root / "talk.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u + 25 * 320);
    EXPECT_EQ(uint8_t(bytes[44]), 8);
}

TEST_F(CamsimP2P, AlarmHistoryAndReportsComeSplitAndFlagged) {
    ClientSession client;
    openSession(client, cameraA());
    const uint32_t start = 1600000000;
    for (uint32_t i = 0; i < 200; ++i) {
        cameraA().addPastEvent(i % 4, start + i);
    }
    cameraA().addPastEvent(1, start + 500); // outside the range asked for
    SMsgAVIoctrlListAlarmReq request{};
    request.start = start;
    request.end = start + 200;
    ASSERT_EQ(client.sendRecord(IoListAlarmReq, request), 0);
    std::vector<SMsgAVIoctrlAlarmListResp> answers;
    for (;;) {
        auto message = client.receive(IoListAlarmResp);
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(accepted(*message));
        EXPECT_LE(message->payload.size(), 1024u);
        answers.push_back(recordOf<SMsgAVIoctrlAlarmListResp>(*message));
        if (answers.back().endflag) {
            break;
        }
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].index, 0);
    EXPECT_EQ(answers[0].count, 127);
    EXPECT_EQ(answers[1].index, 1);
    EXPECT_EQ(answers[1].count, 73);
    EXPECT_EQ(answers[1].total, 200u);
    EXPECT_EQ(answers[1].entries[72].time, start + 199);

    cameraA().raiseEvent(5);
    const auto report = client.receive(IoEventReport);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(accepted(*report));
    EXPECT_EQ(recordOf<SMsgAVIoctrlEvent>(*report).event, 5u);
}

TEST_F(CamsimP2P, CardRecordingsListInSeveralMessages) {
    ClientSession client;
    openSession(client, cameraA());
    for (int i = 0; i < 100; ++i) {
        cameraA().sdCard().add(
            {STimeDay{2024, 5, 1, 0, static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60), 0}, 30});
    }
    cameraA().sdCard().add({STimeDay{2024, 5, 2, 0, 0, 0, 0}, 30}); // the end day is not included
    SMsgAVIoctrlListEventReq request{};
    request.stStartTime = STimeDay{2024, 5, 1, 0, 0, 0, 0};
    request.stEndTime = STimeDay{2024, 5, 2, 0, 0, 0, 0};
    ASSERT_EQ(client.sendRecord(IoListEventReq, request), 0);
    std::vector<int> counts;
    uint32_t total = 0;
    for (;;) {
        auto message = client.receive(IoListEventResp);
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(accepted(*message));
        const auto answer = recordOf<SMsgAVIoctrlListEventResp>(*message);
        EXPECT_EQ(answer.index, counts.size());
        counts.push_back(answer.count);
        total = answer.total;
        if (answer.endflag) {
            break;
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{84, 16}));
    EXPECT_EQ(total, 100u);
}

TEST_F(CamsimP2P, PlaybackStartsPausesResumesEndsAndStops) {
    ClientSession client;
    openSession(client, cameraA());
    const STimeDay recorded{2024, 6, 1, 0, 12, 0, 0};
    cameraA().sdCard().add({recorded, 2});
    SMsgAVIoctrlPlaybackReq request{};
    request.command = records::kPlaybackStart;
    request.stTimeDay = recorded;
    ASSERT_EQ(client.sendRecord(IoPlaybackReq, request), 0);
    auto started = client.receive(IoPlaybackResp);
    ASSERT_TRUE(started.has_value());
    EXPECT_TRUE(accepted(*started));
    const auto response = recordOf<SMsgAVIoctrlPlaybackResp>(*started);
    ASSERT_EQ(response.command, records::kPlaybackStart);
    ASSERT_GE(response.channel, 1);

    const int playback = client.login(cameraA().password(), response.channel);
    ASSERT_GE(playback, 0);
    ASSERT_EQ(client.send(IoVideoStart, {}, playback), 0);
    auto first = client.video(playback);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->info.flags, records::kFrameFlagKey);
    // Timestamps are the recording's own time.
    EXPECT_EQ(first->info.timestamp, static_cast<uint32_t>(uint64_t(timeOfLocal(recorded)) * 1000));
    ASSERT_TRUE(client.audio(playback).has_value());

    request.command = records::kPlaybackPause;
    ASSERT_EQ(client.sendRecord(IoPlaybackReq, request), 0);
    EXPECT_TRUE(videoGoesQuiet(client, playback));

    // Resuming answers with the channel already open; at four times the speed the rest of the
    // recording comes quickly and the camera reports its end.
    SMsgAVIoctrlPlaybackRateReq rate{};
    rate.rate = 4.0;
    ASSERT_EQ(client.sendRecord(IoPlaybackRateReq, rate), 0);
    request.command = records::kPlaybackStart;
    ASSERT_EQ(client.sendRecord(IoPlaybackReq, request), 0);
    auto resumed = client.receive(IoPlaybackResp);
    ASSERT_TRUE(resumed.has_value());
    EXPECT_EQ(recordOf<SMsgAVIoctrlPlaybackResp>(*resumed).channel, response.channel);
    ASSERT_TRUE(client.video(playback).has_value());
    auto ended = client.receive(IoPlaybackResp, 10000);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(recordOf<SMsgAVIoctrlPlaybackResp>(*ended).command, records::kPlaybackEnd);

    request.command = records::kPlaybackStop;
    ASSERT_EQ(client.sendRecord(IoPlaybackReq, request), 0);
    auto stopped = client.receive(IoPlaybackResp);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(recordOf<SMsgAVIoctrlPlaybackResp>(*stopped).command, records::kPlaybackStop);
    avClientStop(playback);

    // A time with no recording ends at once.
    request.command = records::kPlaybackStart;
    request.stTimeDay = STimeDay{2001, 1, 1, 0, 0, 0, 0};
    ASSERT_EQ(client.sendRecord(IoPlaybackReq, request), 0);
    auto none = client.receive(IoPlaybackResp);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(recordOf<SMsgAVIoctrlPlaybackResp>(*none).command, records::kPlaybackEnd);
}

TEST_F(CamsimP2P, PanTiltCommandsAnswerWithStatusOnlyOnCamerasWithAHead) {
    ClientSession client;
    openSession(client, cameraA());
    SMsgAVIoctrlPtzCmd command{};
    command.control = PTZ_RIGHT;
    command.speed = 60;
    ASSERT_EQ(client.sendRecord(IoPtzCommand, command), 0);
    auto status = client.receive(IoPtzStatusResp);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(accepted(*status));
    EXPECT_EQ(recordOf<SMsgAVIoctrlGetPtzStatusResp>(*status).status, 1);
    command.control = PTZ_STOP;
    ASSERT_EQ(client.sendRecord(IoPtzCommand, command), 0);
    ASSERT_TRUE(client.receive(IoPtzStatusResp).has_value());
    EXPECT_GT(cameraA().ptzPosition().pan, 0);

    ClientSession other;
    openSession(other, cameraB());
    ASSERT_EQ(other.sendRecord(IoPtzCommand, command), 0);
    EXPECT_FALSE(other.receive(IoPtzStatusResp, 300).has_value());
}

TEST_F(CamsimP2P, EveryReadRequestIsAnsweredWithItsAcceptedLength) {
    ClientSession client;
    openSession(client, cameraB());
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {IoGetStreamCtrlReq, IoGetStreamCtrlResp},
        {IoListWifiApReq, IoListWifiApResp},
        {IoGetWifiReq, IoGetWifiResp},
        {IoGetEnvironmentReq, IoGetEnvironmentResp},
        {IoGetVideoModeReq, IoGetVideoModeResp},
        {IoGetAttributeReq, IoGetAttributeResp},
        {IoGetVideoDisplayReq, IoGetVideoDisplayResp},
        {IoGetAlarmArgReq, IoGetAlarmArgResp},
        {IoGetEmailArgReq, IoGetEmailArgResp},
        {IoGetVideoQualityReq, IoGetVideoQualityResp},
        {IoTestEmailReq, IoTestEmailResp},
        {IoGetNetReq, IoGetNetResp},
        {IoGetNtpReq, IoGetNtpResp},
        {IoGetCompanyConfigReq, IoGetCompanyConfigResp},
        {IoGetModelConfigReq, IoGetModelConfigResp},
        {IoGetDropboxReq, IoDropboxConfig},
        {IoGetTimeModeReq, IoGetTimeModeResp},
        {IoGetMotionAreaReq, IoGetMotionAreaResp},
        {IoGetRecordScheduleReq, IoGetRecordScheduleResp},
        {IoFormatStorageReq, IoFormatStorageResp},
    };
    for (const auto& [request, replyType] : pairs) {
        SCOPED_TRACE(request);
        ASSERT_EQ(client.send(request), 0);
        auto answer = client.receive(replyType);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(accepted(*answer)) << answer->payload.size() << " bytes";
    }
    // The capability bits follow the camera's hardware.
    ASSERT_EQ(client.send(IoGetModelConfigReq), 0);
    const auto model = recordOf<SMsgAVIoctrlDevModelConfig>(*client.receive(IoGetModelConfigResp));
    EXPECT_EQ(model.capability & records::kCapabilityWifi, 0u);
    EXPECT_NE(model.capability & records::kCapabilitySdCard, 0u);
    EXPECT_EQ(model.capability & records::kCapabilityPanTilt, 0u);
}

TEST_F(CamsimP2P, NewPasswordAppliesToTheNextLogin) {
    const std::string old = cameraB().password();
    {
        ClientSession client;
        openSession(client, cameraB());
        SMsgAVIoctrlSetPasswdReq change{};
        records::SetText(change.oldpasswd, old);
        records::SetText(change.newpasswd, "fresh-secret");
        ASSERT_EQ(client.sendRecord(IoSetPasswdReq, change), 0);
        auto result = client.receive(IoSetPasswdResp);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(recordOf<SMsgAVIoctrlResultResp>(*result).result, 0);
    }
    ClientSession again;
    ASSERT_GE(again.connect(cameraB().uid()), 0);
    EXPECT_EQ(again.login(old), P2P_AV_ER_WRONG_PASSWORD);
    ASSERT_GE(again.login("fresh-secret"), 0);
    SMsgAVIoctrlSetPasswdReq back{};
    records::SetText(back.oldpasswd, "fresh-secret");
    records::SetText(back.newpasswd, old);
    ASSERT_EQ(again.sendRecord(IoSetPasswdReq, back), 0);
    ASSERT_TRUE(again.receive(IoSetPasswdResp).has_value());
}

TEST_F(CamsimP2P, FirmwareUploadRefusesMalformedChunksAndRebootsAfterAGoodOne) {
    ClientSession client;
    openSession(client, victim());
    auto chunk = [](int32_t total, int16_t seq, int16_t last, const std::vector<uint8_t>& data) {
        SMsgAVIoctrlUpgradeReq request{};
        request.total = total;
        request.seq = seq;
        request.last = last;
        request.length = static_cast<int32_t>(data.size());
        std::copy(data.begin(), data.end(), request.data);
        return records::Encode(request, records::kUpgradeHeaderBytes + data.size());
    };
    const std::vector<uint8_t> full(1000, 0x5A);
    const std::vector<uint8_t> tail(500, 0xA5);
    // Chunk 1 is missing.
    ASSERT_EQ(client.send(IoUpgradeReq, chunk(2500, 0, 0, full)), 0);
    ASSERT_EQ(client.send(IoUpgradeReq, chunk(2500, 2, 1, tail)), 0);
    // Progress (positive) may come first; the refusal is negative, and nothing says 0.
    int32_t verdict = 1;
    while (verdict > 0) {
        auto answer = client.receive(IoUpgradeResp);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(accepted(*answer));
        verdict = recordOf<SMsgAVIoctrlResultResp>(*answer).result;
    }
    EXPECT_LT(verdict, 0);

    ASSERT_EQ(client.send(IoUpgradeReq, chunk(2500, 0, 0, full)), 0);
    ASSERT_EQ(client.send(IoUpgradeReq, chunk(2500, 1, 0, full)), 0);
    ASSERT_EQ(client.send(IoUpgradeReq, chunk(2500, 2, 1, tail)), 0);
    int32_t result = 1;
    while (result > 0) {
        auto answer = client.receive(IoUpgradeResp);
        ASSERT_TRUE(answer.has_value());
        result = recordOf<SMsgAVIoctrlResultResp>(*answer).result;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(victim().lastFirmwareImage().size(), 2500u);
    // The camera restarts: the session goes, and the camera comes back.
    int code = 0;
    client.receive(0xFFFFFFFF, 5000, &code);
    EXPECT_TRUE(p2pIsGone(code)) << code;
    ClientSession again;
    openSession(again, victim());
}

TEST_F(CamsimP2P, RebootRequestAnswersThenTheCameraGoesAndComesBack) {
    ClientSession client;
    openSession(client, victim());
    const uint64_t reboots = victim().counters().reboots;
    ASSERT_EQ(client.send(IoRebootReq), 0);
    auto answer = client.receive(IoRebootResp);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(accepted(*answer));
    int code = 0;
    client.receive(0xFFFFFFFF, 5000, &code);
    EXPECT_TRUE(p2pIsGone(code)) << code;
    EXPECT_EQ(victim().counters().reboots, reboots + 1);
    ClientSession again;
    openSession(again, victim());
}

TEST_F(CamsimP2P, QualitySettingsShapeTheStreamAndFactoryResetRestoresThem) {
    const std::string password = victim().password();
    {
        ClientSession client;
        openSession(client, victim());
        SMsgAVIoctrlVideoQuality quality{};
        quality.bitrate = 256;
        quality.fps = 10;
        quality.resolution = 2;
        ASSERT_EQ(client.sendRecord(IoSetVideoQualityReq, quality), 0);
        ASSERT_TRUE(client.receive(IoSetVideoQualityResp).has_value());
        // The camera answers first and reshapes its stream right after.
        ASSERT_TRUE(eventually([&] { return victim().currentVideoFormat().width == 320; }));
        const VideoFormat format = victim().currentVideoFormat();
        EXPECT_EQ(format.width, 320);
        EXPECT_EQ(format.fps, 10);
        EXPECT_EQ(format.bitrateKbps, 256);
        EXPECT_EQ(format.keyFrameInterval, 10);
        ASSERT_EQ(client.send(IoVideoStart), 0);
        // Once the new loop is encoded, frames come 100 ms apart.
        std::optional<Frame> previous;
        ASSERT_TRUE(eventually(
            [&] {
                auto frame = client.video(client.command());
                const bool tenPerSecond =
                    frame && previous && frame->info.timestamp - previous->info.timestamp == 100;
                previous = std::move(frame);
                return tenPerSecond;
            },
            10000ms));

        ASSERT_EQ(client.send(IoFactoryResetReq), 0);
        auto answer = client.receive(IoFactoryResetResp);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(accepted(*answer));
        int code = 0;
        client.receive(0xFFFFFFFF, 5000, &code);
        EXPECT_TRUE(p2pIsGone(code)) << code;
    }
    // Back with the factory stream, and still with the owner's password.
    EXPECT_EQ(victim().password(), password);
    EXPECT_TRUE(eventually([&] { return victim().currentVideoFormat().width == 1280; }));
    ClientSession again;
    openSession(again, victim());
}

TEST_F(CamsimP2P, FaultSwitchesMisbehaveAsAsked) {
    Misbehaviour& faults = victim().misbehaviour();
    {
        faults.refuseLogins = true;
        ASSERT_TRUE(eventually([&] { return victim().online(); }));
        ClientSession refused;
        ASSERT_GE(refused.connect(victim().uid()), 0);
        EXPECT_EQ(refused.login(victim().password()), P2P_AV_ER_WRONG_PASSWORD);
        faults.refuseLogins = false;
    }
    ClientSession client;
    openSession(client, victim());

    // A reply one byte too long, then a right one again.
    faults.wrongLengthReplies = 1;
    ASSERT_EQ(client.send(IoGetVideoQualityReq), 0);
    auto wrong = client.receive(IoGetVideoQualityResp);
    ASSERT_TRUE(wrong.has_value());
    EXPECT_FALSE(accepted(*wrong));
    ASSERT_EQ(client.send(IoGetVideoQualityReq), 0);
    auto right = client.receive(IoGetVideoQualityResp);
    ASSERT_TRUE(right.has_value());
    EXPECT_TRUE(accepted(*right));

    // Silence: requests go unanswered while the session stays.
    faults.silent = true;
    ASSERT_EQ(client.send(IoGetVideoQualityReq), 0);
    EXPECT_FALSE(client.receive(IoGetVideoQualityResp, 400).has_value());
    faults.silent = false;
    ASSERT_EQ(client.send(IoGetVideoQualityReq), 0);
    EXPECT_TRUE(client.receive(IoGetVideoQualityResp).has_value());

    // Dropped frames leave a gap in the numbers; truncated ones arrive short.
    ASSERT_EQ(client.send(IoVideoStart), 0);
    auto before = client.video(client.command());
    ASSERT_TRUE(before.has_value());
    faults.dropVideoFrames = 3;
    auto after = client.video(client.command());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->number, before->number + 4);
    faults.truncateVideoFrames = 1;
    auto cut = client.video(client.command());
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->number, after->number + 1);

    // A stalled stream sends nothing until it is released.
    faults.stalled = true;
    EXPECT_TRUE(videoGoesQuiet(client, client.command()));
    faults.stalled = false;
    EXPECT_TRUE(client.video(client.command()).has_value());

    // Resolution and codec change mid-stream, each starting on a key frame.
    victim().changeStream(2, std::nullopt);
    bool smaller = false;
    for (int i = 0; i < 200 && !smaller; ++i) {
        auto frame = client.video(client.command());
        ASSERT_TRUE(frame.has_value());
        smaller = frame->info.flags == records::kFrameFlagKey && frame->data.size() < 20000 &&
                  victim().currentVideoFormat().width == 320;
    }
    EXPECT_TRUE(smaller);
    victim().changeStream(std::nullopt, VideoCodec::Mjpeg);
    bool mjpeg = false;
    for (int i = 0; i < 200 && !mjpeg; ++i) {
        auto frame = client.video(client.command());
        ASSERT_TRUE(frame.has_value());
        mjpeg = frame->info.codec_id == 79;
        if (mjpeg) {
            EXPECT_EQ(frame->info.flags, records::kFrameFlagKey);
        }
    }
    EXPECT_TRUE(mjpeg);

    // The session dropped from the camera's side.
    victim().dropSessions();
    int code = 0;
    client.receive(0xFFFFFFFF, 5000, &code);
    EXPECT_TRUE(p2pIsGone(code)) << code;

    // Gone from the network: the UID answers nowhere, until the camera comes back.
    victim().goAway();
    ClientSession lost;
    EXPECT_LT(lost.connect(victim().uid()), 0);
    victim().comeBack();
    ClientSession found;
    openSession(found, victim());
}

// A camera's own receive rate slows that camera's link alone: the same commands sent to a camera
// of the same process without one are all taken while the slow camera is still reading them.
TEST_F(CamsimP2P, AReceiveRateSlowsOnlyTheCameraItIsGivenTo) {
    ClientSession fast;
    openSession(fast, cameraA());
    ClientSession slow;
    openSession(slow, slowLink());
    // An unknown command type: each camera takes it and answers nothing.
    constexpr std::uint32_t kIgnoredType = 0x7FF0;
    constexpr unsigned kCommands = 24;
    const std::vector<std::uint8_t> payload(1000, 0x5A);
    for (unsigned i = 0; i < kCommands; ++i) {
        ASSERT_EQ(slow.send(kIgnoredType, payload), 0);
        ASSERT_EQ(fast.send(kIgnoredType, payload), 0);
    }
    const auto taken = [](const ClientSession& client) {
        unsigned count = 0;
        P2P_IOCtrl_Get_Progress(client.command(), nullptr, &count);
        return count;
    };
    ASSERT_TRUE(eventually([&] { return taken(fast) == kCommands; }, 10000ms)) << taken(fast);
    // 24 000 bytes at 2048 a second: more than ten seconds for the slow camera.
    EXPECT_LT(taken(slow), kCommands);
    EXPECT_LE(static_cast<std::uint64_t>(taken(slow)) * payload.size(), kSlowLinkRate * 10);
}

TEST_F(CamsimP2P, ControlCommandsReachTheCamerasTheyName) {
    const std::string status = runControlCommand(*g_emulator, "all status");
    EXPECT_EQ(std::count(status.begin(), status.end(), '\n'), 3);
    EXPECT_NE(status.find(victim().uid()), std::string::npos);

    EXPECT_EQ(runControlCommand(*g_emulator, "3 drop-frames 4"), victim().uid() + ": drop-frames done");
    EXPECT_EQ(victim().misbehaviour().dropVideoFrames, 4);
    runControlCommand(*g_emulator, victim().uid() + " drop-frames 0");
    EXPECT_EQ(victim().misbehaviour().dropVideoFrames, 0);
    EXPECT_EQ(cameraA().misbehaviour().dropVideoFrames, 0);

    for (const char* bad : {"9 status", "1 resolution 9", "1 silent maybe", "1 fly", "1"}) {
        EXPECT_EQ(runControlCommand(*g_emulator, bad).rfind("error:", 0), 0u) << bad;
    }
    EXPECT_FALSE(cameraA().misbehaviour().silent);
}

} // namespace
