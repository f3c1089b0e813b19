// ListenThread and SpeakThread: buffering on a scripted queue depth, decoding and talk on a real
// P2P session to an emulated camera. They need a sound device (scripts/test starts a private
// PulseAudio with a null sink and source) and skip without one.

#include "ListenThread.h"
#include "LoopbackCamera.h"
#include "MediaTestSupport.h"
#include "ScriptedTransport.h"
#include "SpeakThread.h"

#include "AudioLoop.h"
#include "G711ALaw.h"
#include "ImaAdpcm.h"
#include "records/IoTypes.h"

#include "p2p/P2PErrors.h"

#include <QAudioDevice>
#include <QDateTime>
#include <QMediaDevices>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace mediatest;
using namespace std::chrono_literals;

namespace {

bool haveOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}
bool haveInput() {
    return !QMediaDevices::defaultAudioInput().isNull();
}

class AudioThreads : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_F(AudioThreads, ListenerBuffersWithHysteresisAndDropsABacklog) {
    if (!haveOutput()) {
        GTEST_SKIP() << "no audio output device (no sound server)";
    }
    ScriptedTransport transport;
    for (int i = 0; i < 6; ++i) {
        transport.pushAudio(std::vector<uint8_t>(320, 0xD5), 143);
    }
    // 8 queued and not playing: wait. Above 10: play. 4 while playing: take one after a pause.
    // 2: stop. 8 again: still stopped. 11: play. 31: drop the backlog. 0 ends the script.
    transport.setAudioDepths({8, 11, 4, 2, 8, 11, 31, 0});
    ListenThread listener(&transport);
    AudioProbe probe(listener);
    listener.StartRecv(1);
    ASSERT_TRUE(listener.IsRecving());
    ASSERT_TRUE(waitUntil([&] { return transport.audioCalls().size() >= 12; }));
    listener.StopRecv(true);
    EXPECT_EQ(transport.audioCalls(), (std::vector<std::string>{"x", "c8", "c11", "r", "c4", "r", "c2", "c8",
                                                                "c11", "r", "c31", "x"}));
    EXPECT_EQ(probe.dataSizes(), (std::vector<int>{640, 640, 640}));
    EXPECT_TRUE(probe.results().empty());
}

TEST_F(AudioThreads, ListenerSkipsUnknownCodecsAndStopsOnAFatalCode) {
    if (!haveOutput()) {
        GTEST_SKIP() << "no audio output device (no sound server)";
    }
    ScriptedTransport transport;
    transport.pushAudio(std::vector<uint8_t>(640, 0), 140); // PCM never comes from a camera
    transport.pushAudio(std::vector<uint8_t>(160, 0x77), 139);
    transport.setAudioDepths({11, 11, P2P_AV_ER_PEER_CLOSED});
    ListenThread listener(&transport);
    AudioProbe probe(listener);
    listener.SetOnlyRecv(true);
    listener.StartRecv(1);
    ASSERT_TRUE(waitUntil([&] { return listener.isFinished(); }));
    EXPECT_EQ(probe.dataSizes(), std::vector<int>{640}) << "160 ADPCM bytes are 320 samples";
    EXPECT_EQ(probe.dataCodecs(), std::vector<uint16_t>{140});
    EXPECT_EQ(probe.results(), std::vector<int>{P2P_AV_ER_PEER_CLOSED});
    EXPECT_FALSE(listener.IsRecving());
}

struct CodecCase {
    const char* name;
    camsim::AudioCodec codec;
    int pcmBytesPerFrame;
};

