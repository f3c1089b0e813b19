// Pictures of a recording written by the program's recorder, decoded one at a time: the key
// frame under a dragged pointer, frame steps both ways, and the worker that keeps only the
// newest request.

#include "PlaybackSteps.h"
#include "RecordTestSupport.h"
#include "RecordingFrames.h"
#include "ScrubDecoder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 25; // the recorder's test files: 25 pictures a second
constexpr double kKeyInterval = 1.0; // a key frame each second
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// One recording of four seconds for the whole suite, in a private working tree.
class RecordedFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree = new recordtest::WorkingTree;
        path = new QString(recordtest::recordFile(QStringLiteral("Scrub"), 78, kWidth, kHeight, 4, false));
    }
    static void TearDownTestSuite() {
        delete path;
        delete tree;
    }
    void SetUp() override {
        ASSERT_FALSE(path->isEmpty()) << "the recorder wrote no file";
        ASSERT_TRUE(frames.Open(*path));
    }

    // Every picture of the file in order, as playing decodes them.
    static std::vector<RecordingFrames::Picture> AllPictures() {
        RecordingFrames sequential;
        EXPECT_TRUE(sequential.Open(*path));
        std::vector<RecordingFrames::Picture> pictures;
        std::optional<RecordingFrames::Picture> picture = sequential.KeyFrameAt(0);
        while (picture) {
            pictures.push_back(*picture);
            picture = sequential.FrameAfter(picture->seconds);
        }
        return pictures;
    }

    static recordtest::WorkingTree* tree;
    static QString* path;
    RecordingFrames frames;
};
recordtest::WorkingTree* RecordedFile::tree = nullptr;
QString* RecordedFile::path = nullptr;

TEST_F(RecordedFile, TheKeyFrameAtOrBeforeTheMomentIsShownAndMomentsOutsideTheFileStayInIt) {
    struct Case {
        double asked;
        double shown;
    } cases[] = {
        {0, 0}, {0.5, 0}, {2.7, 2}, {3, 3}, {2.999, 2}, {-5, 0}, {100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const auto picture = frames.KeyFrameAt(c.asked);
        ASSERT_TRUE(picture.has_value());
        EXPECT_NEAR(picture->seconds, c.shown, kFrame / 2);
        EXPECT_EQ(picture->image.size(), QSize(kWidth, kHeight));
    }
}

TEST_F(RecordedFile, StepsForwardAndBackShowThePicturesPlayingShowsAndBackCostsAtMostOneKeyInterval) {
    const std::vector<RecordingFrames::Picture> all = AllPictures();
    ASSERT_GE(all.size(), 99u);
    ASSERT_LE(all.size(), 101u);

    // Back from inside an interval, from a key frame (into the interval before), and to the start.
    for (const std::size_t from : {std::size_t{37}, std::size_t{50}, std::size_t{25}, std::size_t{1}}) {
        SCOPED_TRACE(from);
        const long before = frames.PacketsRead();
        const auto previous = frames.FrameBefore(all[from].seconds);
        ASSERT_TRUE(previous.has_value());
        EXPECT_NEAR(previous->seconds, all[from - 1].seconds, kFrame / 4);
        EXPECT_EQ(previous->image, all[from - 1].image) << "decoded from a wrong reference";
        EXPECT_LE(frames.PacketsRead() - before, static_cast<long>(kKeyInterval / kFrame) + 2);
    }
    EXPECT_FALSE(frames.FrameBefore(all.front().seconds).has_value()) << "nothing before the first";

    // Forward from a picture just shown costs one packet; from anywhere else it seeks first.
    const auto key = frames.KeyFrameAt(all[50].seconds);
    ASSERT_TRUE(key.has_value());
    for (std::size_t i = 51; i < 55; ++i) {
        const long before = frames.PacketsRead();
        const auto next = frames.FrameAfter(all[i - 1].seconds);
        ASSERT_TRUE(next.has_value());
        EXPECT_NEAR(next->seconds, all[i].seconds, kFrame / 4);
        EXPECT_EQ(next->image, all[i].image);
        EXPECT_EQ(frames.PacketsRead() - before, 1);
    }
    const auto jumped = frames.FrameAfter(all[80].seconds);
    ASSERT_TRUE(jumped.has_value());
    EXPECT_EQ(jumped->image, all[81].image);
    EXPECT_FALSE(frames.FrameAfter(all.back().seconds).has_value()) << "nothing after the last";
}

TEST_F(RecordedFile, AFileWithoutPicturesOpensNot) {
    const QString text = tree->root() + QStringLiteral("/not-a-recording.avi");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF but nothing else");
    file.close();
    RecordingFrames other;
    EXPECT_FALSE(other.Open(text));
    EXPECT_FALSE(other.KeyFrameAt(0).has_value());
    EXPECT_FALSE(other.Open(tree->root() + QStringLiteral("/missing.avi")));
}

TEST_F(RecordedFile, TheWorkerAnswersTheNewestRequestAndDropsTheOnesItOvertook) {
    ScrubDecoder decoder;
    QSignalSpy pictures(&decoder, &ScrubDecoder::PictureReady);
    QSignalSpy none(&decoder, &ScrubDecoder::NoPicture);
    // A drag: many moves before the first picture can be ready.
    constexpr int kMoves = 40;
    quint64 last = 0;
    for (int i = 0; i < kMoves; ++i) {
        last = decoder.Ask({*path, ScrubDecoder::Kind::KeyFrame, 0, i / double(kMoves - 1)});
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !pictures.isEmpty() && pictures.last().at(0).toULongLong() == last; }, 10000));
    quint64 previous = 0;
    for (const QList<QVariant>& picture : pictures) {
        EXPECT_GT(picture.at(0).toULongLong(), previous) << "an older picture after a newer one";
        previous = picture.at(0).toULongLong();
    }
    EXPECT_EQ(pictures.size() + decoder.Dropped(), static_cast<quint64>(kMoves));
    EXPECT_NEAR(pictures.last().at(3).toDouble(), 3, kFrame / 2) << "the end of the bar is the last key frame";
    EXPECT_EQ(pictures.last().at(2).value<QImage>().size(), QSize(kWidth, kHeight));
    EXPECT_TRUE(none.isEmpty());

    // A step back through the worker, and a file that is not there.
    const quint64 step = decoder.Ask({*path, ScrubDecoder::Kind::PreviousFrame, 3});
    ASSERT_TRUE(pictures.wait(10000));
    EXPECT_EQ(pictures.last().at(0).toULongLong(), step);
    EXPECT_NEAR(pictures.last().at(3).toDouble(), 3 - kFrame, kFrame / 4);
    const quint64 missing = decoder.Ask({tree->root() + QStringLiteral("/gone.avi"), ScrubDecoder::Kind::KeyFrame, 1});
    ASSERT_TRUE(none.wait(10000));
    EXPECT_EQ(none.last().at(0).toULongLong(), missing);
}

TEST(PlaybackSteps, JumpsStayInTheFileAndTheBarFollows) {
    struct Case {
        double position, jump, duration, landed;
    } cases[] = {
        {30, 10, 120, 40}, {5, -10, 120, 0}, {115, 10, 120, 120}, {100, 60, 0, 160}, {30, -60, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(playbacksteps::JumpTarget(c.position, c.jump, c.duration), c.landed)
            << c.position << " + " << c.jump;
    }
    EXPECT_EQ(playbacksteps::ProgressOf(60, 120), 500);
    EXPECT_EQ(playbacksteps::ProgressOf(200, 120), 1000);
    EXPECT_EQ(playbacksteps::ProgressOf(5, 0), 0);
}

} // namespace
