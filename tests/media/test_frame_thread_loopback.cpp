// FrameThread on a real P2P session to an emulated camera on loopback.

#include "FrameThread.h"
#include "LoopbackCamera.h"
#include "MediaTestSupport.h"

#include "records/IoTypes.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include <algorithm>

using namespace mediatest;
using namespace std::chrono_literals;

namespace {

camsim::VideoFormat smallFormat(camsim::VideoCodec codec = camsim::VideoCodec::H264, int width = 320,
                                int height = 240) {
    camsim::VideoFormat format;
    format.codec = codec;
    format.width = width;
    format.height = height;
    format.fps = 25;
    format.bitrateKbps = 300;
    format.keyFrameInterval = 10;
    return format;
}

class FrameThreadLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(camera.connect()) << camera.error();
    }
    void TearDown() override { thread.StopRecv(true); }

    void startStream() {
        thread.PrepareRecv(camera.avIndex());
        ASSERT_EQ(camera.command(IoVideoPrepare), 0);
        ASSERT_EQ(camera.command(IoVideoStart), 0);
        thread.StartRecv(camera.avIndex(), false);
    }

    LoopbackCamera camera{LoopbackCamera::Options{smallFormat(), std::nullopt, 2.0}};
    FrameThread thread;
    FrameProbe probe{thread};
};

TEST_F(FrameThreadLoopback, DeliversWholePicturesAndAnnouncesTheFirst) {
    EXPECT_EQ(thread.Snapshot(), nullptr) << "no picture yet";
    startStream();
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() >= 5; })) << "pictures did not arrive";
    EXPECT_EQ(probe.results(), (std::vector<int>{1, 1}));
    for (uint16_t codec : probe.dataCodecs()) {
        EXPECT_EQ(codec, 78);
    }
    const auto pictures = probe.pictures();
    EXPECT_EQ(pictures.front().width, 320);
    EXPECT_EQ(pictures.front().height, 240);
    QImage* snapshot = thread.Snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->size(), QSize(320, 240));
    EXPECT_EQ(snapshot->format(), QImage::Format_RGB888);
}

TEST_F(FrameThreadLoopback, AfterALostFrameOnlyAKeyFrameRestartsTheStream) {
    startStream();
    ASSERT_TRUE(waitUntil([&] { return probe.dataHeaders().size() >= 3; }));
    camera.misbehaviour().dropVideoFrames = 1;
    ASSERT_TRUE(waitUntil([&] { return camera.misbehaviour().dropVideoFrames == 0; }));
    const size_t before = probe.dataHeaders().size();
    ASSERT_TRUE(waitUntil([&] { return probe.dataHeaders().size() >= before + 12; }));

    // Frames 40 ms apart; a larger step is the hole, and what follows it must be a key frame.
    const auto headers = probe.dataHeaders();
    int holes = 0;
    for (size_t i = 1; i < headers.size(); ++i) {
        if (headers[i].timestamp - headers[i - 1].timestamp > 40) {
            ++holes;
            EXPECT_EQ(headers[i].flags, 1) << "a frame after the hole was decoded without its reference";
        }
    }
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(probe.results(), (std::vector<int>{1, 1})) << "a hole is not a decoder restart";
}

TEST_F(FrameThreadLoopback, ResolutionChangeKeepsSnapshotsWhole) {
    startStream();
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() >= 2; }));
    ASSERT_TRUE(camera.switchVideo(smallFormat(camsim::VideoCodec::H264, 640, 480)));
    std::set<std::pair<int, int>> sizes;
    const bool switched = waitUntil([&] {
        if (QImage* snapshot = thread.Snapshot()) {
            EXPECT_FALSE(snapshot->isNull());
            sizes.insert({snapshot->width(), snapshot->height()});
        }
        const auto pictures = probe.pictures();
        return !pictures.empty() && pictures.back().width == 640;
    });
    ASSERT_TRUE(switched);
    for (const auto& size : sizes) {
        EXPECT_TRUE(size == std::make_pair(320, 240) || size == std::make_pair(640, 480));
    }
    for (const Picture& picture : probe.pictures()) {
        EXPECT_EQ(picture.rgb.size(), static_cast<size_t>(picture.width) * picture.height * 3);
    }
    EXPECT_EQ(thread.Snapshot()->size(), QSize(640, 480));
}

TEST_F(FrameThreadLoopback, CodecSwitchRebuildsTheDecoderAndAnnouncesAgain) {
    startStream();
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() >= 2; }));
    // H.264 to Motion JPEG to H.265 and back: each switch is announced and decodes.
    const std::pair<camsim::VideoCodec, int> switches[] = {
        {camsim::VideoCodec::Mjpeg, 79}, {camsim::VideoCodec::Hevc, 80}, {camsim::VideoCodec::H264, 78}};
    for (const auto& [codec, id] : switches) {
        SCOPED_TRACE(id);
        const auto results = probe.results();
        const int announcements = static_cast<int>(std::count(results.begin(), results.end(), 1)) + 1;
        ASSERT_TRUE(camera.switchVideo(smallFormat(codec)));
        ASSERT_TRUE(waitUntil([&] { return probe.hasResult(1, announcements); })) << "no announcement after the switch";
        EXPECT_EQ(probe.dataCodecs().back(), id);
        const size_t pictures = probe.pictureCount();
        ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() > pictures + 2; }));
        const auto latest = probe.pictures();
        ASSERT_FALSE(latest.empty());
        EXPECT_EQ(latest.back().width, 320);
        EXPECT_EQ(latest.back().height, 240);
    }
}

