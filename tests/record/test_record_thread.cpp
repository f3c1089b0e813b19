// The recorder against real encoded frames: every file it writes is read back with libavformat.

#include "RecordTestSupport.h"
#include "RecordThread.h"
#include "record/FileSink.h"
#include "record/FreeSpace.h"
#include "record/RecordingRepair.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <condition_variable>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace recordtest;

namespace {

// Encoded frames made by the test helpers are fed to a RecordThread, and the AVI files it leaves
// are read back to check frame counts, durations, streams and completeness. Most tests run in one
// order: start, feed, wait until the queue is drained, stop with true, then look at the folder,
// since a file is complete after that stop. The finishing tests stop with false instead and hold
// the files at a gate. Free space, write failures and the split size come from process-wide hooks,
// which the fixture sets back after each test.
constexpr qint64 kMiB = 1024 * 1024;

// The default bitrate serves the tests in which it plays no part; the test of quality changes
// passes its own, to show that bitrate alone opens no new file.
SMsgAVIoctrlSetVideoQualityReq quality(uint8_t resolution, uint8_t fps, int16_t bitrate = 512) {
    SMsgAVIoctrlSetVideoQualityReq q;
    q.resolution = resolution;
    q.fps = fps;
    q.bitrate = bitrate;
    return q;
}

// Collects the recorder's signals, which arrive on its own thread.
struct Signals {
    // Guards both vectors: the recorder's thread appends to them while the test reads or clears
    // them.
    std::mutex mutex;
    std::vector<int> statuses;
    std::vector<std::pair<int, int>> progress; // time, size

    void connect(RecordThread& recorder) {
        // A direct connection runs the lambda on the emitting thread, so signals are collected
        // although the test runs no event loop. The lambda holds a bare this, so a Signals object
        // has to outlive the recorder it is connected to.
        QObject::connect(
            &recorder, &RecordThread::ChangedRecordStatus, &recorder,
            [this](QString, int status) {
                std::lock_guard lock(mutex);
                statuses.push_back(status);
            },
            Qt::DirectConnection);
        QObject::connect(
            &recorder, &RecordThread::ChangedTimeAndSize, &recorder,
            [this](QString, int time, int size) {
                std::lock_guard lock(mutex);
                progress.emplace_back(time, size);
            },
            Qt::DirectConnection);
    }
};

class RecordThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reports 50 * 1024 MiB, which is 50 GiB, so that the space left on the machine running
        // the tests cannot decide whether a file opens. A test about free space replaces this
        // function with its own.
        record::SetFreeBytesForTest([](const QString&) { return 50 * 1024 * kMiB; });
    }
    void TearDown() override {
        record::SetFreeBytesForTest({});
        // The hooks outlive a test, so a limit left here would make the next test's writes fail.
        // -1 means no limit.
        record::FileSink::FailWritesAfterBytesForTest(-1);
        RecordThread::SetSplitBytesForTest(RecordThread::kSplitBytes);
    }

    // Returns a recorder that is already running. The signals are connected and the folder, user,
    // sound and quality set before StartRecord, so no signal is missed and the first file opens
    // with the right settings. The caller owns the recorder, and as a local of the test body it is
    // gone before signals_.
    std::unique_ptr<RecordThread> startRecorder(const QString& camera, uint8_t resolution, uint8_t fps,
                                                bool audio = true) {
        auto recorder = std::make_unique<RecordThread>(QStringLiteral("UIDTEST0000000000001"));
        signals_.connect(*recorder);
        recorder->SetFolderName(camera);
        recorder->SetUserName(QStringLiteral("alice"));
        recorder->SetHaveAudio(audio);
        recorder->SetVideoQuality(quality(resolution, fps));
        recorder->StartRecord();
        return recorder;
    }

    WorkingTree tree;
    Signals signals_;
};

struct CodecCase {
    uint16_t codec;
    const char* name;
    bool audio;
};

