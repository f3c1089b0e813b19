// The browser's card and day-strip queries without the window, against an emulated camera through
// the session library: an answer counts for the query it answers, also when an earlier one was let
// go, and the strip shows the alarms of the day it asked for last.

#include "GuiTestSupport.h"

#include "AlarmCenter.h"
#include "Event.h"
#include "Linkvane.h"
#include "RemoteQueries.h"
#include "SessionThread.h"
#include "records/IoTypes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class RemoteCardQueries : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        uid = cameras.Uid(0);
        ASSERT_TRUE(session().AddSession(uid, QStringLiteral("Card"), cameras.Password(0)));
        ASSERT_TRUE(session().Reconnect(uid));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session().IsConnected(uid); }, 10000));
        QObject::connect(session().GetSession(uid), &SessionThread::EventListReceived, &queries,
                         [this](const QString& from, const SMsgAVIoctrlListEventResp& message) {
                             ++messages;
                             queries.TakeEventList(from, message);
                         });
        QObject::connect(&queries, &RemoteQueries::CardEntries, &queries,
                         [this](const QString&, const QList<STimeDay>& entries) {
                             for (const STimeDay& entry : entries) {
                                 listed.append(DateTimeOf(entry));
                             }
                         });
        // A card of two days, one recording each.
        ASSERT_TRUE(cameras.Camera(0).sdCard().format());
        for (const QDateTime& start : {firstDay, secondDay}) {
            ASSERT_TRUE(cameras.Camera(0).sdCard().add({TimeDayOf(start), 60}));
        }
    }

    Linkvane& session() { return program.Session(); }
    int ListRequests() {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), IoListEventReq));
    }

    guitest::EmulatedCameras cameras{1};
    guitest::ProgramUnderTest program;
    RemoteQueries queries{&program.Session(), program.Init().GetAlarmCenter()};
    QString uid;
    int messages = 0;
    QList<QDateTime> listed;
    const QDateTime firstDay{QDate::currentDate().addDays(-5), QTime(10, 0)};
    const QDateTime secondDay{QDate::currentDate().addDays(-2), QTime(10, 0)};
};

TEST_F(RemoteCardQueries, TheAnswerToAQueryLetGoIsNotCountedForTheNextOne) {
    QSignalSpy ended(&queries, &RemoteQueries::CardQueryEnded);
    // Two queries before either answer: the first one's answer comes first and is passed over.
    ASSERT_TRUE(queries.QueryCard(uid, QueryRange::FromChosen(firstDay.date(), firstDay.date())));
    ASSERT_TRUE(queries.QueryCard(uid, QueryRange::FromChosen(secondDay.date(), secondDay.date())));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][1].value<RemoteQueries::CardEnd>(), RemoteQueries::CardEnd::Cancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, 10000)) << "no end of the second query";
    EXPECT_EQ(ended[1][1].value<RemoteQueries::CardEnd>(), RemoteQueries::CardEnd::Answered);
    EXPECT_EQ(listed, QList<QDateTime>{secondDay});
    EXPECT_EQ(messages, 2) << "both answers came, one message each";
    EXPECT_EQ(ListRequests(), 2);
    EXPECT_TRUE(queries.CardUid().isEmpty());
}

TEST_F(RemoteCardQueries, AQueryTheCameraNeverAnsweredTimesOutAndLeavesTheNextAnswerToTheNextQuery) {
    const QueryRange both = QueryRange::FromChosen(firstDay.date(), secondDay.date());
    QSignalSpy ended(&queries, &RemoteQueries::CardQueryEnded);
    queries.SetQueryTimeout(300);
    cameras.Camera(0).misbehaviour().silent = true;
    ASSERT_TRUE(queries.QueryCard(uid, both));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended[0][1].value<RemoteQueries::CardEnd>(), RemoteQueries::CardEnd::TimedOut);
    EXPECT_FALSE(queries.CardPending(uid));

    cameras.Camera(0).misbehaviour().silent = false;
    queries.SetQueryTimeout(RemoteQueries::kQueryTimeoutMs);
    ASSERT_TRUE(queries.QueryCard(uid, both));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, 10000));
    EXPECT_EQ(ended[1][1].value<RemoteQueries::CardEnd>(), RemoteQueries::CardEnd::Answered);
    EXPECT_EQ(listed, (QList<QDateTime>{firstDay, secondDay}));
}

TEST_F(RemoteCardQueries, TheStripsAlarmsAreAskedOncePerDayAndOnlyTheLastDaysAnswerIsShown) {
    ASSERT_NE(program.Init().GetAlarmCenter(), nullptr);
    for (const QDateTime& alarm : {firstDay, secondDay}) {
        cameras.Camera(0).addPastEvent(1, static_cast<uint32_t>(alarm.toSecsSinceEpoch()));
    }
    QList<QList<QDateTime>> shown;
    QObject::connect(&queries, &RemoteQueries::AlarmsShown, &queries,
                     [&](const QList<QDateTime>& times) { shown.append(times); });
    const auto asked = [&] {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), IoListAlarmReq));
    };

    // Another day before the first one's answer came: only the second day's alarms are shown.
    queries.ShowAlarms(uid, firstDay.date());
    queries.ShowAlarms(uid, secondDay.date());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3; }, 10000));
    EXPECT_EQ(shown, (QList<QList<QDateTime>>{{}, {}, {secondDay}}));
    // The center asks the second day once the first day's answer has ended.
    EXPECT_EQ(asked(), 2);

    // The same day again asks nothing; once forgotten, it is asked again.
    queries.ShowAlarms(uid, secondDay.date());
    EXPECT_EQ(shown.size(), 3);
    queries.ForgetAlarms();
    queries.ShowAlarms(uid, secondDay.date());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 5; }, 10000));
    EXPECT_EQ(shown.last(), QList<QDateTime>{secondDay});
    EXPECT_EQ(asked(), 3);
}

} // namespace
