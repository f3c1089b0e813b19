// The controller's live media methods on a registered camera that its own session thread
// connects to: the emulated camera on loopback, through the real P2P layer.

#include "FrameThread.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "LoopbackCamera.h"
#include "MediaTestSupport.h"
#include "SessionThread.h"
#include "SpeakThread.h"

#include <QAudioDevice>
#include <QImage>
#include <QMediaDevices>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace mediatest;
using namespace std::chrono_literals;

namespace {

class MediaController : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        camsim::VideoFormat video;
        video.width = 320;
        video.height = 240;
        video.keyFrameInterval = 10;
        camera =
            std::make_unique<LoopbackCamera>(LoopbackCamera::Options{video, camsim::AudioCodec::ALaw, 1.0});
        const QByteArray target = "127.0.0.1:" + QByteArray::number(camera->probePort());
        setenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini", 1);
        setenv("SIGHTBOX_P2P_LAN_TARGETS", target.constData(), 1);
        setenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1", 1);
        setenv("SIGHTBOX_P2P_CONNECT_TIMEOUT_MS", "2000", 1);
        setenv("SIGHTBOX_P2P_KEEPALIVE_TIMEOUT_MS", "1000", 1);
        ASSERT_EQ(controller.Initialize(), 1);
        uid = QString::fromStdString(camera->uid());
        ASSERT_TRUE(controller.AddSession(uid, "Camera", LoopbackCamera::password()));
        ASSERT_TRUE(controller.Reconnect(uid));
        ASSERT_TRUE(waitUntil([&] { return controller.IsConnected(uid); }))
            << "the camera did not come online";
    }
    void TearDown() override {
        EXPECT_EQ(controller.DeInitialize(), 0);
        camera.reset();
    }

    std::unique_ptr<LoopbackCamera> camera;
    Linkvane controller;
    QString uid;
};

TEST_F(MediaController, VideoStartsShowsAndStops) {
    FrameThread* frame = controller.GetFrame(uid);
    ASSERT_NE(frame, nullptr);
    FrameProbe probe(*frame);
    EXPECT_FALSE(controller.IsPlaying(uid));
    EXPECT_EQ(controller.Snapshot(uid), nullptr);

    ASSERT_TRUE(controller.StartRecvFrame(uid));
    EXPECT_TRUE(controller.IsPlaying(uid));
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() >= 3; }));
    EXPECT_EQ(probe.results(), (std::vector<int>{1, 1}));
    ASSERT_NE(controller.Snapshot(uid), nullptr);
    EXPECT_EQ(controller.Snapshot(uid)->size(), QSize(320, 240));

    // A second start while playing only turns display back on.
    ASSERT_TRUE(controller.SetOnlyRecvFrame(uid, true));
    EXPECT_TRUE(controller.IsOnlyRecvFrame(uid));
    EXPECT_TRUE(controller.StartRecvFrame(uid));
    EXPECT_FALSE(controller.IsOnlyRecvFrame(uid));

    ASSERT_TRUE(controller.StopRecvFrame(uid));
    EXPECT_FALSE(controller.IsPlaying(uid));
    EXPECT_EQ(probe.results().back(), 5);
}

TEST_F(MediaController, LostSessionStopsTheMediaThreads) {
    FrameThread* frame = controller.GetFrame(uid);
    FrameProbe probe(*frame);
    ASSERT_TRUE(controller.StartRecvFrame(uid));
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() >= 1; }));
    camera->dropSession();
    ASSERT_TRUE(waitUntil([&] { return frame->isFinished(); })) << "the frame thread kept running";
    EXPECT_FALSE(controller.IsPlaying(uid));
    EXPECT_EQ(probe.results().back(), 5);
}

TEST_F(MediaController, ListenAndTalkReachTheCamera) {
    if (QMediaDevices::defaultAudioOutput().isNull() || QMediaDevices::defaultAudioInput().isNull()) {
        GTEST_SKIP() << "no sound devices (no sound server)";
    }
    ListenThread* listen = controller.GetListen(uid);
    ASSERT_NE(listen, nullptr);
    AudioProbe probe(*listen);
    ASSERT_TRUE(controller.StartListen(uid));
    EXPECT_TRUE(controller.IsListenning(uid));
    ASSERT_TRUE(waitUntil([&] { return probe.dataSizes().size() >= 3; })) << "no sound arrived";
    ASSERT_TRUE(controller.StopListen(uid));
    EXPECT_FALSE(controller.IsListenning(uid));

    ASSERT_NE(controller.GetSpeak(uid), nullptr);
    ASSERT_TRUE(controller.StartTalk(uid));
    ASSERT_TRUE(waitUntil([&] { return camera->talkFrames().size() >= 4; })) << "no talk audio arrived";
    ASSERT_TRUE(controller.StopTalk(uid));
    EXPECT_FALSE(controller.GetSpeak(uid)->IsSpeaking());
}

TEST_F(MediaController, UnknownCamerasAndDeletedOnes) {
    EXPECT_FALSE(controller.StartRecvFrame("NOSUCHCAMERA"));
    EXPECT_FALSE(controller.StartSpeak("NOSUCHCAMERA"));
    EXPECT_FALSE(controller.StopSpeak(""));
    EXPECT_EQ(controller.GetSpeak("NOSUCHCAMERA"), nullptr);
    EXPECT_EQ(controller.GetFrame(""), nullptr);
    // Neither a camera nor a camera's playback: no thread is made for it.
    EXPECT_EQ(controller.GetFrame("NOSUCHCAMERA"), nullptr);
    EXPECT_EQ(controller.GetFrame("NOSUCHCAMERA_PLAYBACK"), nullptr);
    EXPECT_FALSE(controller.IsPlaying("NOSUCHCAMERA"));
    ASSERT_NE(controller.GetFrame(uid + "_PLAYBACK"), nullptr);

    ASSERT_TRUE(controller.StartRecvFrame(uid));
    ASSERT_TRUE(controller.DelSession(uid));
    EXPECT_FALSE(controller.IsPlaying(uid));
    EXPECT_EQ(controller.GetSpeak(uid), nullptr);
}

} // namespace