// Joins the fixture with the codec parameter, so the parameterised test gets startRecorder, the
// working tree and the reset of the hooks.
class RecordCodecTest : public RecordThreadTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(RecordCodecTest, WritesTheCameraStreamUnchangedWithOrWithoutSound) {
    const CodecCase c = GetParam();
    auto recorder = startRecorder(QStringLiteral("Front door"), 2, 25, c.audio);
    const auto video = videoFrames(c.codec, 320, 240, 25, 3.0);
    const auto audio = audioFrames(3.0);
    feed(*recorder, video, audio);
    // Stopping before the queue is empty could cost frames, and the exact packet counts below
    // would then fail for the wrong reason.
    ASSERT_TRUE(waitDrained(*recorder));
    recorder->StopRecord(true);
    EXPECT_FALSE(recorder->IsRecording());

    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("Front door")));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(record::IsCompleteAvi(files[0]));
    const FileFacts facts = readFile(files[0]);
    ASSERT_TRUE(facts.opened);
    // Sound is fed in both variants; without SetHaveAudio(true) the file must still hold a video
    // stream alone.
    EXPECT_EQ(facts.streams, c.audio ? 2 : 1);
    EXPECT_EQ(facts.videoCodec, c.name);
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.height, 240);
    EXPECT_EQ(facts.videoPackets, static_cast<int64_t>(video.size()));
    EXPECT_NEAR(facts.duration, 3.0, 0.1);
    EXPECT_TRUE(facts.seekable);
    if (c.audio) {
        EXPECT_EQ(facts.audioCodec, "pcm_s16le");
        EXPECT_EQ(facts.audioRate, 8000);
        EXPECT_EQ(facts.audioChannels, 1);
        // A sound frame is 640 bytes: 320 samples of 16 bits, which is 40 ms at 8000 Hz mono.
        // Equal totals mean that no sound was lost or padded.
        EXPECT_EQ(facts.audioBytes, static_cast<int64_t>(audio.size() * 640));
    }
    // Progress follows every sound frame, written or (without a sound stream) dropped.
    std::lock_guard lock(signals_.mutex);
    EXPECT_GE(signals_.progress.size(), audio.size());
    // With 50 GiB reported free and no failing write there is nothing to announce, so even one
    // status is an error.
    EXPECT_TRUE(signals_.statuses.empty());
}

INSTANTIATE_TEST_SUITE_P(Codecs, RecordCodecTest,
                         ::testing::Values(CodecCase{78, "h264", true}, CodecCase{79, "mjpeg", true},
                                           CodecCase{80, "hevc", true}, CodecCase{78, "h264", false},
                                           CodecCase{79, "mjpeg", false}, CodecCase{80, "hevc", false}),
                         [](const auto& info) {
                             // Test names within a suite must be unique and each codec appears
                             // twice, so the sound setting is added, as in "h264WithSound" and
                             // "h264VideoOnly".
                             return std::string(info.param.name) +
                                    (info.param.audio ? "WithSound" : "VideoOnly");
                         });

TEST_F(RecordThreadTest, OpensNothingUntilAFrameOfAKnownCodecArrives) {
    auto recorder = startRecorder(QStringLiteral("cam"), 2, 25, false);
    FrameInfo unknown;
    // 77 is none of the three codec ids the other tests record (78, 79 and 80).
    unknown.codec_id = 77;
    unknown.flags = 1;
    const char bytes[64] = {};
    for (int i = 0; i < 10; ++i) {
        unknown.timestamp = static_cast<uint32_t>(i * 40);
        recorder->OnRecordFrameData(&unknown, bytes, sizeof bytes);
    }
    ASSERT_TRUE(waitDrained(*recorder));
    // The ten frames were taken off the queue, yet not even an empty file may come of them.
    EXPECT_TRUE(aviFiles(tree.videoFolder(QStringLiteral("cam"))).isEmpty());

    // The unknown frames had timestamps 0 to 360, so the real stream goes on at 400, on the same
    // clock. The recorder has to be still running and open its file now.
    const auto video = videoFrames(78, 320, 240, 25, 1.0, 400);
    feed(*recorder, video, {});
    ASSERT_TRUE(waitDrained(*recorder));
    recorder->StopRecord(true);
    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam")));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readFile(files[0]).videoPackets, static_cast<int64_t>(video.size()));
}