TEST_F(AudioThreads, ListenerDecodesTheCamerasSoundExactly) {
    if (!haveOutput()) {
        GTEST_SKIP() << "no audio output device (no sound server)";
    }
    const CodecCase cases[] = {{"IMA ADPCM", camsim::AudioCodec::Adpcm, 640},
                               {"G.711 A-law", camsim::AudioCodec::ALaw, 640}};
    for (const CodecCase& test : cases) {
        SCOPED_TRACE(test.name);
        camsim::VideoFormat video;
        video.width = 160;
        video.height = 120;
        LoopbackCamera camera{LoopbackCamera::Options{video, test.codec, 1.0}};
        ASSERT_TRUE(camera.connect()) << camera.error();
        ListenThread listener;
        AudioProbe probe(listener);
        // Not played: the comparison needs every frame, and playback pacing on a loose null sink
        // may make the backlog cap drop some.
        listener.SetOnlyRecv(true);
        listener.StartRecv(camera.avIndex());
        ASSERT_TRUE(listener.IsRecving());
        ASSERT_EQ(camera.command(IoAudioStart), 0);
        ASSERT_TRUE(waitUntil([&] { return probe.dataSizes().size() >= 12; })) << "no sound arrived";
        listener.StopRecv(true);

        for (int size : probe.dataSizes()) {
            EXPECT_EQ(size, test.pcmBytesPerFrame);
        }
        for (uint16_t codec : probe.dataCodecs()) {
            EXPECT_EQ(codec, 140);
        }
        // What the camera's own frames decode to, from the first frame of its stream on.
        camsim::AudioFrameSource source(test.codec, camsim::sharedAudioLoop());
        std::vector<int16_t> expected;
        audio::ImaAdpcmDecoder decoder;
        const auto received = probe.samples();
        while (expected.size() < received.size()) {
            const auto& frame = source.next();
            std::vector<int16_t> samples(test.codec == camsim::AudioCodec::Adpcm ? frame.size() * 2
                                                                                 : frame.size());
            if (test.codec == camsim::AudioCodec::Adpcm) {
                decoder.decode(frame.data(), frame.size(), samples.data());
            } else {
                audio::alawDecode(frame.data(), frame.size(), samples.data());
            }
            expected.insert(expected.end(), samples.begin(), samples.end());
        }
        expected.resize(received.size());
        EXPECT_EQ(received, expected);
        EXPECT_TRUE(probe.results().empty());
    }
}

TEST_F(AudioThreads, TalkReachesTheCameraInAlawFramesAndSurvivesALostChannel) {
    if (!haveInput()) {
        GTEST_SKIP() << "no audio input device (no sound server)";
    }
    camsim::VideoFormat video;
    video.width = 160;
    video.height = 120;
    LoopbackCamera camera{LoopbackCamera::Options{video, std::nullopt, 1.0}};
    ASSERT_TRUE(camera.connect()) << camera.error();
    SpeakThread speaker;
    QSignalSpy results(&speaker, &SpeakThread::SendAudioResult);
    const uint32_t speakerOn = 1;
    ASSERT_EQ(camera.command(IoSpeakerStart, &speakerOn, sizeof speakerOn), 0);
    const auto startedAt = QDateTime::currentMSecsSinceEpoch();
    speaker.StartSpeak(camera.sessionId());
    ASSERT_TRUE(waitUntil([&] { return camera.talkFrames().size() >= 4; })) << "no talk audio arrived";

    for (const TalkFrame& frame : camera.talkFrames()) {
        EXPECT_EQ(frame.bytes.size(), 160u);
        EXPECT_EQ(frame.info.codec_id, 143);
        EXPECT_EQ(frame.info.flags, 2);
        EXPECT_LE(static_cast<uint32_t>(frame.info.timestamp - static_cast<uint32_t>(startedAt)), 60000u);
    }

    // The camera drops the talk channel: the send fails, the thread serves a new one.
    camera.closeTalkChannel();
    ASSERT_TRUE(waitUntil([&] { return results.count() >= 1; }));
    EXPECT_LT(results.first().first().toInt(), 0);
    const size_t before = camera.talkFrames().size();
    ASSERT_TRUE(waitUntil([&] { return camera.talkFrames().size() >= before + 4; })) << "talk did not resume";
    EXPECT_TRUE(speaker.IsSpeaking());

    speaker.StopSpeak(true);
    EXPECT_TRUE(speaker.isFinished());
}

TEST_F(AudioThreads, StopEndsAServeTheCameraNeverAnswers) {
    if (!haveInput()) {
        GTEST_SKIP() << "no audio input device (no sound server); the no-device path has its own test";
    }
    camsim::VideoFormat video;
    video.width = 160;
    video.height = 120;
    LoopbackCamera camera{LoopbackCamera::Options{video, std::nullopt, 1.0, false}};
    ASSERT_TRUE(camera.connect()) << camera.error();
    SpeakThread speaker;
    speaker.StartSpeak(camera.sessionId());
    speaker.StartSpeak(camera.sessionId()); // a second start only replaces the session
    pumpFor(300ms);
    EXPECT_TRUE(speaker.IsSpeaking());
    speaker.StopSpeak(true);
    EXPECT_TRUE(speaker.isFinished());
    EXPECT_TRUE(camera.talkFrames().empty());
}

} // namespace
