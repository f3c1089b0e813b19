// The controller's recording and remote playback methods on a registered camera of the emulator,
// reached by the camera's own session thread over loopback: what the camera is asked, in which
// order, which files come out, and how a playback on the camera's card starts, pauses, resumes,
// ends and is torn down.

#include "FrameThread.h"
#include "IOSendThread.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "MediaTestSupport.h"
#include "RecordTestSupport.h"
#include "RecordThread.h"
#include "SessionThread.h"

#include "Emulator.h"
#include "TimeDay.h"
#include "record/FreeSpace.h"
#include "record/RecordingRepair.h"
#include "records/IoTypes.h"
#include "records/Playback.h"

#include "p2p/P2PConfig.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

using namespace std::chrono_literals;
using mediatest::FrameProbe;
using mediatest::waitUntil;

namespace {

std::filesystem::path g_root;
std::unique_ptr<camsim::Emulator> g_emulator;

const QString kCameraName = QStringLiteral("Front door");
const QString kUser = QStringLiteral("owner");

camsim::Camera& camera() {
    return g_emulator->camera(0);
}

// The commands of these types that the camera received, oldest first.
std::vector<uint32_t> received(std::initializer_list<uint32_t> types) {
    std::vector<uint32_t> out;
    for (uint32_t type : camera().recentCommands()) {
        if (std::find(types.begin(), types.end(), type) != types.end()) {
            out.push_back(type);
        }
    }
    return out;
}

// The listen threads run only with a sound output (scripts/test starts a private sound server).
bool soundOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

std::vector<uint32_t> lastOf(const std::vector<uint32_t>& commands, std::size_t count) {
    return {commands.end() - static_cast<std::ptrdiff_t>(std::min(count, commands.size())), commands.end()};
}

// What the session thread announces about remote playback, as the recordings browser takes it.
class PlaybackReplies {
public:
    explicit PlaybackReplies(SessionThread& session) {
        QObject::connect(
            &session, &SessionThread::PlaybackResp, &m_context,
            [this](const QString&, int command, int handle) {
                std::lock_guard lock(m_mutex);
                m_replies.emplace_back(command, handle);
            },
            Qt::DirectConnection);
    }
    std::vector<std::pair<int, int>> all() const {
        std::lock_guard lock(m_mutex);
        return m_replies;
    }
    // The handle of the latest reply with this command after the first `skip` replies.
    std::optional<int> handleOf(int command, std::size_t skip = 0) const {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = m_replies.size(); i > skip; --i) {
            if (m_replies[i - 1].first == command) {
                return m_replies[i - 1].second;
            }
        }
        return std::nullopt;
    }

private:
    QObject m_context;
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_replies;
};