TEST_F(RecordThreadTest, ANewSizeOrRateStartsANewFileAnotherQualityChangeDoesNot) {
    struct Step {
        SMsgAVIoctrlSetVideoQualityReq quality;
        int width;
        int height;
        int filesAfter;
    };
    // filesAfter is a running total. The first step repeats the quality the recorder was started
    // with, so it opens the first file and no more; the second changes the bitrate and stays in
    // it; the last two add a file each.
    const Step steps[] = {
        {quality(2, 25, 512), 320, 240, 1},
        {quality(2, 25, 1024), 320, 240, 1}, // bitrate only
        {quality(3, 25, 1024), 640, 480, 2}, // resolution
        {quality(3, 20, 1024), 640, 480, 3}, // frame rate
    };
    auto recorder = startRecorder(QStringLiteral("cam"), 2, 25, false);
    uint32_t startMs = 0;
    for (const Step& step : steps) {
        recorder->SetVideoQuality(step.quality);
        const auto video = videoFrames(78, step.width, step.height, step.quality.fps, 1.0, startMs);
        // Each step lasts one second, so the timestamps run on across the steps, and a new file is
        // due to the quality change and not to a jump in time.
        startMs += 1000;
        feed(*recorder, video, {});
        ASSERT_TRUE(waitDrained(*recorder));
        // Let the writer finish the last frame before the next change.
        QThread::msleep(50);
        EXPECT_EQ(aviFiles(tree.videoFolder(QStringLiteral("cam"))).size(), step.filesAfter);
    }
    recorder->StopRecord(true);
    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam")));
    ASSERT_EQ(files.size(), 3);
    // Compared by position, so the list has to come in the order the files were opened. The first
    // file holds two steps at 320; the two of 640 differ in frame rate alone.
    const int expectedWidths[] = {320, 640, 640};
    for (int i = 0; i < 3; ++i) {
        const FileFacts facts = readFile(files[i]);
        EXPECT_EQ(facts.width, expectedWidths[i]) << files[i].toStdString();
        EXPECT_TRUE(record::IsCompleteAvi(files[i]));
    }
}

TEST_F(RecordThreadTest, SplitsAfterTheLimitAtAKeyFrameAndRestartsProgress) {
    // 60 KiB is little enough for four seconds of any of the three codecs to pass it, so at least
    // one split happens in each round.
    RecordThread::SetSplitBytesForTest(60 * 1024);
    // Motion JPEG has a key frame in every frame; H.264 and H.265 one a second, so a split must
    // wait for it.
    for (const uint16_t codec : {uint16_t{79}, uint16_t{78}, uint16_t{80}}) {
        SCOPED_TRACE("codec " + std::to_string(codec));
        {
            std::lock_guard lock(signals_.mutex);
            // The rounds share signals_. Reports left from the previous codec would add a false
            // restart at the border between two rounds.
            signals_.progress.clear();
        }
        const QString camera = QStringLiteral("cam%1").arg(codec);
        auto recorder = startRecorder(camera, 2, 25);
        const auto video = videoFrames(codec, 320, 240, 25, 4.0);
        const auto audio = audioFrames(4.0);
        feed(*recorder, video, audio);
        ASSERT_TRUE(waitDrained(*recorder));
        recorder->StopRecord(true);

        const QStringList files = aviFiles(tree.videoFolder(camera));
        ASSERT_GE(files.size(), 2);
        int64_t frames = 0;
        for (const QString& file : files) {
            EXPECT_TRUE(record::IsCompleteAvi(file));
            const FileFacts facts = readFile(file);
            // A file that began with a predicted frame could not be decoded from its start, since
            // the frames it refers to would be in the file before.
            EXPECT_TRUE(facts.startsWithKeyFrame) << qPrintable(file);
            frames += facts.videoPackets;
        }
        // Nothing is lost at a split.
        EXPECT_EQ(frames, static_cast<int64_t>(video.size()));
        std::lock_guard lock(signals_.mutex);
        int restarts = 0;
        for (std::size_t i = 1; i < signals_.progress.size(); ++i) {
            // Within one file the reported size does not shrink, so a drop between neighbours
            // marks a new file. Sizes 20, 50, 3, 30 give one restart, at the 3, and its time must
            // have begun again near zero.
            if (signals_.progress[i].second < signals_.progress[i - 1].second) {
                ++restarts;
                EXPECT_LT(signals_.progress[i].first, 200);
            }
        }
        // The first file is no restart: three files give two.
        EXPECT_EQ(restarts, files.size() - 1);
    }
}

