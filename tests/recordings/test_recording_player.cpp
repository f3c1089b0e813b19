// The browser's player without the window: a card recording played from an emulated camera
// through the session library, and a local recording on the program's file player.

#include "GuiTestSupport.h"

#include "FrameThread.h"
#include "Linkvane.h"
#include "PlayFileThread.h"
#include "RecordTestSupport.h"
#include "RecordingPlayer.h"
#include "SessionThread.h"
#include "records/IoTypes.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Outcome = RecordingPlayer::Outcome;

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        uid = cameras.Uid(0);
        ASSERT_TRUE(session().AddSession(uid, QStringLiteral("Player"), cameras.Password(0)));
        ASSERT_TRUE(session().Reconnect(uid));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session().IsConnected(uid); }, 10000));
        SessionThread* thread = session().GetSession(uid);
        QObject::connect(thread, &SessionThread::PlaybackResp, &player,
                         [this](const QString& from, int command, int channel) {
                             replies.append(player.OnPlaybackResp(from, command, channel));
                         });
        QObject::connect(thread, &SessionThread::StatusChanged, &player,
                         [this](const QString& from, int status) {
                             if (status != SessionThread::Status_Online) {
                                 endedByDrop = player.OnCameraOffline(from) || endedByDrop;
                             }
                         });
        QObject::connect(session().GetPlayFile(), &PlayFileThread::RecvFrameResult, &player,
                         [this](int result) { fileReports.append(player.OnFileReport(result)); });
        player.SetFrameConnector([this](FrameThread* frames) {
            return QObject::connect(frames, &FrameThread::RecvFrame, &player, [this] { ++pictures; });
        });
        card.UID = uid;
        card.time = TimeDayOf(QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0)));
        ASSERT_TRUE(cameras.Camera(0).sdCard().add({card.time, 60}));
    }

    Linkvane& session() { return program.Session(); }
    int CountOf(uint32_t type) {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), type));
    }

    guitest::EmulatedCameras cameras{1};
    guitest::ProgramUnderTest program;
    RecordingPlayer player{&program.Session()};
    QString uid;
    Event card;
    QList<PlaybackState::CameraReply> replies;
    QList<PlaybackState::FileReport> fileReports;
    int pictures = 0;
    bool endedByDrop = false;
};

TEST_F(PlayerFixture, CardRecordingPausedBeforeItsFirstPictureStaysPausedAndADropEndsIt) {
    ASSERT_EQ(player.Play(card).outcome, Outcome::Started);
    // Paused before the camera opened the recording: the pause is sent again once it has.
    ASSERT_EQ(player.Play(card).outcome, Outcome::Paused);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return replies.contains(PlaybackState::CameraReply::Started); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(IoPlaybackReq) >= 3; }, 5000)) << "no second pause";
    EXPECT_FALSE(player.Seek(500)) << "a card recording cannot be moved";

    ASSERT_EQ(player.Play(card).outcome, Outcome::Resumed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures > 2; }, 10000)) << "no pictures of the card recording";
    EXPECT_TRUE(player.SetSpeed(15));
    EXPECT_FALSE(player.SetSpeed(15)) << "already that speed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(IoPlaybackRateReq) == 1; }, 5000));
    EXPECT_EQ(player.State().Speed().Tenths(), 15);

    cameras.Camera(0).dropSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return endedByDrop; }, 10000));
    EXPECT_FALSE(player.State().Current().has_value());
}

TEST_F(PlayerFixture, LocalRecordingPausesResumesSeeksEndsAndGivesWayToACardRecording) {
    Event file;
    file.local = true;
    file.UID = uid;
    file.path = recordtest::recordFile(QStringLiteral("Player"), 78, 320, 240, 1.0, false);
    ASSERT_FALSE(file.path.isEmpty());

    ASSERT_EQ(player.Play(file).outcome, Outcome::Started);
    EXPECT_TRUE(player.Seek(100));
    EXPECT_EQ(player.Play(file).outcome, Outcome::Paused);
    EXPECT_EQ(player.Play(file).outcome, Outcome::Resumed);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fileReports.contains(PlaybackState::FileReport::Ended); }, 10000))
        << "the file did not end";
    EXPECT_FALSE(player.State().Current().has_value());

    ASSERT_EQ(player.Play(file).outcome, Outcome::Started);
    const RecordingPlayer::PlayResult next = player.Play(card);
    EXPECT_EQ(next.outcome, Outcome::Started);
    EXPECT_TRUE(next.stoppedPrevious);
    EXPECT_EQ(session().GetPlayFile()->state(), PlayFileThread::Stopped);
    EXPECT_TRUE(player.State().PlaysRemoteOf(uid));
}

} // namespace