class RecordController : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_root = std::filesystem::temp_directory_path() / ("record_controller_" + std::to_string(::getpid()));
        std::filesystem::remove_all(g_root);
        camsim::EmulatorOptions options;
        options.stateRoot = g_root.string();
        options.loopSeconds = 1;
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanPort = 0;
        config.keepaliveTimeoutMs = 2000;
        config.connectTimeoutMs = 1500;
        options.config = config;
        camsim::CameraOptions only;
        only.seedRecordings = 0;
        options.cameras = {only};
        std::string error;
        std::filesystem::create_directories(g_root);
        g_emulator = camsim::Emulator::start(options, &error);
        ASSERT_TRUE(g_emulator) << error;

        p2p::P2PConfig client = config;
        client.lanTargets = {{"127.0.0.1", g_emulator->host().lanProbePort()}};
        client.relayHosts = {{"127.0.0.1", 1}}; // nothing listens: the direct path only
        p2p::setClientConfigOverride(client);
        // The session library hands the relays of the deployment settings to the P2P layer itself;
        // without these it asked the default relay port, which is no test's own.
        setenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini", 1);
        setenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1", 1);

        const std::time_t now = std::time(nullptr);
        ASSERT_TRUE(camera().sdCard().add({camsim::localTimeDay(now - 7200), 60}));
        ASSERT_TRUE(camera().sdCard().add({camsim::localTimeDay(now - 3600), 60}));
        ASSERT_TRUE(camera().sdCard().add({camsim::localTimeDay(now - 1800), 1}));
    }
    static void TearDownTestSuite() {
        p2p::setClientConfigOverride(std::nullopt);
        g_emulator.reset();
        std::filesystem::remove_all(g_root);
    }

    void SetUp() override {
        mediatest::ensureApplication();
        // The temporary volume may be small; free space is tested on the recorder itself.
        record::SetFreeBytesForTest([](const QString&) { return qint64(1) << 40; });
        ASSERT_TRUE(waitUntil([] { return camera().online(); }));
        ASSERT_EQ(controller.Initialize(), 1);
        uid = QString::fromStdString(camera().uid());
        ASSERT_TRUE(controller.AddSession(uid, kCameraName, QString::fromStdString(camera().password())));
        ASSERT_TRUE(controller.Reconnect(uid));
        ASSERT_TRUE(waitUntil([&] { return controller.IsConnected(uid); }))
            << "the camera did not come online";
    }
    void TearDown() override {
        EXPECT_EQ(controller.DeInitialize(), 0);
        record::SetFreeBytesForTest(nullptr);
    }

    // Asks the camera for its video quality, as the live view does, and waits for the answer.
    void fetchQuality() {
        ASSERT_TRUE(controller.PostIOCtrl(uid, IoGetVideoQualityReq, nullptr, 0));
        ASSERT_TRUE(waitUntil([&] {
            const SMsgAVIoctrlSetVideoQualityReq* quality = controller.GetVideoQuality(uid);
            return quality && quality->resolution != 0;
        })) << "no video quality reply";
    }

    // Waits until the recorder has written this much video time into its current file.
    bool recordedFor(RecordThread& recorder, int milliseconds) {
        // Shared with the slot: the recorder keeps running and may be inside an emission when
        // the context goes, so the slot must never write into this function's finished frame.
        auto reached = std::make_shared<std::atomic<int>>(0);
        QObject context;
        QObject::connect(
            &recorder, &RecordThread::ChangedTimeAndSize, &context,
            [reached](const QString&, int time, int) { *reached = time; }, Qt::DirectConnection);
        return waitUntil([&] { return *reached >= milliseconds; });
    }

    // Runs a stop that returns before the recorder's file is finished, and waits for the
    // recorder to announce the file complete.
    bool stopAndWaitFinished(RecordThread& recorder, const std::function<bool()>& stop) {
        const auto finished = recordtest::CountFinished(recorder);
        return stop() && recordtest::WaitFor([&] { return finished->load() > 0; });
    }

    STimeDay recordingAt(int secondsAgoRank) const {
        // The card's recordings, oldest first: 0 and 1 are a minute long, 2 lasts one second.
        const std::time_t now = std::time(nullptr);
        const auto all =
            camera().sdCard().between(camsim::localTimeDay(now - 86400), camsim::localTimeDay(now));
        return all.at(static_cast<std::size_t>(secondsAgoRank)).start;
    }

    recordtest::WorkingTree tree;
    Linkvane controller;
    QString uid;
};

TEST_F(RecordController, RecordingNeedsPlayingVideoAndAKnownResolution) {
    RecordThread* recorder = controller.GetRecord(uid);
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(controller.StartRecord(kUser, uid)) << "video does not play";

    ASSERT_TRUE(controller.StartRecvFrame(uid));
    EXPECT_FALSE(controller.StartRecord(kUser, uid)) << "no video quality known yet (resolution index 0)";
    SMsgAVIoctrlSetVideoQualityReq unset{};
    unset.fps = 25;
    ASSERT_TRUE(controller.SetVideoQuality(uid, &unset));
    EXPECT_FALSE(controller.StartRecord(kUser, uid)) << "resolution index 0";
    EXPECT_FALSE(controller.IsLocalRecord(uid));
    EXPECT_TRUE(recordtest::aviFiles(tree.videoFolder(kCameraName)).isEmpty());

    fetchQuality();
    ASSERT_TRUE(controller.StartRecord(kUser, uid));
    EXPECT_TRUE(controller.IsLocalRecord(uid));
    if (soundOutput()) {
        EXPECT_TRUE(controller.IsListenning(uid));
    }
    EXPECT_TRUE(controller.IsOnlyRecvAudio(uid)) << "listening started for the recording stays hidden";
    ASSERT_TRUE(recordedFor(*recorder, 1500));

    // Leaving the live view keeps the stream the recording needs.
    ASSERT_TRUE(controller.StopRecvFrame(uid));
    EXPECT_TRUE(controller.IsPlaying(uid));
    EXPECT_TRUE(controller.IsOnlyRecvFrame(uid));

    ASSERT_TRUE(stopAndWaitFinished(*recorder, [&] { return controller.StopRecord(uid); }));
    EXPECT_FALSE(controller.IsLocalRecord(uid));
    const QStringList files = recordtest::aviFiles(tree.videoFolder(kCameraName));
    ASSERT_EQ(files.size(), 1);
    const recordtest::FileFacts facts = recordtest::readFile(files.front());
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.width, 1280);
    EXPECT_EQ(facts.height, 720);
    EXPECT_GE(facts.videoPackets, 30);
    EXPECT_GE(facts.duration, 1.0);
}