TEST_F(RecordThreadTest, FreeSpaceDecidesWhetherAFileOpens) {
    struct Case {
        qint64 freeBytes;
        int status; // -1: none
        bool recording;
        int files;
    };
    // The four outcomes: 1100 MiB records but sends status 1, 1000 MiB refuses with status 2, a
    // failed query refuses without a status, and 5000 MiB records silently.
    const Case cases[] = {
        {1100 * kMiB, 1, true, 1},
        {1000 * kMiB, 2, false, 0},
        {-1, -1, false, 0}, // the query itself failed
        {5000 * kMiB, -1, true, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        record::SetFreeBytesForTest([free = c.freeBytes](const QString&) { return free; });
        const QString camera = QStringLiteral("cam%1").arg(n++);
        // Each case has its own collector, declared before the recorder so that it is destroyed
        // after it. startRecorder would connect the shared one and mix the cases.
        Signals seen;
        auto recorder = std::make_unique<RecordThread>(QStringLiteral("UID"));
        seen.connect(*recorder);
        recorder->SetFolderName(camera);
        recorder->SetHaveAudio(false);
        recorder->SetVideoQuality(quality(2, 25));
        recorder->StartRecord();
        feed(*recorder, videoFrames(79, 320, 240, 25, 0.5), {});
        ASSERT_TRUE(waitDrained(*recorder));
        // A drained queue says that the frame was taken, not that the writer is done with it. The
        // pause lets the refusal or the opened file show.
        QThread::msleep(50);
        EXPECT_EQ(recorder->IsRecording(), c.recording) << c.freeBytes;
        recorder->StopRecord(true);
        // Declared last, so the lock is released before the recorder is destroyed, and a signal
        // sent during that can still take the mutex.
        std::lock_guard lock(seen.mutex);
        // The whole list is compared, so a status sent twice for one stop fails as well as a wrong
        // one.
        EXPECT_EQ(seen.statuses, c.status < 0 ? std::vector<int>{} : std::vector<int>{c.status})
            << c.freeBytes;
        EXPECT_EQ(aviFiles(tree.videoFolder(camera)).size(), c.files) << c.freeBytes;
    }
}

TEST_F(RecordThreadTest, AFailedWriteStopsRecordingAndKeepsWhatWasWritten) {
    auto recorder = startRecorder(QStringLiteral("cam"), 2, 25);
    const auto video = videoFrames(79, 320, 240, 25, 3.0);
    // Set before the first frame is fed, so the limit falls inside the stream: 150 KiB get through
    // and the write after them fails.
    record::FileSink::FailWritesAfterBytesForTest(150 * 1024);
    feed(*recorder, video, audioFrames(3.0));
    // The recorder has to stop by itself, so the test polls for it and gives up after 400 rounds
    // of 10 ms, about 4 seconds.
    for (int i = 0; i < 400 && recorder->IsRecording(); ++i) {
        QThread::msleep(10);
    }
    EXPECT_FALSE(recorder->IsRecording());
    // Recording has already ended, but the call is still needed: with true it waits for the file
    // to be finished, and the file is read next.
    recorder->StopRecord(true);
    {
        std::lock_guard lock(signals_.mutex);
        EXPECT_EQ(signals_.statuses, std::vector<int>{0});
    }
    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam")));
    ASSERT_EQ(files.size(), 1);
    // The repair the recorder starts at once needs room only for the index, which the cut tail
    // gives back: what reached the disk is whole, its length known, without waiting for the next start.
    EXPECT_TRUE(record::IsCompleteAvi(files[0]));
    const FileFacts cut = readFile(files[0]);
    EXPECT_TRUE(cut.opened);
    EXPECT_GT(cut.videoPackets, 5);
    // The duration must match the frames that were kept, not the three seconds fed: 50 frames at
    // 25 a second have to give 2.0 s, within 0.1 s.
    EXPECT_NEAR(cut.videoPackets / 25.0, cut.duration, 0.1);
    record::FileSink::FailWritesAfterBytesForTest(-1);
    // Zero repaired files means the recorder's own repair left nothing to do. The write limit is
    // lifted first, so that it cannot be the reason for the zero.
    EXPECT_EQ(record::RepairInterruptedRecordings(tree.videoFolder(QStringLiteral("cam"))), 0);
}

TEST_F(RecordThreadTest, DestroyingARunningRecorderClosesItsFile) {
    auto recorder = startRecorder(QStringLiteral("cam"), 2, 25);
    feed(*recorder, videoFrames(78, 320, 240, 25, 2.0), audioFrames(2.0));
    ASSERT_TRUE(waitDrained(*recorder));
    // No StopRecord here: the destructor alone has to end the recording and finish the file before
    // it returns, because the folder is read on the next line.
    recorder.reset();
    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam")));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(record::IsCompleteAvi(files[0]));
}

TEST_F(RecordThreadTest, TheCameraNameStaysOneFolderInsideTheSaveDirectory) {
    const QString saveDir = tree.root() + QStringLiteral("/saved");
    // The directory is stored for "alice", the user startRecorder sets, so the recorders below
    // pick it up.
    tree.setSaveDir(QStringLiteral("alice"), saveDir);
    struct Case {
        QString cameraName;
        QString folder;
    };
    // Slashes, backslashes and control characters turn into underscores, and a name of dots alone
    // is replaced whole. Dots inside a longer name stay: "../../escape" loses its two slashes and
    // becomes ".._.._escape", a plain folder name. Letters of other scripts are kept.
    const Case cases[] = {
        {QStringLiteral("../../escape"), QStringLiteral(".._.._escape")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("bad\nname"), QStringLiteral("bad_name")},
        {QStringLiteral("Küche Кухня 厨房"), QStringLiteral("Küche Кухня 厨房")},
    };
    for (const Case& c : cases) {
        auto recorder = startRecorder(c.cameraName, 2, 25, false);
        feed(*recorder, videoFrames(79, 320, 240, 25, 0.3), {});
        ASSERT_TRUE(waitDrained(*recorder));
        recorder->StopRecord(true);
        EXPECT_EQ(aviFiles(saveDir + QStringLiteral("/video/") + c.folder).size(), 1)
            << c.folder.toStdString();
    }
    // Nothing was written beside the folders above.
    EXPECT_EQ(QDir(saveDir + QStringLiteral("/video"))
                  .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              5);
    // Two levels up from saved/video is the root of the tree, where an unchanged "../../escape"
    // would have ended up. The check after it shows that the default folder is not used once a
    // save directory is set.
    EXPECT_FALSE(QDir(tree.root() + QStringLiteral("/escape")).exists());
    EXPECT_FALSE(QDir(tree.root() + QStringLiteral("/temp/video")).exists());
}

// Recorders of a gated test: the gate opens before they go, whichever way the test ends.
struct GatedRecorders {
    // A reference, so the gate must be declared before this object and thus outlive it.
    FinishGate& gate;
    std::vector<std::unique_ptr<RecordThread>> list;
    ~GatedRecorders() {
        // Destroying a recorder waits for its file. With the gate still shut, a test that left
        // early through an ASSERT would hang here.
        gate.Open();
        list.clear();
    }
};

// A network drop stops every camera's recording at once: each stop returns while its file is
// still being finished, the files are finished side by side, and each recorder says when its
// file is complete.
TEST_F(RecordThreadTest, StopsWithoutWaitingAndAnnouncesEachCompleteFile) {
    constexpr int kCameras = 4;
    FinishGate gate;
    GatedRecorders recorders{gate, {}};
    std::vector<std::shared_ptr<std::atomic<int>>> finished;
    const auto video = videoFrames(78, 320, 240, 25, 1.0);
    const auto audio = audioFrames(1.0);
    for (int i = 0; i < kCameras; ++i) {
        recorders.list.push_back(startRecorder(QStringLiteral("cam%1").arg(i), 2, 25));
        // Counts the recorder's announcements from now on, so it is set up before the stop. The
        // count is atomic and shared because it goes up on another thread.
        finished.push_back(CountFinished(*recorders.list.back()));
        feed(*recorders.list.back(), video, audio);
    }
    // All queues are emptied before the first stop, so the stops follow one another closely and
    // the files reach the gate together.
    for (auto& recorder : recorders.list) {
        ASSERT_TRUE(waitDrained(*recorder));
    }
    for (auto& recorder : recorders.list) {
        recorder->StopRecord(false);
        EXPECT_FALSE(recorder->IsRecording());
    }
    // All of them are inside the finishing step together: no stop waited for its file.
    ASSERT_TRUE(gate.WaitHeld(kCameras));
    for (int i = 0; i < kCameras; ++i) {
        const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam%1").arg(i)));
        ASSERT_EQ(files.size(), 1);
        // The file is there but not finished, and its recorder must not have announced it yet.
        EXPECT_FALSE(record::IsCompleteAvi(files[0])) << "still being written";
        EXPECT_EQ(finished[i]->load(), 0);
    }

    gate.Open();
    for (int i = 0; i < kCameras; ++i) {
        // The file is checked straight after the announcement, without another wait, so a recorder
        // that announced it before it was complete would fail here.
        ASSERT_TRUE(WaitFor([&] { return finished[i]->load() == 1; })) << i;
        const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam%1").arg(i)));
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(record::IsCompleteAvi(files[0]));
        const FileFacts facts = readFile(files[0]);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.videoPackets, static_cast<int64_t>(video.size()));
        EXPECT_NEAR(facts.duration, 1.0, 0.1);
    }
}

