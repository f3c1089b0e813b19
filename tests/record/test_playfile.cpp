// The local file player on files the recorder wrote: pacing, speed, pause, seek, progress and
// the results it reports.

#include "PlayFileThread.h"
#include "PlayerProbe.h"
#include "RecordTestSupport.h"
#include "WavWriter.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace recordtest;
using namespace std::chrono_literals;

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_playfile";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

bool haveSoundOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

#define SKIP_WITHOUT_SOUND()                                                                                 \
    if (!haveSoundOutput()) {                                                                                \
        GTEST_SKIP() << "no audio output device (scripts/test starts a private sound server)";               \
    }

double seconds(PlayerProbe::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class PlayFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tree = new WorkingTree;
        s_h264 = recordFile(QStringLiteral("h264"), 78, 320, 240, 3.0, true);
        s_mjpeg = recordFile(QStringLiteral("mjpeg"), 79, 640, 480, 4.0, false);
        s_short = recordFile(QStringLiteral("short"), 79, 320, 240, 0.48, true);
        s_hevc = recordFile(QStringLiteral("hevc"), 80, 320, 240, 2.0, false);
    }
    static void TearDownTestSuite() {
        delete s_tree;
        s_tree = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(s_h264.isEmpty());
        ASSERT_FALSE(s_mjpeg.isEmpty());
        ASSERT_FALSE(s_short.isEmpty());
        ASSERT_FALSE(s_hevc.isEmpty());
    }

    static WorkingTree* s_tree;
    static QString s_h264;
    static QString s_mjpeg;
    static QString s_short;
    static QString s_hevc;
};
WorkingTree* PlayFileTest::s_tree = nullptr;
QString PlayFileTest::s_h264;
QString PlayFileTest::s_mjpeg;
QString PlayFileTest::s_short;
QString PlayFileTest::s_hevc;

TEST_F(PlayFileTest, AnH265RecordingPlaysEveryPicture) {
    const FileFacts facts = readFile(s_hevc);
    EXPECT_EQ(facts.videoCodec, "hevc");
    PlayFileThread player;
    PlayerProbe probe(player);
    ASSERT_TRUE(player.SetPlaybackRate(5.0));
    ASSERT_TRUE(player.StartPlayFile(s_hevc));
    ASSERT_TRUE(probe.waitEnd(10s));
    player.StopPlayFile();
    std::lock_guard lock(probe.mutex);
    EXPECT_EQ(static_cast<int64_t>(probe.pictures.size()), facts.videoPackets);
    ASSERT_FALSE(probe.pictures.empty());
    EXPECT_EQ(probe.pictures.front().width, 320);
    EXPECT_EQ(probe.pictures.front().height, 240);
}

TEST_F(PlayFileTest, RejectsProgressAndRateOutsideTheirRanges) {
    PlayFileThread player;
    struct ProgressCase {
        int value;
        bool accepted;
    };
    for (const ProgressCase c : {ProgressCase{-1, false}, {0, true}, {1000, true}, {1001, false}}) {
        EXPECT_EQ(player.SetPlayProgress(c.value), c.accepted) << c.value;
    }
    struct PositionCase {
        double seconds;
        bool accepted;
    };
    for (const PositionCase c : {PositionCase{-0.5, false}, {std::nan(""), false}, {0, true}, {1e9, true}}) {
        EXPECT_EQ(player.SetPlayPosition(c.seconds), c.accepted) << c.seconds;
    }
    struct RateCase {
        double value;
        bool accepted;
    };
    for (const RateCase c :
         {RateCase{0.05, false}, {0.1, true}, {5.0, true}, {6.0, false}, {std::nan(""), false}}) {
        EXPECT_EQ(player.SetPlaybackRate(c.value), c.accepted) << c.value;
    }
    EXPECT_FALSE(player.PausePlayFile());
    EXPECT_FALSE(player.StopPlayFile());
}

