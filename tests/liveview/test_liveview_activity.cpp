// The live view's activity controller against an emulated camera on loopback, through the real
// session library and no widget: what each start needs, what a stop leaves, listening and talking
// excluding each other, recording on the camera's card, what runs again after the camera was lost,
// and closing a camera.

#include "CameraActivityController.h"
#include "GuiTestSupport.h"
#include "Linkvane.h"
#include "SessionThread.h"
#include "records/IoTypes.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using liveview::ActivityResult;
using liveview::CameraActivityController;

namespace {

// Drives one CameraActivityController against a single emulated camera and compares what it
// returns, the flags it keeps for the camera, and what the session library says is really running.
// Where the camera itself has to take part, the commands it received are counted too. Each test
// begins with a connected session whose video quality is cached, and a local recording also needs
// StartPlaying first. The fixture stops the camera's activity again after the test, however the
// test ended.
constexpr int kWaitMs = 10000;

class Activity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        // The session has to be known before it can be told to reconnect. The connection may come
        // up later, so the wait below keeps the event loop running until it does.
        ASSERT_TRUE(Session().AddSession(cameras.Uid(0), cameras.Name(0), cameras.Password(0)));
        ASSERT_TRUE(Session().Reconnect(cameras.Uid(0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsConnected(cameras.Uid(0)); }, kWaitMs));
        // A recorder starts once the camera's video quality is known, as the window asks on open.
        ASSERT_TRUE(Session().PostIOCtrl(uid.text(), static_cast<int>(IoGetVideoQualityReq), nullptr, 0));
        // The answer to the request lands in the session's cache, so it is polled for. The record
        // is copied out before it is read, and a resolution of 0 counts as not known yet.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            SMsgAVIoctrlSetVideoQualityReq quality{};
            const auto* cached = Session().GetVideoQuality(uid.text());
            return cached && Session().CopyCache(uid.text(), cached, &quality) && quality.resolution != 0;
        }, kWaitMs));
        // Hooked up last, so a test starts with a count of 0 and sees only its own changes.
        activity.SetPlayingChanged([this] { ++playingChanges; });
    }

    // GoogleTest calls this after a failed ASSERT as well, so a test that breaks off halfway still
    // has its streams and recorder stopped before the members are destroyed.
    void TearDown() override { activity.StopAll(uid); }

    Linkvane& Session() { return program.Session(); }
    // Counts the commands of one type that the camera lists as received. They travel over a
    // connection, so a test waits for the number to change instead of reading it once, and takes a
    // count beforehand where older commands may be included.
    std::size_t Count(std::uint32_t type) {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }
    static bool HasSoundOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

    // The order of these members matters: uid reads from cameras and activity points into
    // program's session. Destruction runs the other way, so the controller goes before the
    // session, and the session before the camera.
    guitest::EmulatedCameras cameras{1};
    guitest::ProgramUnderTest program;
    CameraUid uid{cameras.Uid(0)};
    CameraActivityController activity{&program.Session(), [] { return QStringLiteral("activity-test"); }};
    int playingChanges = 0;
};

TEST_F(Activity, RecordingNeedsPicturesAndAStopLeavesNothingRunning) {
    // Without pictures the recorder is refused with its own result, and the session must not have
    // started one behind it.
    EXPECT_EQ(activity.StartLocalRecording(uid), ActivityResult::NotPlaying);
    EXPECT_FALSE(Session().IsLocalRecord(uid.text()));

    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    EXPECT_TRUE(activity.State(uid).playing);
    EXPECT_TRUE(Session().IsPlaying(uid.text()));
    ASSERT_EQ(activity.StartLocalRecording(uid), ActivityResult::Done);
    EXPECT_TRUE(activity.State(uid).localRecording);
    EXPECT_TRUE(Session().IsLocalRecord(uid.text()));

    EXPECT_EQ(activity.StopRecording(uid), ActivityResult::Done);
    EXPECT_FALSE(activity.State(uid).IsRecording());
    EXPECT_FALSE(Session().IsLocalRecord(uid.text()));
    // The recorder's hidden sound receiver goes with it: nobody listens.
    EXPECT_FALSE(Session().IsListenning(uid.text()));
    EXPECT_TRUE(activity.State(uid).playing) << "the pictures go on";

    EXPECT_EQ(activity.StopPlaying(uid), ActivityResult::Done);
    EXPECT_FALSE(Session().IsPlaying(uid.text()));
    // One change for the start and one for the stop of playing; starting and stopping the recorder
    // in between adds none.
    EXPECT_EQ(playingChanges, 2);
}