// The schedule may start a camera again the second after it stopped: the start does not wait
// for the previous file, which is finished first; the new recording goes into a file of its own.
TEST_F(RecordThreadTest, AStartWhileTheLastFileIsFinishingRecordsIntoANewFile) {
    FinishGate gate;
    GatedRecorders recorders{gate, {}};
    recorders.list.push_back(startRecorder(QStringLiteral("cam"), 2, 25, false));
    RecordThread& recorder = *recorders.list.back();
    const auto finished = CountFinished(recorder);
    const auto first = videoFrames(79, 320, 240, 25, 1.0);
    feed(recorder, first, {});
    ASSERT_TRUE(waitDrained(recorder));
    recorder.StopRecord(false);
    ASSERT_TRUE(gate.WaitHeld(1));

    // The first file is held at the gate, so this start can return only if it does not wait for
    // it.
    recorder.StartRecord();
    EXPECT_TRUE(recorder.IsRecording());
    const auto second = videoFrames(79, 320, 240, 25, 0.5, 5000);
    // Fed while the gate is still shut: these frames have to wait in the queue until the first
    // file is done, and none may be lost or end up in it.
    feed(recorder, second, {});
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return finished->load() == 1; }));
    ASSERT_TRUE(waitDrained(recorder));
    recorder.StopRecord(true);
    // Read without waiting: a stop with true returns after the second file has been finished and
    // announced.
    EXPECT_EQ(finished->load(), 2);

    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam")));
    ASSERT_EQ(files.size(), 2);
    int64_t packets[2] = {};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(record::IsCompleteAvi(files[i])) << qPrintable(files[i]);
        packets[i] = readFile(files[i]).videoPackets;
    }
    // Names are times to the second; the order of the two on the disk is not the point.
    std::sort(std::begin(packets), std::end(packets));
    EXPECT_EQ(packets[0], static_cast<int64_t>(second.size()));
    EXPECT_EQ(packets[1], static_cast<int64_t>(first.size()));
}