TEST_F(PlayFileTest, RefusesFilesWithoutDecodableVideoAndSaysNothing) {
    const QString text = s_tree->root() + QStringLiteral("/not-a-video.avi");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF but not really an AVI file at all");
    file.close();
    const QString sound = s_tree->root() + QStringLiteral("/sound-only.wav");
    camsim::WavWriter wav;
    std::string error;
    ASSERT_TRUE(wav.open(sound.toStdString(), &error)) << error;
    const std::vector<int16_t> silence(8000, 0);
    wav.write(silence.data(), silence.size());
    wav.close();

    for (const QString& path : {s_tree->root() + QStringLiteral("/missing.avi"), text, sound}) {
        PlayFileThread player;
        PlayerProbe probe(player);
        EXPECT_FALSE(player.StartPlayFile(path)) << path.toStdString();
        EXPECT_EQ(player.state(), PlayFileThread::Stopped);
        std::this_thread::sleep_for(50ms);
        std::lock_guard lock(probe.mutex);
        EXPECT_TRUE(probe.results.empty());
    }
}

TEST_F(PlayFileTest, PlaysEveryPictureInStepAndTwiceAsFastAtSpeedTwo) {
    SKIP_WITHOUT_SOUND();
    const FileFacts facts = readFile(s_h264);
    double wall[2] = {};
    for (int run = 0; run < 2; ++run) {
        PlayFileThread player;
        PlayerProbe probe(player);
        ASSERT_TRUE(player.StartPlayFile(s_h264));
        if (run == 1) {
            ASSERT_TRUE(player.SetPlaybackRate(2.0));
        }
        const auto start = PlayerProbe::Clock::now();
        ASSERT_TRUE(probe.waitEnd(10s));
        wall[run] = seconds(PlayerProbe::Clock::now() - start);
        player.StopPlayFile();
        std::lock_guard lock(probe.mutex);
        EXPECT_EQ(probe.results, (std::vector<int>{1, 5}));
        EXPECT_EQ(static_cast<int64_t>(probe.pictures.size()), facts.videoPackets);
        ASSERT_FALSE(probe.pictures.empty());
        EXPECT_EQ(probe.pictures.front().width, 320);
        EXPECT_EQ(probe.pictures.front().height, 240);
        ASSERT_FALSE(probe.progress.empty());
        EXPECT_GE(probe.progress.back().value, 950);
        for (const auto& p : probe.progress) {
            EXPECT_GE(p.value, 0);
            EXPECT_LE(p.value, 1000);
        }
    }
    // Loosely: the pacing follows the file, and speed 2 about halves it.
    EXPECT_GT(wall[0], facts.duration * 0.85);
    EXPECT_LT(wall[0], facts.duration * 1.5);
    EXPECT_NEAR(wall[1] / wall[0], 0.5, 0.15);
}

TEST_F(PlayFileTest, PausingAddsThePausedTimeAndANewPathResumesThePausedFile) {
    SKIP_WITHOUT_SOUND();
    PlayFileThread player;
    PlayerProbe probe(player);
    ASSERT_TRUE(player.StartPlayFile(s_h264));
    const auto start = PlayerProbe::Clock::now();
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(player.PausePlayFile());
    EXPECT_FALSE(player.PausePlayFile());
    std::size_t shownAtPause = 0;
    {
        std::lock_guard lock(probe.mutex);
        shownAtPause = probe.pictures.size();
    }
    std::this_thread::sleep_for(1000ms);
    {
        std::lock_guard lock(probe.mutex);
        // At most the picture that was already due when the pause came.
        EXPECT_LE(probe.pictures.size(), shownAtPause + 1);
    }
    ASSERT_TRUE(player.StartPlayFile(s_mjpeg));
    ASSERT_TRUE(probe.waitEnd(10s));
    const double wall = seconds(PlayerProbe::Clock::now() - start);
    player.StopPlayFile();
    const FileFacts facts = readFile(s_h264);
    std::lock_guard lock(probe.mutex);
    EXPECT_EQ(static_cast<int64_t>(probe.pictures.size()), facts.videoPackets);
    for (const auto& picture : probe.pictures) {
        ASSERT_EQ(picture.width, 320) << "the paused file went on, not the new path";
    }
    EXPECT_GT(wall, facts.duration + 0.85);
}