TEST_F(Activity, ACameraWithoutASessionStartsNothingAndReadsAsOff) {
    const struct {
        const char* what;
        // Holds pointers to member functions, which std::function calls with the controller as
        // first argument and the camera as second. One loop can so run the same checks on each
        // start.
        std::function<ActivityResult(CameraActivityController&, const CameraUid&)> start;
    } starts[] = {
        {"play", &CameraActivityController::StartPlaying},
        {"record on the card", &CameraActivityController::StartCardRecording},
        {"listen", &CameraActivityController::StartListening},
        {"talk", &CameraActivityController::StartTalking},
    };
    // An unknown camera and an empty uid must be treated alike: refused, and read as off
    // afterwards.
    for (const CameraUid& missing : {CameraUid(QStringLiteral("NO-SUCH-CAMERA")), CameraUid()}) {
        for (const auto& start : starts) {
            SCOPED_TRACE(std::string(start.what) + " on '" + missing.text().toStdString() + "'");
            EXPECT_EQ(start.start(activity, missing), ActivityResult::NotConnected);
            const liveview::CameraViewState state = activity.State(missing);
            EXPECT_FALSE(state.playing || state.IsRecording() || state.listening || state.talking);
        }
        EXPECT_EQ(activity.StopRecording(missing), ActivityResult::NotConnected);
    }
    EXPECT_EQ(playingChanges, 0);
}

TEST_F(Activity, ListeningAndTalkingExcludeEachOther) {
    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    // Without an output device the refusal is still checked, then GTEST_SKIP marks the test as
    // skipped, so that nobody takes the exclusion as tested.
    if (!HasSoundOutput()) {
        EXPECT_EQ(activity.StartListening(uid), ActivityResult::NoSoundDevice);
        EXPECT_FALSE(activity.State(uid).listening);
        EXPECT_FALSE(Session().IsListenning(uid.text()));
        GTEST_SKIP() << "no sound output device (no sound server): the exclusion is not reached";
    }
    ASSERT_EQ(activity.StartListening(uid), ActivityResult::Done);
    EXPECT_TRUE(activity.State(uid).listening);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(IoAudioStart) >= 1; }, kWaitMs));

    // Nothing here stops listening by hand: starting to talk must end it, in the flags and in the
    // session. The start of listening further down does the same to talking.
    ASSERT_EQ(activity.StartTalking(uid), ActivityResult::Done);
    EXPECT_TRUE(activity.State(uid).talking);
    EXPECT_FALSE(activity.State(uid).listening);
    EXPECT_FALSE(Session().IsListenning(uid.text()));

    // Taken before switching back, so that only a stop sent by the switch can satisfy the wait
    // below.
    const std::size_t speakerStops = Count(IoSpeakerStop);
    ASSERT_EQ(activity.StartListening(uid), ActivityResult::Done);
    EXPECT_FALSE(activity.State(uid).talking);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(IoSpeakerStop) > speakerStops; }, kWaitMs));

    // A listener that lost its device afterwards ends; another result changes nothing.
    EXPECT_FALSE(activity.ListenResult(uid, 0));
    EXPECT_TRUE(activity.State(uid).listening);
    EXPECT_TRUE(activity.ListenResult(uid, liveview::kNoSoundDeviceResult));
    EXPECT_FALSE(activity.State(uid).listening);
    EXPECT_FALSE(Session().IsListenning(uid.text()));
    EXPECT_FALSE(activity.ListenResult(uid, liveview::kNoSoundDeviceResult)) << "ended once only";
}

TEST_F(Activity, ACardRecordingIsTheCamerasAndStopsThereWithoutTouchingTheLocalOne) {
    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    activity.NoteCardCapable(uid, true);
    ASSERT_EQ(activity.StartCardRecording(uid), ActivityResult::Done);
    EXPECT_TRUE(activity.State(uid).cardRecording);
    EXPECT_TRUE(activity.State(uid).IsRecording());
    EXPECT_FALSE(Session().IsLocalRecord(uid.text()));
    // The same request type goes out for starting and for stopping, so the start shows as a count
    // of 1 and the stop, further down, as 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(IoCardRecordReq) == 1; }, kWaitMs));

    EXPECT_EQ(activity.StopRecording(uid), ActivityResult::Done);
    EXPECT_FALSE(activity.State(uid).IsRecording());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(IoCardRecordReq) == 2; }, kWaitMs));
    EXPECT_TRUE(activity.State(uid).cardCapable) << "what the camera reported stays";
}