TEST_F(RecordController, ScheduleRecordingAsksForTheQualityFirstThenStartsWhatItNeeds) {
    RecordThread* recorder = controller.GetScheduleRecord(uid);
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(controller.StartScheduleRecord(kUser, uid));
    EXPECT_FALSE(controller.IsScheduleRecord(uid));
    ASSERT_TRUE(waitUntil([&] {
        const SMsgAVIoctrlSetVideoQualityReq* quality = controller.GetVideoQuality(uid);
        return quality && quality->resolution != 0;
    })) << "the schedule's first try did not ask for the video quality";

    ASSERT_TRUE(controller.StartScheduleRecord(kUser, uid));
    EXPECT_TRUE(controller.IsScheduleRecord(uid));
    EXPECT_TRUE(controller.IsOnlyRecvFrame(uid));
    EXPECT_TRUE(controller.IsOnlyRecvAudio(uid));
    const std::initializer_list<uint32_t> media{IoGetVideoQualityReq, IoAudioStart, IoVideoPrepare,
                                                IoVideoStart,         IoVideoStop,  IoAudioStop};
    ASSERT_TRUE(waitUntil([&] { return lastOf(received(media), 1) == std::vector<uint32_t>{IoVideoStart}; }));
    EXPECT_EQ(lastOf(received(media), 4),
              (std::vector<uint32_t>{IoGetVideoQualityReq, IoAudioStart, IoVideoPrepare, IoVideoStart}));
    ASSERT_TRUE(recordedFor(*recorder, 1000));

    // The streams that ran only for the recording end with it.
    ASSERT_TRUE(stopAndWaitFinished(*recorder, [&] { return controller.StopScheduleRecord(uid); }));
    EXPECT_FALSE(controller.IsScheduleRecord(uid));
    EXPECT_FALSE(controller.IsPlaying(uid));
    EXPECT_FALSE(controller.IsListenning(uid));
    ASSERT_TRUE(waitUntil([&] {
        const auto last = lastOf(received(media), 2);
        return std::is_permutation(last.begin(), last.end(),
                                   std::vector<uint32_t>{IoVideoStop, IoAudioStop}.begin());
    })) << "the camera was not told to stop the streams";
    const QStringList files = recordtest::aviFiles(tree.videoFolder(kCameraName));
    ASSERT_EQ(files.size(), 1);
    EXPECT_GE(recordtest::readFile(files.front()).videoPackets, 20);
}