TEST_F(PlayFileTest, SeekingToTheMiddleGoesOnFromThere) {
    const FileFacts facts = readFile(s_mjpeg);
    PlayFileThread player;
    PlayerProbe probe(player);
    ASSERT_TRUE(player.StartPlayFile(s_mjpeg));
    std::this_thread::sleep_for(300ms);
    std::size_t before = 0;
    {
        std::lock_guard lock(probe.mutex);
        before = probe.progress.size();
    }
    ASSERT_TRUE(player.SetPlayProgress(500));
    ASSERT_TRUE(probe.waitEnd(10s));
    player.StopPlayFile();
    std::lock_guard lock(probe.mutex);
    ASSERT_GT(probe.progress.size(), before + 1);
    // The progress after the seek starts at the middle, not where playing was.
    const int afterSeek = probe.progress[before + 1].value;
    EXPECT_GE(afterSeek, 480);
    EXPECT_LE(afterSeek, 530);
    // Playing from the middle shows about the second half (plus what came before the seek).
    const auto half = facts.videoPackets / 2;
    EXPECT_NEAR(static_cast<double>(probe.pictures.size()), static_cast<double>(half + 8), 6.0);
}

TEST_F(PlayFileTest, AFileShorterThanASecondReportsProgressWithinRange) {
    SKIP_WITHOUT_SOUND();
    PlayFileThread player;
    PlayerProbe probe(player);
    ASSERT_TRUE(player.StartPlayFile(s_short));
    ASSERT_TRUE(player.SetPlayProgress(500));
    ASSERT_TRUE(probe.waitEnd(5s));
    player.StopPlayFile();
    std::lock_guard lock(probe.mutex);
    ASSERT_FALSE(probe.progress.empty());
    for (const auto& p : probe.progress) {
        EXPECT_GE(p.value, 0);
        EXPECT_LE(p.value, 1000);
    }
    EXPECT_GE(probe.progress.back().value, 800);
}

TEST_F(PlayFileTest, StopEndsPlayingAtOnceAndAllowsTheNextStart) {
    PlayFileThread player;
    PlayerProbe probe(player);
    ASSERT_TRUE(player.StartPlayFile(s_mjpeg));
    std::this_thread::sleep_for(200ms);
    const auto stopAt = PlayerProbe::Clock::now();
    EXPECT_TRUE(player.StopPlayFile());
    EXPECT_LT(seconds(PlayerProbe::Clock::now() - stopAt), 0.5);
    EXPECT_FALSE(player.StopPlayFile());
    ASSERT_TRUE(player.StartPlayFile(s_short));
    ASSERT_TRUE(probe.waitEnd(5s));
    std::lock_guard lock(probe.mutex);
    // A stopped file reports no end; the second one does.
    EXPECT_EQ(probe.results, (std::vector<int>{1, 1, 5}));
}

// Without any output device a file with sound ends at its first sound packet with result 5; one
// without sound plays to its end. Runs itself again in a child that cannot reach a sound server.
TEST_F(PlayFileTest, WithoutAnOutputDeviceSoundEndsPlayingAndVideoOnlyPlays) {
    if (std::getenv("SIGHTBOX_NO_SOUND_CHILD") == nullptr) {
        const std::string command = "SIGHTBOX_NO_SOUND_CHILD=1 PULSE_SERVER=unix:/nonexistent/pa.sock "
                                    "/proc/" +
                                    std::to_string(getpid()) +
                                    "/exe --gtest_filter=PlayFileTest.WithoutAnOutputDevice* >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return;
    }
    ASSERT_FALSE(haveSoundOutput());
    PlayFileThread player;
    PlayerProbe probe(player);
    ASSERT_TRUE(player.StartPlayFile(s_h264));
    ASSERT_TRUE(probe.waitEnd(2s));
    player.StopPlayFile();
    {
        std::lock_guard lock(probe.mutex);
        EXPECT_EQ(probe.results, (std::vector<int>{1, 5}));
    }
    PlayFileThread videoOnly;
    PlayerProbe videoProbe(videoOnly);
    ASSERT_TRUE(videoOnly.SetPlaybackRate(5.0));
    ASSERT_TRUE(videoOnly.StartPlayFile(s_mjpeg));
    ASSERT_TRUE(videoProbe.waitEnd(5s));
    std::lock_guard lock(videoProbe.mutex);
    EXPECT_EQ(static_cast<int64_t>(videoProbe.pictures.size()), readFile(s_mjpeg).videoPackets);
}

} // namespace