// A start at once after the stop, before the writer has even seen the stop, still ends the first
// file and opens another (whose free space is checked again).
TEST_F(RecordThreadTest, AStartRightAfterAStopStillEndsTheFile) {
    auto recorder = startRecorder(QStringLiteral("cam"), 2, 25, false);
    const auto finished = CountFinished(*recorder);
    for (int round = 0; round < 3; ++round) {
        feed(*recorder, videoFrames(79, 320, 240, 25, 0.2, round * 1000), {});
        ASSERT_TRUE(waitDrained(*recorder));
        // Makes sure that the first round has a file open to be ended. Later rounds find the
        // earlier files and pass at once.
        ASSERT_TRUE(WaitFor([&] { return !aviFiles(tree.videoFolder(QStringLiteral("cam"))).isEmpty(); }));
        recorder->StopRecord(false);
        recorder->StartRecord();
        // Each stop must yield one finished file although a start followed directly; if the start
        // cancelled the stop, the count would stay behind.
        ASSERT_TRUE(WaitFor([&] { return finished->load() == round + 1; })) << round;
    }
    recorder->StopRecord(true);
    const QStringList files = aviFiles(tree.videoFolder(QStringLiteral("cam")));
    // The last start got no frames, so it opened no fourth file. The short rounds can fall within
    // one second, and their files still need different names.
    EXPECT_EQ(files.size(), 3);
    for (const QString& file : files) {
        EXPECT_TRUE(record::IsCompleteAvi(file)) << qPrintable(file);
    }
}

} // namespace