TEST_F(RecordController, NewSizeOrRateFromTheLiveViewStartsANewFileOtherQualityChangesDoNot) {
    ASSERT_TRUE(controller.StartRecvFrame(uid));
    fetchQuality();
    RecordThread* recorder = controller.GetRecord(uid);
    ASSERT_TRUE(controller.StartRecord(kUser, uid));
    ASSERT_TRUE(recordedFor(*recorder, 500));
    const QString folder = tree.videoFolder(kCameraName);

    struct Case {
        const char* change;
        void (*apply)(SMsgAVIoctrlSetVideoQualityReq&);
        qsizetype files;
    };
    const Case cases[] = {
        {"bitrate", [](SMsgAVIoctrlSetVideoQualityReq& q) { q.bitrate = int16_t(q.bitrate / 2 + 1); }, 1},
        {"quantiser and method",
         [](SMsgAVIoctrlSetVideoQualityReq& q) {
             ++q.quant;
             ++q.hmethod;
         },
         1},
        {"frame rate", [](SMsgAVIoctrlSetVideoQualityReq& q) { q.fps = uint8_t(q.fps - 5); }, 2},
        {"resolution", [](SMsgAVIoctrlSetVideoQualityReq& q) { q.resolution = 3; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SMsgAVIoctrlSetVideoQualityReq quality = *controller.GetVideoQuality(uid);
        c.apply(quality);
        ASSERT_TRUE(controller.SetVideoQuality(uid, &quality));
        ASSERT_TRUE(waitUntil([&] { return recordtest::aviFiles(folder).size() >= c.files; }));
        ASSERT_TRUE(recordedFor(*recorder, 500));
        EXPECT_EQ(recordtest::aviFiles(folder).size(), c.files);
    }
    ASSERT_TRUE(stopAndWaitFinished(*recorder, [&] { return controller.StopRecord(uid); }));
    const QStringList files = recordtest::aviFiles(folder);
    ASSERT_EQ(files.size(), 3);
    for (const QString& file : files) {
        EXPECT_GT(recordtest::readFile(file).videoPackets, 0) << qPrintable(file);
    }
    // The schedule recorder is not the live view's and keeps what it was given.
    EXPECT_FALSE(controller.IsScheduleRecord(uid));
}

// Stopping a camera ends its recordings before its streams: otherwise the streams would only be
// hidden and keep running for the recorder.
TEST_F(RecordController, StopSessionEndsTheRecordingsAndTheirStreams) {
    ASSERT_TRUE(controller.StartRecvFrame(uid));
    fetchQuality();
    ASSERT_TRUE(controller.StartRecord(kUser, uid));
    ASSERT_TRUE(controller.StartScheduleRecord(kUser, uid));
    ASSERT_TRUE(recordedFor(*controller.GetRecord(uid), 500));
    ASSERT_TRUE(recordedFor(*controller.GetScheduleRecord(uid), 500));
    const auto manualFinished = recordtest::CountFinished(*controller.GetRecord(uid));
    const auto scheduleFinished = recordtest::CountFinished(*controller.GetScheduleRecord(uid));

    {
        // The stop returns while both files are still being finished, on the recorders' threads.
        recordtest::FinishGate gate;
        ASSERT_TRUE(controller.StopSession(uid));
        EXPECT_FALSE(controller.IsLocalRecord(uid));
        EXPECT_FALSE(controller.IsScheduleRecord(uid));
        EXPECT_FALSE(controller.IsPlaying(uid));
        EXPECT_FALSE(controller.IsListenning(uid));
        EXPECT_EQ(controller.GetIOSend(uid)->Channel(), -1);
        EXPECT_TRUE(gate.WaitHeld(2));
        EXPECT_EQ(*manualFinished + *scheduleFinished, 0);
    }
    ASSERT_TRUE(recordtest::WaitFor([&] { return *manualFinished == 1 && *scheduleFinished == 1; }));
    // Both recorders' files are closed: their index gives the duration.
    const QStringList files = recordtest::aviFiles(tree.videoFolder(kCameraName));
    EXPECT_EQ(files.size(), 2);
    for (const QString& file : files) {
        EXPECT_GT(recordtest::readFile(file).duration, 0) << qPrintable(file);
    }
}

// Deleting a camera (as quitting does for every camera) leaves complete files: the recording
// that still runs and the one that was stopped just before and may still be being finished.
TEST_F(RecordController, DeletingARecordingCameraLeavesCompleteFiles) {
    ASSERT_TRUE(controller.StartRecvFrame(uid));
    fetchQuality();
    ASSERT_TRUE(controller.StartRecord(kUser, uid));
    ASSERT_TRUE(controller.StartScheduleRecord(kUser, uid));
    ASSERT_TRUE(recordedFor(*controller.GetRecord(uid), 1000));
    ASSERT_TRUE(recordedFor(*controller.GetScheduleRecord(uid), 1000));
    ASSERT_TRUE(controller.StopRecord(uid));
    ASSERT_TRUE(controller.DelSession(uid));
    EXPECT_EQ(controller.GetRecord(uid), nullptr);
    EXPECT_EQ(controller.GetScheduleRecord(uid), nullptr);
    const QStringList files = recordtest::aviFiles(tree.videoFolder(kCameraName));
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) {
        EXPECT_TRUE(record::IsCompleteAvi(file)) << qPrintable(file);
        // The index, written at the close, gives the duration.
        EXPECT_GE(recordtest::readFile(file).duration, 0.9) << qPrintable(file);
    }
}

// ---- Remote playback of the camera's card ----

TEST_F(RecordController, RemotePlaybackStartsPausesResumesSwitchesAndStops) {
    const QString key = uid + QStringLiteral("_PLAYBACK");
    SessionThread* session = controller.GetSession(uid);
    ASSERT_NE(session, nullptr);
    PlaybackReplies replies(*session);
    const STimeDay first = recordingAt(0);

    ASSERT_TRUE(controller.StartPlayback(uid, first));
    ASSERT_TRUE(waitUntil([&] { return replies.handleOf(records::kPlaybackStart).has_value(); }));
    const int handle = *replies.handleOf(records::kPlaybackStart);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(session->PlaybackChannel(), handle);
    FrameThread* frame = controller.GetFrame(key);
    ListenThread* listen = controller.GetListen(key);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(listen, nullptr);
    FrameProbe pictures(*frame);
    ASSERT_TRUE(controller.RecvPlayback(key, handle));
    ASSERT_TRUE(waitUntil([&] { return pictures.pictureCount() >= 5; })) << "no pictures of the recording";

    // Paused, the threads keep running and receive nothing.
    ASSERT_TRUE(controller.PausePlayback(uid, first));
    mediatest::pumpFor(400ms);
    const std::size_t paused = pictures.pictureCount();
    mediatest::pumpFor(500ms);
    EXPECT_EQ(pictures.pictureCount(), paused);
    EXPECT_TRUE(frame->IsRecving());
    if (soundOutput()) {
        EXPECT_TRUE(listen->IsRecving());
    }

    // A start with the same time resumes on the open channel; one with another time plays that
    // recording on it too. The browser hands each answer's handle on, as after the first start.
    for (const STimeDay& time : {first, recordingAt(1)}) {
        const std::size_t before = replies.all().size();
        const std::size_t shown = pictures.pictureCount();
        ASSERT_TRUE(controller.StartPlayback(uid, time));
        ASSERT_TRUE(waitUntil([&] { return replies.handleOf(records::kPlaybackStart, before).has_value(); }));
        EXPECT_EQ(*replies.handleOf(records::kPlaybackStart, before), handle)
            << "a second channel was opened";
        EXPECT_EQ(session->PlaybackChannel(), handle);
        ASSERT_TRUE(controller.RecvPlayback(key, handle));
        ASSERT_TRUE(waitUntil([&] { return pictures.pictureCount() >= shown + 5; }));
    }

    ASSERT_TRUE(controller.StopPlayback(uid, first));
    EXPECT_FALSE(frame->IsRecving());
    EXPECT_FALSE(listen->IsRecving());
    EXPECT_EQ(session->PlaybackChannel(), -1);

    // The next playback reuses the key's threads.
    const std::size_t before = replies.all().size();
    const std::size_t shown = pictures.pictureCount();
    ASSERT_TRUE(controller.StartPlayback(uid, first));
    ASSERT_TRUE(waitUntil([&] { return replies.handleOf(records::kPlaybackStart, before).has_value(); }));
    const int again = *replies.handleOf(records::kPlaybackStart, before);
    ASSERT_GE(again, 0);
    ASSERT_TRUE(controller.RecvPlayback(key, again));
    EXPECT_EQ(controller.GetFrame(key), frame);
    EXPECT_EQ(controller.GetListen(key), listen);
    ASSERT_TRUE(waitUntil([&] { return pictures.pictureCount() >= shown + 5; }));
    ASSERT_TRUE(controller.StopPlayback(uid, first));
}

TEST_F(RecordController, RemotePlaybackEndOfRecordingThenStop) {
    const QString key = uid + QStringLiteral("_PLAYBACK");
    SessionThread* session = controller.GetSession(uid);
    PlaybackReplies replies(*session);
    const STimeDay shortOne = recordingAt(2);
    ASSERT_TRUE(controller.StartPlayback(uid, shortOne));
    ASSERT_TRUE(waitUntil([&] { return replies.handleOf(records::kPlaybackStart).has_value(); }));
    FrameProbe pictures(*controller.GetFrame(key));
    ASSERT_TRUE(controller.RecvPlayback(key, *replies.handleOf(records::kPlaybackStart)));
    ASSERT_TRUE(waitUntil([&] { return replies.handleOf(records::kPlaybackEnd).has_value(); }))
        << "the camera did not report the recording's end";
    EXPECT_GT(pictures.pictureCount(), 0u);

    ASSERT_TRUE(controller.StopPlayback(uid, shortOne));
    EXPECT_FALSE(controller.GetFrame(key)->IsRecving());
    EXPECT_FALSE(controller.GetListen(key)->IsRecving());
    EXPECT_EQ(session->PlaybackChannel(), -1);
}

TEST_F(RecordController, StopPlaybackWithoutAnyPlaybackMakesIdleThreadsAndSucceeds) {
    const QString key = uid + QStringLiteral("_PLAYBACK");
    const STimeDay time = recordingAt(0);
    EXPECT_TRUE(controller.StopPlayback(uid, time));
    ASSERT_NE(controller.GetFrame(key), nullptr);
    EXPECT_FALSE(controller.GetFrame(key)->IsRecving());
    EXPECT_EQ(controller.GetSession(uid)->PlaybackChannel(), -1);
    // A second stop finds the same idle threads.
    FrameThread* frame = controller.GetFrame(key);
    EXPECT_TRUE(controller.StopPlayback(uid, time));
    EXPECT_EQ(controller.GetFrame(key), frame);
    // The camera's command path is needed for the request itself.
    EXPECT_FALSE(controller.StopPlayback(QStringLiteral("NOSUCHCAMERA"), time));
}

} // namespace
