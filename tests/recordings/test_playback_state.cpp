// The browser's playing state: what a click does with the item shown, and which reports of the
// players still concern it.

#include "PlaybackState.h"

#include "media/FrameResult.h"
#include "records/Playback.h"

#include <gtest/gtest.h>

namespace {

// PlaybackState is checked here as plain state, without a player or a camera: Started, Paused,
// Resumed and Stopped move it, and the other calls ask what a click or a report means in that
// state. The table tests build a new state for each row, bring it to the row's starting point and
// compare the answer. Much depends on whether the current item is a local file or a card
// recording, since file reports and progress concern the first and camera replies the second.
Event LocalFile(const QString& path) {
    Event event;
    event.local = true;
    event.UID = QStringLiteral("CAM-LOCAL-1");
    event.time = STimeDay{2026, 5, 4, 0, 10, 0, 0};
    event.path = path;
    return event;
}

// The local flag and the path keep their defaults, and the tests count on such an event being
// treated as a card recording.
Event CardRecording(const QString& uid, uint8_t hour) {
    Event event;
    event.UID = uid;
    event.time = STimeDay{2026, 5, 4, 0, hour, 30, 0};
    return event;
}

// The two files share UID and time and differ only in path. A comparison by camera and time alone
// would take them for the same item, and StepFor would answer Pause or Resume for kFileB where
// Start is expected.
const Event kFileA = LocalFile(QStringLiteral("/rec/a.mp4"));
const Event kFileB = LocalFile(QStringLiteral("/rec/b.mp4"));
const Event kCard = CardRecording(QStringLiteral("CAM-CARD-1"), 9);

using Step = PlaybackState::PlayStep;

TEST(PlaybackState, PlayPausesResumesAndStartsAnotherItemAfresh) {
    PlaybackState state;
    // StepFor only answers; the state moves through Started, Paused, Resumed and Stopped. That is
    // why it can be asked about both files in turn without one answer changing the next.
    EXPECT_EQ(state.StepFor(kFileA), Step::Start);

    state.Started(kFileA);
    EXPECT_EQ(state.StepFor(kFileA), Step::Pause);
    EXPECT_EQ(state.StepFor(kFileB), Step::Start);

    state.Paused();
    EXPECT_TRUE(state.IsPaused());
    EXPECT_EQ(state.StepFor(kFileA), Step::Resume);
    EXPECT_EQ(state.StepFor(kFileB), Step::Start) << "a paused item never resumes under another's name";

    state.Resumed();
    EXPECT_EQ(state.StepFor(kFileA), Step::Pause);

    // A speed of 25 tenths is 2.5 times the recorded one. It is set away from 10 so that the check
    // after the next Started proves a reset and not just an untouched default.
    state.Speed().Set(25);
    // The second file starts with no Stopped in between: Started alone replaces the current item.
    state.Started(kFileB);
    EXPECT_EQ(state.Speed().Tenths(), 10) << "each item starts at the recorded speed";
    EXPECT_FALSE(state.IsPaused());
    EXPECT_TRUE(state.IsCurrent(kFileB));

    state.Stopped();
    EXPECT_FALSE(state.Current());
    EXPECT_EQ(state.StepFor(kFileB), Step::Start);
}

TEST(PlaybackState, PlayButtonMeansThePausedItemOnlyWhileNoOtherRowIsChosen) {
    // The first two flags set up the state, and selected is the row chosen in the list, null when
    // there is none. In these cases a chosen row wins unless something is playing; a paused item
    // is the target only when no row is chosen.
    struct Case {
        const char* name;
        bool started, paused;
        const Event* selected;
        const Event* expected; // null: nothing to play
    };
    const Case cases[] = {
        {"nothing current, nothing chosen", false, false, nullptr, nullptr},
        {"nothing current, a row chosen", false, false, &kFileB, &kFileB},
        {"playing, another row chosen: pause what plays", true, false, &kFileB, &kFileA},
        {"paused, another row chosen: play that row", true, true, &kFileB, &kFileB},
        {"paused, no row chosen: resume", true, true, nullptr, &kFileA},
    };
    for (const Case& c : cases) {
        PlaybackState state;
        // Started has to come before Paused, since a pause applies to the current item; no row
        // asks for a pause without a start.
        if (c.started) {
            state.Started(kFileA);
        }
        if (c.paused) {
            state.Paused();
        }
        const std::optional<Event> target = state.PlayTarget(c.selected);
        // The assertion also guards the lines below: once it holds, a target exists exactly when
        // c.expected is not null, so the pointer can be dereferenced.
        ASSERT_EQ(target.has_value(), c.expected != nullptr) << c.name;
        if (target) {
            EXPECT_TRUE(target->SameAs(*c.expected)) << c.name;
        }
    }
}

TEST(PlaybackState, RowsAndTheDayStripStartOnlyWhatDoesNotPlay) {
    PlaybackState state;
    // The operation is passed as a plain int, hence the cast. Choosing a row must not start it,
    // even when nothing is playing.
    EXPECT_TRUE(state.StartsOnRow(kFileA, static_cast<int>(RowOperation::Play)));
    EXPECT_FALSE(state.StartsOnRow(kFileA, static_cast<int>(RowOperation::Select)));
    state.Started(kFileA);
    EXPECT_FALSE(state.StartsOnRow(kFileA, static_cast<int>(RowOperation::Play)))
        << "a double click must not pause";
    // The day strip has no operation to look at, so the answer rests on the item alone: the one
    // playing is left running and another one starts.
    EXPECT_FALSE(state.StartsOnTimeline(kFileA));
    EXPECT_TRUE(state.StartsOnTimeline(kFileB));
    // A paused item counts as not playing, so the same row and the same spot on the strip may set
    // it going again.
    state.Paused();
    EXPECT_TRUE(state.StartsOnRow(kFileA, static_cast<int>(RowOperation::Play)));
    EXPECT_TRUE(state.StartsOnTimeline(kFileA));
}

TEST(PlaybackState, FileReportsOfAFileNoLongerShownAreDropped) {
    using Report = PlaybackState::FileReport;
    // The first two values after the name are the state before the report; result and
    // playerStopped are the report itself.
    struct Case {
        const char* name;
        const Event* current; // null: nothing current
        bool paused;
        int result;
        bool playerStopped;
        Report expected;
    };
    // An end counts when the player has stopped and no card recording is current. The first and
    // fourth rows differ only in playerStopped, which tells the end of the file shown from a late
    // one of an earlier file. A start counts only while a local file is current and not paused, so
    // a late one cannot turn a paused or stopped item back to running.
    const Case cases[] = {
        {"end of the file shown", &kFileA, false, media::kFrameEnded, true, Report::Ended},
        {"failure of the file shown", &kFileA, false, media::kFrameFailed, true, Report::Ended},
        {"end while paused", &kFileA, true, media::kFrameEnded, true, Report::Ended},
        {"an earlier file's end: the player runs a newer one", &kFileA, false, media::kFrameEnded, false,
         Report::Ignore},
        {"end after a stop clears nothing more", nullptr, false, media::kFrameEnded, true, Report::Ended},
        {"start of the file shown", &kFileA, false, media::kFrameStarted, false, Report::Running},
        {"start arriving after a pause", &kFileA, true, media::kFrameStarted, false, Report::Ignore},
        {"start arriving after a stop", nullptr, false, media::kFrameStarted, false, Report::Ignore},
        {"file news while a card recording plays", &kCard, false, media::kFrameEnded, true, Report::Ignore},
        {"file start while a card recording plays", &kCard, false, media::kFrameStarted, false,
         Report::Ignore},
    };
    for (const Case& c : cases) {
        PlaybackState state;
        if (c.current) {
            state.Started(*c.current);
        }
        if (c.paused) {
            state.Paused();
        }
        EXPECT_EQ(state.OnFileReport(c.result, c.playerStopped), c.expected) << c.name;
    }
}

TEST(PlaybackState, ProgressAndSeeksConcernOnlyALocalFile) {
    PlaybackState state;
    EXPECT_FALSE(state.TakesProgress()) << "progress queued before a stop";
    state.Started(kCard);
    EXPECT_FALSE(state.TakesProgress());
    // Going straight from the card recording to a file shows that the answer follows the current
    // item and needs no Stopped in between.
    state.Started(kFileA);
    EXPECT_TRUE(state.TakesProgress());
    state.Stopped();
    EXPECT_FALSE(state.TakesProgress());
}

TEST(PlaybackState, CameraRepliesCountOnlyForTheCameraPlaying) {
    using Reply = PlaybackState::CameraReply;
    // OnCameraReply takes its command as a plain int, so the constants are converted once here for
    // the table.
    const auto start = static_cast<int>(records::kPlaybackStart);
    const auto stop = static_cast<int>(records::kPlaybackStop);
    const auto end = static_cast<int>(records::kPlaybackEnd);
    const auto pause = static_cast<int>(records::kPlaybackPause);
    const QString uid = kCard.UID;
    // A channel of -1 stands for a reply that brought no channel; the rows that have one use 3.
    struct Case {
        const char* name;
        const Event* current;
        QString uid;
        int command, channel;
        Reply expected;
    };
    // A missing channel is judged together with the command: for a start it means the playback
    // failed, while for a stop it is ignored. The last row sends the local file's own UID, so the
    // camera matches and only the kind of the current item can make the reply be ignored; a check
    // of the UID alone would answer Started.
    const Case cases[] = {
        {"start with a channel", &kCard, uid, start, 3, Reply::Started},
        {"start without a channel", &kCard, uid, start, -1, Reply::ChannelFailed},
        {"stop without a channel", &kCard, uid, stop, -1, Reply::Ignore},
        {"stop", &kCard, uid, stop, 3, Reply::Stopped},
        {"end of the recording", &kCard, uid, end, 3, Reply::Ended},
        {"a command the browser does not follow", &kCard, uid, pause, 3, Reply::Ignore},
        {"another camera's reply", &kCard, QStringLiteral("CAM-OTHER-2"), end, 3, Reply::Ignore},
        {"a reply after the stop", nullptr, uid, start, 3, Reply::Ignore},
        {"a reply while a local file plays", &kFileA, kFileA.UID, start, 3, Reply::Ignore},
    };
    for (const Case& c : cases) {
        PlaybackState state;
        if (c.current) {
            state.Started(*c.current);
        }
        EXPECT_EQ(state.OnCameraReply(c.uid, c.command, c.channel), c.expected) << c.name;
    }
}

} // namespace
