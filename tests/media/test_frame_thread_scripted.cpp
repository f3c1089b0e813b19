// FrameThread against a scripted transport: the continuity rule, every result code (including
// the two the P2P layer never produces), oversized frames, and how pictures reach a receiver
// that falls behind.

#include "EncodedStream.h"
#include "FrameThread.h"
#include "MediaTestSupport.h"
#include "ScriptedTransport.h"

#include "p2p/P2PErrors.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace mediatest;
using namespace std::chrono_literals;

namespace {

constexpr int kChannel = 3;

class FrameThreadScripted : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // Runs the script to its end; the script must end with a code that stops the loop.
    void runToEnd() {
        thread.StartRecv(kChannel);
        ASSERT_TRUE(waitUntil([&] { return thread.isFinished(); })) << "the loop did not end";
        pumpFor(20ms); // queued pictures
    }

    ScriptedTransport transport;
    FrameThread thread{&transport};
    FrameProbe probe{thread};
};

std::vector<uint8_t> junk(size_t size) {
    return std::vector<uint8_t>(size, 0x5A);
}

TEST_F(FrameThreadScripted, AcceptsFramesInSequenceOrAtKeyFrames) {
    struct Sent {
        unsigned int frameNo;
        bool key;
    };
    struct Case {
        const char* name;
        std::vector<Sent> sent;
        std::vector<int> accepted; // sizes double as frame identities
    };
    const Case cases[] = {
        {"first frame number 1 needs no key", {{1, false}, {2, false}, {3, false}}, {1, 2, 3}},
        {"first frame later than 1 waits for a key", {{2, false}, {3, false}, {4, true}, {5, false}}, {4, 5}},
        {"a key frame starts the stream at any number", {{7, true}, {8, false}}, {7, 8}},
        {"a gap drops non-key frames until the next key",
         {{1, true}, {2, false}, {4, false}, {5, false}, {6, true}, {7, false}},
         {1, 2, 6, 7}},
        {"after a gap the next number in sequence is taken again",
         {{1, true}, {3, false}, {2, false}},
         {1, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedTransport script;
        FrameThread receiver(&script);
        FrameProbe seen(receiver);
        for (const Sent& frame : test.sent) {
            // Motion JPEG junk: the decoder rejects it, which must not matter here.
            script.pushVideo(junk(frame.frameNo), records::kCodecMjpeg, frame.key, frame.frameNo);
        }
        script.pushVideoCode(P2P_AV_ER_PEER_CLOSED);
        receiver.StartRecv(kChannel);
        ASSERT_TRUE(waitUntil([&] { return receiver.isFinished(); }));
        EXPECT_EQ(seen.dataSizes(), test.accepted);
    }
}

TEST_F(FrameThreadScripted, ResultCodesFollowTheReceiveResults) {
    const int goesOn[] = {P2P_AV_ER_MEDIA_DROPPED, P2P_AV_ER_INCOMPLETE_FRAME, P2P_AV_ER_SEND_QUEUE_FULL,
                          P2P_AV_ER_BUFFER_TOO_SMALL};
    struct Case {
        const char* name;
        std::vector<int> script; // 0 stands for one accepted frame
        std::vector<int> results;
    };
    const Case cases[] = {
        {"six keep-going codes give one delay at the sixth",
         {goesOn[0], goesOn[1], goesOn[2], goesOn[3], goesOn[0], goesOn[1], P2P_AV_ER_INVALID_CHANNEL},
         {1, 2, 4, 5}},
        {"every further one gives another",
         {goesOn[0], goesOn[1], goesOn[2], goesOn[3], goesOn[0], goesOn[1], goesOn[2], goesOn[3],
          P2P_AV_ER_SESSION_CLOSED},
         {1, 2, 2, 2, 4, 5}},
        {"an accepted frame resets the count",
         {goesOn[0], goesOn[0], goesOn[0], goesOn[0], goesOn[0], 0, goesOn[0], goesOn[0], goesOn[0],
          goesOn[0], goesOn[0], P2P_AV_ER_PEER_CLOSED},
         {1, 4, 5}},
        {"no data yet is silent",
         {P2P_AV_ER_NO_DATA_YET, P2P_AV_ER_NO_DATA_YET, P2P_AV_ER_NO_DATA_YET, P2P_AV_ER_NO_DATA_YET,
          P2P_AV_ER_NO_DATA_YET, P2P_AV_ER_NO_DATA_YET, P2P_AV_ER_NO_DATA_YET, P2P_AV_ER_PEER_TIMEOUT},
         {1, 4, 5}},
        {"any other negative code ends the loop with 6", {P2P_AV_ER_TIMEOUT}, {1, 6, 5}},
        {"an unknown code too", {-7}, {1, 6, 5}},
    };
    unsigned int frameNo = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedTransport script;
        FrameThread receiver(&script);
        FrameProbe seen(receiver);
        for (int step : test.script) {
            if (step == 0) {
                script.pushVideo(junk(10), records::kCodecH264, true, ++frameNo);
            } else {
                script.pushVideoCode(step);
            }
        }
        receiver.StartRecv(kChannel);
        ASSERT_TRUE(waitUntil([&] { return receiver.isFinished(); }));
        EXPECT_EQ(seen.results(), test.results);
        EXPECT_FALSE(receiver.IsRecving()) << "a loop that ended on its own no longer counts as playing";
    }
}

TEST_F(FrameThreadScripted, OversizedAndUnsupportedFramesAreSkippedAndTheStreamGoesOn) {
    const auto stream = encodeFlatPictures(AV_CODEC_ID_MJPEG, 64, 48, 2);
    ScriptedTransport::Item oversized;
    oversized.data = stream[0].bytes;
    oversized.info.codec_id = records::kCodecMjpeg;
    oversized.info.flags = records::kFrameFlagKey;
    oversized.frameNo = 1;
    oversized.claimedSize = 600000; // more than the receive buffer holds
    transport.pushVideoItem(oversized);
    transport.pushVideo(stream[0].bytes, 81, true, 2); // a codec id nobody decodes
    transport.pushVideo(stream[1].bytes, records::kCodecMjpeg, false, 3);
    transport.pushVideoCode(P2P_AV_ER_PEER_CLOSED);
    runToEnd();

    // Frame 3 follows the unsupported frame 2 in sequence, so it is taken.
    EXPECT_EQ(probe.dataSizes(), std::vector<int>{static_cast<int>(stream[1].bytes.size())});
    EXPECT_EQ(probe.dataCodecs(), std::vector<uint16_t>{records::kCodecMjpeg});
    EXPECT_EQ(probe.pictureCount(), 1u);
}

TEST_F(FrameThreadScripted, ADecoderErrorNeverEndsTheStream) {
    const auto stream = encodeFlatPictures(AV_CODEC_ID_H264, 96, 64, 3, 25);
    transport.pushVideo(junk(4000), records::kCodecH264, true, 1);
    for (size_t i = 0; i < stream.size(); ++i) {
        transport.pushVideo(stream[i].bytes, records::kCodecH264, stream[i].key,
                            static_cast<unsigned>(i + 2));
    }
    transport.pushVideoCode(P2P_AV_ER_PEER_CLOSED);
    runToEnd();

    const auto pictures = probe.pictures();
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_TRUE(pictures[i].isFlat());
        EXPECT_NEAR(pictures[i].grey(), greyOfLimitedLuma(stream[i].luma), 3);
    }
    EXPECT_EQ(probe.results(), (std::vector<int>{1, 1, 4, 5}));
}

