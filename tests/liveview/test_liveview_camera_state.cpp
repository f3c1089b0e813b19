// The per-camera state that all tiles of a camera share: what one camera does never shows on
// another, a stop keeps what the camera told about itself, and closing forgets it all; and what
// starts again when a lost camera is back.

#include "CameraViewState.h"
#include "ResumeActivity.h"

#include <gtest/gtest.h>

#include <string>

using namespace liveview;

namespace {

// Tests the state registry and the resume rule as plain data, without a camera, a session or an
// event loop. In the registry State makes an entry on demand while Find only reads, ClearActivity
// turns off what a camera is doing, and Forget removes the entry. ResumeActivity gets the state
// from before a loss and three starters, and returns the state that holds afterwards; here the
// starters are lambdas that note their call and answer as the case demands.
const CameraUid kA(QStringLiteral("CAM-A"));
const CameraUid kB(QStringLiteral("CAM-B"));

TEST(CameraStateRegistry, EachCameraHasItsOwnEntryAndAnUnknownOneReadsAsOff) {
    CameraStateRegistry registry;
    EXPECT_FALSE(registry.Find(kA).IsRecording());
    EXPECT_FALSE(registry.Contains(kA)) << "reading must not make an entry";

    registry.State(kA).localRecording = true;
    registry.State(kA).talking = true;
    registry.State(kB).listening = true;
    EXPECT_TRUE(registry.Find(kA).IsRecording());
    EXPECT_TRUE(registry.Find(kA).talking);
    EXPECT_FALSE(registry.Find(kA).listening);
    EXPECT_FALSE(registry.Find(kB).IsRecording());
    EXPECT_TRUE(registry.Find(kB).listening);
    EXPECT_EQ(registry.Size(), 2);
}

TEST(CameraStateRegistry, StoppingClearsActivityButKeepsWhatTheCameraReported) {
    CameraStateRegistry registry;
    CameraViewState& a = registry.State(kA);
    // Seven flags go on, so the checks below can tell the five that must be cleared from the two
    // that must stay.
    a = {true, true, true, true, true, true, true};
    registry.State(kB).cardRecording = true;

    registry.ClearActivity(kA);
    const CameraViewState after = registry.Find(kA);
    EXPECT_FALSE(after.localRecording || after.cardRecording || after.listening || after.talking || after.playing);
    EXPECT_TRUE(after.cardCapable);
    EXPECT_TRUE(after.displayKnown);
    EXPECT_TRUE(registry.Find(kB).cardRecording) << "another camera is left alone";

    // Clearing a camera that has no entry must not create one.
    registry.ClearActivity(CameraUid(QStringLiteral("CAM-NONE")));
    EXPECT_FALSE(registry.Contains(CameraUid(QStringLiteral("CAM-NONE"))));

    registry.Forget(kA);
    EXPECT_FALSE(registry.Contains(kA));
    EXPECT_FALSE(registry.Find(kA).cardCapable);
    EXPECT_EQ(registry.Size(), 1);
}

} // namespace

namespace {

// One row of the table: the state before the loss, what each starter will answer, and what must
// come out. expectedCalls holds one letter per starter called, in order: R for recording, L for
// listening, T for talking.
struct ResumeCase {
    const char* what;
    CameraViewState before;
    bool recordStarts, listenStarts, talkStarts;
    const char* expectedCalls;
    CameraViewState after;
};

// Flags left out at the end of a row are false. In the third row recording and listening ran, but
// the recorder answers false: the calls are still RL, localRecording goes off, and listening stays
// on.
TEST(ResumeActivity, RestartsOnlyWhatRanAndTurnsOffWhatCannotStart) {
    // {local, card, listen, talk, cardCapable, displayKnown}
    const ResumeCase cases[] = {
        {"nothing ran: nothing is started", {}, true, true, true, "", {}},
        {"all run again", {true, false, true, true, false, true}, true, true, true, "RLT",
         {true, false, true, true, false, true}},
        {"recording fails, listening goes on", {true, false, true, false, true, false}, false, true, true, "RL",
         {false, false, true, false, true, false}},
        {"no sound device: listen and talk go off", {false, false, true, true}, true, false, false, "LT",
         {false, false, false, false}},
        {"card recording is the camera's own: kept, nothing started for it", {false, true, false, false, true}, false,
         false, false, "", {false, true, false, false, true}},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string calls;
        const ResumeStarters start{
            [&] { calls += 'R'; return c.recordStarts; },
            [&] { calls += 'L'; return c.listenStarts; },
            [&] { calls += 'T'; return c.talkStarts; },
        };
        const CameraViewState after = ResumeActivity(c.before, start);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(after.localRecording, c.after.localRecording);
        EXPECT_EQ(after.cardRecording, c.after.cardRecording);
        EXPECT_EQ(after.listening, c.after.listening);
        EXPECT_EQ(after.talking, c.after.talking);
        EXPECT_EQ(after.cardCapable, c.after.cardCapable);
        EXPECT_EQ(after.displayKnown, c.after.displayKnown);
    }
}

} // namespace
