// The alarm center against an emulated camera through the session library: an alarm list that
// comes after its query timed out is not taken for the query asked after it.

#include "GuiTestSupport.h"

#include "AlarmCenter.h"
#include "Linkvane.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Answer {
    quint64 id;
    QList<AlarmEvent> alarms;
    bool complete;
};

TEST(AlarmCenterQueries, ALateAnswerToATimedOutQueryIsNotTakenForTheNextOne) {
    guitest::EmulatedCameras cameras{1};
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    guitest::ProgramUnderTest program;
    ASSERT_TRUE(program.Started());
    const QString uid = cameras.Uid(0);
    Linkvane& session = program.Session();
    ASSERT_TRUE(session.AddSession(uid, QStringLiteral("Alarms"), cameras.Password(0)));
    ASSERT_TRUE(session.Reconnect(uid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsConnected(uid); }, 10000));

    const auto now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
    const uint32_t earlier = now - 3 * 86400;
    const uint32_t recent = now - 3600;
    cameras.Camera(0).addPastEvent(1, earlier);
    cameras.Camera(0).addPastEvent(1, recent);

    AlarmCenter center(&session);
    center.SetAnswerTimeout(300);
    QList<Answer> answers;
    QObject::connect(&center, &AlarmCenter::AlarmListAnswered, &center,
                     [&](quint64 id, const QString&, const QList<AlarmEvent>& alarms, bool complete) {
                         answers.append({id, alarms, complete});
                     });

    cameras.Camera(0).misbehaviour().silent = true;
    const quint64 first =
        center.Query(CameraUid(uid), earlier - 60, earlier + 60, AlarmCenter::Use::AnswerOnly);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers[0].id, first);
    EXPECT_FALSE(answers[0].complete) << "timed out";

    cameras.Camera(0).misbehaviour().silent = false;
    const quint64 second = center.Query(CameraUid(uid), now - 7200, now, AlarmCenter::Use::AnswerOnly);
    ASSERT_NE(second, 0u);
    // The camera's answer to the first query after all, as the session thread hands it on: it
    // comes before the answer to the second.
    SMsgAVIoctrlAlarmListResp late{};
    late.total = 1;
    late.endflag = 1;
    late.count = 1;
    late.entries[0] = SAlarmEntry{earlier, 1};
    center.OnAlarmList(uid, late);

    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
    EXPECT_EQ(answers[1].id, second);
    EXPECT_TRUE(answers[1].complete);
    ASSERT_EQ(answers[1].alarms.size(), 1);
    EXPECT_EQ(answers[1].alarms[0].time, recent);
}

} // namespace