TEST_F(FrameThreadLoopback, OnlyReceiveKeepsFeedingTheRecorderWithoutPictures) {
    thread.SetOnlyRecv(true);
    startStream();
    ASSERT_TRUE(waitUntil([&] { return probe.dataSizes().size() >= 8; }));
    pumpFor(50ms);
    EXPECT_EQ(probe.pictureCount(), 0u);
    EXPECT_EQ(probe.results(), std::vector<int>{1}) << "only the loop start is announced";
    EXPECT_TRUE(thread.IsOnlyRecv());

    thread.SetOnlyRecv(false);
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() >= 3; })) << "display did not resume";
    EXPECT_EQ(probe.results(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(thread.IsRecving());

    // Off again in the middle of a picture group, with the decoder still holding the pictures
    // from before: what it gets first must be a key frame, not a frame that refers to pictures
    // it never saw.
    thread.SetOnlyRecv(true);
    const size_t onlyFrom = probe.dataHeaders().size();
    ASSERT_TRUE(waitUntil([&] { return probe.dataHeaders().size() >= onlyFrom + 3; }));
    size_t switchedAt = 0;
    for (int attempt = 0; attempt < 5 && switchedAt == 0; ++attempt) {
        // Just after a key frame: the rest of the group is still to come.
        ASSERT_TRUE(waitUntil([&] {
            const auto headers = probe.dataHeaders();
            const size_t n = headers.size();
            return n > onlyFrom + 2 && headers[n - 1].flags == 0 && headers[n - 2].flags == 1;
        }));
        const size_t seen = probe.dataHeaders().size();
        thread.SetOnlyRecv(false);
        const auto headers = probe.dataHeaders();
        if (headers[seen - 1].flags == 0 && headers[seen - 2].flags == 1 && headers.size() <= seen + 2) {
            switchedAt = seen;
        } else {
            thread.SetOnlyRecv(true);
        }
    }
    ASSERT_NE(switchedAt, 0u) << "could not switch in the middle of a group";
    ASSERT_TRUE(waitUntil([&] {
        const auto counts = probe.dataCountAtPictures();
        return !counts.empty() && counts.back() > switchedAt;
    }));
    const auto headers = probe.dataHeaders();
    for (const size_t count : probe.dataCountAtPictures()) {
        if (count < switchedAt) {
            continue;
        }
        // The first picture since the switch: a key frame was among the frames handed on since.
        bool key = false;
        for (size_t i = switchedAt - 1; i < count; ++i) {
            key = key || headers[i].flags == 1;
        }
        EXPECT_TRUE(key) << "a frame in the middle of a group was decoded first";
        break;
    }
}

TEST_F(FrameThreadLoopback, WhileNobodyLooksFramesComeInBatchesAndShowingOrStoppingEndsAPauseAtOnce) {
    thread.SetViewerWanted(false);
    startStream();
    ASSERT_TRUE(waitUntil([&] { return thread.Stats().picturesNotConverted >= 15; }));
    const FrameThreadStats batched = thread.Stats();
    EXPECT_GE(batched.unseenWaits, 1u);
    EXPECT_LT(batched.unseenWaits, batched.picturesNotConverted) << "the loop woke for every frame";

    // Pauses far longer than any wait below: only the wake-up can end them in time.
    thread.SetUnseenBatchInterval(60s);
    const auto pauseBegins = [&] {
        // While shown, no pause begins and one under way ends: the count stays still and the next
        // pause is a long one. Counted once nobody looks, a pause that began in between was taken
        // for the one awaited, and the wait for the next went on for the whole long pause.
        thread.SetViewerWanted(true);
        const std::uint64_t waits = thread.Stats().unseenWaits;
        thread.SetViewerWanted(false);
        // Counted under the lock the wake-up takes, so the loop is inside the pause once seen.
        return waitUntil([&] { return thread.Stats().unseenWaits > waits; });
    };
    struct Case {
        const char* name;
        std::function<void()> wake;
        std::function<bool()> woken;
    };
    size_t shown = 0;
    const Case cases[] = {
        {"shown again", [&] { shown = probe.pictureCount(); thread.SetViewerWanted(true); },
         [&] { return probe.pictureCount() > shown; }},
        {"stopped", [&] { thread.StopRecv(false); }, [&] { return thread.isFinished(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(pauseBegins());
        test.wake();
        EXPECT_TRUE(waitUntil(test.woken)) << "the pause went on";
    }
}

TEST_F(FrameThreadLoopback, EndOfTheSessionEndsTheLoop) {
    struct Case {
        const char* name;
        bool cameraDrops; // else the session thread reports the camera offline
        std::vector<int> results;
    };
    const Case cases[] = {{"camera closes the session", true, {1, 1, 4, 5}},
                          {"session status offline", false, {1, 1, 5}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LoopbackCamera other{LoopbackCamera::Options{smallFormat(), std::nullopt, 2.0}};
        ASSERT_TRUE(other.connect()) << other.error();
        FrameThread receiver;
        FrameProbe seen(receiver);
        ASSERT_EQ(other.command(IoVideoStart), 0);
        receiver.StartRecv(other.avIndex());
        ASSERT_TRUE(waitUntil([&] { return seen.pictureCount() >= 1; }));
        if (test.cameraDrops) {
            other.dropSession();
            ASSERT_TRUE(waitUntil([&] { return receiver.isFinished(); }));
        } else {
            receiver.OnStatusChanged("UID", 2);
            EXPECT_TRUE(receiver.isFinished());
        }
        EXPECT_EQ(seen.results(), test.results);
        EXPECT_FALSE(receiver.IsRecving());
        EXPECT_EQ(receiver.Snapshot(), nullptr) << "the picture goes with the decoder";
    }
}

} // namespace