TEST_F(Activity, AFullDiskEndsTheLocalRecordingAndALowWarningDoesNot) {
    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    ASSERT_EQ(activity.StartLocalRecording(uid), ActivityResult::Done);
    // SpaceInsufficient is only the warning and the recorder goes on; SpaceLowStopped is the
    // status that ends it.
    activity.RecordStatusChanged(uid, liveview::RecordDiskStatus::SpaceInsufficient);
    EXPECT_TRUE(activity.State(uid).localRecording);
    activity.RecordStatusChanged(uid, liveview::RecordDiskStatus::SpaceLowStopped);
    EXPECT_FALSE(activity.State(uid).localRecording);
}

TEST_F(Activity, ALostCameraRecordsAgainOnceItIsBack) {
    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    ASSERT_EQ(activity.StartLocalRecording(uid), ActivityResult::Done);
    // What the window does as the camera goes and comes back.
    bool lost = false;
    bool back = false;
    // Declared after the flags the lambda writes, so it is destroyed first and its connection ends
    // while they still exist.
    QObject listener;
    QObject::connect(Session().GetSession(uid.text()), &SessionThread::StatusChanged, &listener,
                     [&](QString, int status) {
                         if (status == SessionThread::Status_Offline) {
                             lost = true;
                             activity.StopPlaying(uid);
                             Session().StopSession(uid.text());
                         } else if (status == SessionThread::Status_Online && lost) {
                             // Set only after a loss, so an Online status that was already on its
                             // way does not pass for the return.
                             back = true;
                         }
                     });
    const std::size_t videoStarts = Count(IoVideoStart);

    cameras.Camera(0).dropSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return back; }, 3 * kWaitMs));
    EXPECT_FALSE(Session().IsLocalRecord(uid.text())) << "the loss ended the recorder";
    EXPECT_TRUE(activity.State(uid).localRecording) << "the flags survive the loss";

    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    // Playing has to run again first, since a recording needs pictures. The kept localRecording
    // flag then tells the controller what to restart, and the state it returns must agree with the
    // one it stores.
    const liveview::CameraViewState after = activity.ResumeAfterReconnect(uid);
    EXPECT_TRUE(after.localRecording);
    EXPECT_EQ(activity.State(uid).localRecording, after.localRecording);
    EXPECT_TRUE(Session().IsLocalRecord(uid.text()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(IoVideoStart) > videoStarts; }, kWaitMs));
}

TEST_F(Activity, ClosingACameraStopsAllItRunsAndKeepsWhatItReported) {
    ASSERT_EQ(activity.StartPlaying(uid), ActivityResult::Done);
    ASSERT_EQ(activity.StartLocalRecording(uid), ActivityResult::Done);
    // Sets a flag that describes the camera and not an activity, to show below that StopAll leaves
    // it alone.
    activity.NoteDisplayKnown(uid);
    const int changes = playingChanges;

    activity.StopAll(uid);
    const liveview::CameraViewState state = activity.State(uid);
    EXPECT_FALSE(state.playing || state.IsRecording() || state.listening || state.talking);
    EXPECT_TRUE(state.displayKnown);
    EXPECT_FALSE(Session().IsPlaying(uid.text()));
    EXPECT_FALSE(Session().IsLocalRecord(uid.text()));
    EXPECT_FALSE(Session().IsListenning(uid.text())) << "nor the recorder's hidden sound receiver";
    EXPECT_TRUE(Session().IsConnected(uid.text())) << "the session stays";
    // Only the end of playing is announced: one more change, although a recorder was stopped as
    // well.
    EXPECT_EQ(playingChanges, changes + 1);

    // Unlike StopAll this drops the whole entry, and displayKnown with it.
    activity.Forget(uid);
    EXPECT_FALSE(activity.Registry()->Contains(uid));
}

} // namespace