TEST_F(FrameThreadScripted, PicturesStayIntactForAReceiverThatFallsBehind) {
    // The main thread copies nothing until the whole stream went through, across a change of
    // size: every picture it then gets must still be whole, and the ones it could not take in
    // time are skipped rather than overwritten.
    auto small = encodeFlatPictures(AV_CODEC_ID_MJPEG, 64, 48, 4, 25, 0);
    const auto large = encodeFlatPictures(AV_CODEC_ID_MJPEG, 160, 120, 4, 25, 4);
    small.insert(small.end(), large.begin(), large.end());
    unsigned int frameNo = 0;
    for (const auto& frame : small) {
        transport.pushVideo(frame.bytes, records::kCodecMjpeg, true, ++frameNo);
    }
    transport.pushVideoCode(P2P_AV_ER_PEER_CLOSED);
    thread.StartRecv(kChannel);
    while (!thread.isFinished()) {
        QThread::msleep(5); // no event processing: the receiver is stuck
    }
    pumpFor(50ms);

    const auto pictures = probe.pictures();
    ASSERT_GE(pictures.size(), 1u);
    EXPECT_LE(pictures.size(), 3u) << "pictures beyond the held buffers are skipped";
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pictures[i].isFlat());
        EXPECT_NEAR(pictures[i].grey(), small[i].luma, 3)
            << "the picture was overwritten before it was copied";
        EXPECT_EQ(pictures[i].width, 64);
    }
}

// A receiver of shared pictures that keeps every one it gets (a stuck or paused tile): each kept
// picture stays whole, across a change of size, and once the bound of buffers is held the rest
// are skipped. Nothing is converted for the raw signal, which has no receiver here.
TEST_F(FrameThreadScripted, SharedPicturesStayIntactWhileKeptAndTheRestAreSkipped) {
    auto sent = encodeFlatPictures(AV_CODEC_ID_MJPEG, 64, 48, 4, 25, 0);
    const auto large = encodeFlatPictures(AV_CODEC_ID_MJPEG, 160, 120, 12, 25, 4);
    sent.insert(sent.end(), large.begin(), large.end());
    ScriptedTransport script;
    FrameThread receiver(&script);
    std::mutex lock;
    std::vector<QImage> kept;
    QObject::connect(
        &receiver, &FrameThread::RecvPicture, &receiver,
        [&](const QImage& picture) {
            std::lock_guard guard(lock);
            kept.push_back(picture);
        },
        Qt::DirectConnection);
    unsigned int frameNo = 0;
    for (const auto& frame : sent) {
        script.pushVideo(frame.bytes, records::kCodecMjpeg, true, ++frameNo);
    }
    script.pushVideoCode(P2P_AV_ER_PEER_CLOSED);
    receiver.StartRecv(kChannel);
    ASSERT_TRUE(waitUntil([&] { return receiver.isFinished(); }));

    std::lock_guard guard(lock);
    ASSERT_EQ(kept.size(), 8u) << "as many pictures as buffers may be held";
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage& picture = kept[i];
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(picture.width(), i < 4 ? 64 : 160);
        const QRgb corner = picture.pixel(0, 0);
        EXPECT_NEAR(qRed(corner), sent[i].luma, 3) << "the picture was overwritten while kept";
        EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1), corner);
    }
    const FrameThreadStats stats = receiver.Stats();
    EXPECT_EQ(stats.picturesDecoded, sent.size());
    EXPECT_EQ(stats.picturesConverted, kept.size());
    EXPECT_EQ(stats.picturesDroppedBusy, sent.size() - kept.size());
    // The thread has ended and freed what nobody holds; the kept pictures outlive it.
    kept.clear();
}

TEST_F(FrameThreadScripted, WithoutAViewerPicturesAreDecodedButNotConvertedAndResumeWithoutAKeyFrame) {
    // One key frame, then only predicted frames: showing again must not wait for the next key.
    const auto frames = encodeFlatPictures(AV_CODEC_ID_H264, 64, 48, 8, 25, 0);
    thread.SetViewerWanted(false);
    thread.StartRecv(kChannel);
    unsigned int frameNo = 0;
    for (int i = 0; i < 4; ++i) {
        transport.pushVideo(frames[size_t(i)].bytes, records::kCodecH264, frames[size_t(i)].key, ++frameNo);
    }
    ASSERT_TRUE(waitUntil([&] { return thread.Stats().picturesNotConverted == 4; }));
    pumpFor(20ms);
    EXPECT_EQ(probe.pictureCount(), 0u);
    EXPECT_EQ(thread.Stats().picturesConverted, 0u);
    // A snapshot converts the latest decoded picture on demand, in tight rows.
    QImage* snapshot = thread.Snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->size(), QSize(64, 48));
    EXPECT_EQ(snapshot->bytesPerLine(), 3 * 64);
    EXPECT_NEAR(qRed(snapshot->pixel(10, 10)), greyOfLimitedLuma(frames[3].luma), 3);

    thread.SetViewerWanted(true);
    transport.pushVideo(frames[4].bytes, records::kCodecH264, frames[4].key, ++frameNo);
    ASSERT_FALSE(frames[4].key);
    ASSERT_TRUE(waitUntil([&] { return probe.pictureCount() == 1; }));
    EXPECT_NEAR(probe.pictures().front().grey(), greyOfLimitedLuma(frames[4].luma), 3);
    EXPECT_EQ(thread.Stats().picturesConverted, 1u);
    EXPECT_EQ(thread.Stats().picturesDecoded, 5u);
    transport.pushVideoCode(P2P_AV_ER_PEER_CLOSED);
    ASSERT_TRUE(waitUntil([&] { return thread.isFinished(); }));
}

TEST_F(FrameThreadScripted, StartDiscardsQueuedVideoAndStatusOtherThanOnlineStops) {
    thread.StartRecv(kChannel);
    EXPECT_EQ(transport.videoCleans(), 1);
    EXPECT_TRUE(thread.IsRecving());
    ASSERT_TRUE(waitUntil([&] { return probe.hasResult(1); }));
    thread.OnStatusChanged("UID", 2);
    EXPECT_TRUE(thread.isFinished());
    EXPECT_FALSE(thread.IsRecving());
    EXPECT_EQ(probe.results(), (std::vector<int>{1, 5}));
    EXPECT_EQ(thread.Snapshot(), nullptr);
}

} // namespace
