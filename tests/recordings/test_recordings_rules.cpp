// The plain rules of the recordings browser: speed steps, the query's day range, the gathering of
// a card's answer and where the playback view puts a picture.

#include "AlarmStore.h"
#include "CardListCollector.h"
#include "Event.h"
#include "PlaybackGeometry.h"
#include "PlaybackSpeed.h"
#include "QueryRange.h"
#include "TimelineSpans.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Speeds are counted in tenths, so 10 is normal speed. From 10 forward adds 5 up to a top of 50,
// while 3 and 9 both go straight to 10. Backward from 30 also lands on 10, and from there it takes
// off 1 at a time, down to 1.
TEST(PlaybackSpeed, StepsLandOnOneAndTheTextIsExact) {
    struct Case {
        int from;
        char step; // f forward, b backward, r the R key
        int to;
    };
    const Case cases[] = {
        {20, 'r', 10}, {3, 'r', 10}, {30, 'b', 10}, {10, 'b', 9}, {10, 'r', 10}, {3, 'f', 10},
        {10, 'f', 15}, {45, 'f', 50}, {50, 'f', 50}, {1, 'b', 1},  {2, 'b', 1},  {9, 'f', 10},
    };
    for (const Case& c : cases) {
        PlaybackSpeed speed;
        speed.Set(c.from);
        const int to = c.step == 'f' ? speed.ForwardStep() : c.step == 'b' ? speed.BackwardStep() : speed.RestoreStep();
        EXPECT_EQ(to, c.to) << c.from << c.step;
    }
    // A new object must start at 10 for this to hold: 10, 9, 8, 7. From a higher start the first
    // step would only reach 10, and the text would end at 0.8.
    PlaybackSpeed speed;
    for (int i = 0; i < 3; ++i) {
        speed.Set(speed.BackwardStep());
    }
    EXPECT_EQ(speed.Text(), QStringLiteral("0.7"));
    EXPECT_DOUBLE_EQ(speed.Rate(), 0.7);
    speed.Set(25);
    EXPECT_EQ(speed.Text(), QStringLiteral("2.5"));
    speed.Set(10);
    EXPECT_EQ(speed.Text(), QStringLiteral("1"));
}

TEST(QueryRange, SevenDaysAtMost) {
    EXPECT_EQ(QueryRange::FromChosen(QDate(2024, 3, 1), QDate(2024, 3, 7)).Validate(), QueryRange::Valid);
    EXPECT_EQ(QueryRange::FromChosen(QDate(2024, 3, 1), QDate(2024, 3, 8)).Validate(), QueryRange::TooLong);
    EXPECT_EQ(QueryRange::FromChosen(QDate(2024, 3, 1), QDate(2024, 3, 1)).Validate(), QueryRange::Valid);
    // The end day before the start day gives an end equal to the start: nothing to query, no box.
    EXPECT_EQ(QueryRange::FromChosen(QDate(2024, 3, 2), QDate(2024, 2, 28)).Validate(), QueryRange::Empty);
    EXPECT_EQ(QueryRange::FromChosen(QDate(2024, 3, 2), QDate(2024, 3, 1)).Validate(), QueryRange::Empty)
        << "the day before the start day: no days at all";
    const QueryRange range = QueryRange::FromChosen(QDate(2024, 2, 28), QDate(2024, 3, 1));
    EXPECT_EQ(range.Days(), (QList<QDate>{QDate(2024, 2, 28), QDate(2024, 2, 29), QDate(2024, 3, 1)}));
    EXPECT_FALSE(range.Contains(QDate(2024, 3, 2)));
}

SMsgAVIoctrlListEventResp Message(std::initializer_list<QDateTime> times, bool end, uint8_t index = 0) {
    SMsgAVIoctrlListEventResp message;
    message.index = index;
    message.endflag = end ? 1 : 0;
    for (const QDateTime& time : times) {
        // The count doubles as the write position, so it must start at zero and the list must fit
        // into the message's array.
        message.stEvent[message.count++].stTime = TimeDayOf(time);
    }
    return message;
}

// Each call hands back just the entries its own message added, while the moments already taken are
// remembered across the messages of one answer.
TEST(CardListCollector, TakesOnlyPendingInRangeAndNew) {
    const QString uid = QStringLiteral("UID1");
    const QueryRange range = QueryRange::FromChosen(QDate(2024, 3, 1), QDate(2024, 3, 2));
    // The two outermost moments that still belong to the range: the first second of its first day
    // and the last second of its last. One second after b comes the moment that is outside.
    const QDateTime a(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime b(QDate(2024, 3, 2), QTime(23, 59, 59));
    const QDateTime outside(QDate(2024, 3, 3), QTime(0, 0));
    CardListCollector collector;

    EXPECT_FALSE(collector.Take(uid, Message({a}, true)).accepted) << "nothing asked yet";
    collector.Begin(uid, range);
    // Three entries go in and one comes out: the second lies past the range and the third repeats
    // the first. Without the end flag the query stays pending for the next message.
    auto first = collector.Take(uid, Message({a, outside, a}, false));
    EXPECT_TRUE(first.accepted);
    EXPECT_FALSE(first.finished);
    EXPECT_EQ(first.entries.size(), 1);

    // Only b is new here, since a came with the first message. The third slot is filled by hand
    // because 30 February cannot be made from a QDateTime, and the count is raised to 3 so that
    // the slot is looked at and dropped.
    SMsgAVIoctrlListEventResp broken = Message({b, a}, true, 1);
    broken.stEvent[2].stTime = STimeDay{2024, 2, 30, 0, 0, 0, 0};
    broken.count = 3;
    const auto second = collector.Take(uid, broken);
    EXPECT_TRUE(second.finished);
    ASSERT_EQ(second.entries.size(), 1);
    EXPECT_EQ(DateTimeOf(second.entries[0]), b);
    EXPECT_FALSE(collector.IsPending(uid));
    EXPECT_FALSE(collector.Take(uid, Message({b}, true)).accepted) << "a late repeat after the end";

    // An empty message ends the answer too; a count beyond the message's room is not believed.
    collector.Begin(uid, range);
    EXPECT_TRUE(collector.Take(uid, Message({}, false)).finished);
    // Begin also forgets the moments of the earlier query, otherwise a would be taken for a repeat
    // below and no entry would come back.
    collector.Begin(uid, range);
    SMsgAVIoctrlListEventResp overfull = Message({a}, true);
    overfull.count = 200;
    EXPECT_EQ(collector.Take(uid, overfull).entries.size(), 1);
}

// A camera answers its queries in turn and names none of them: which query a run of messages
// answers, when an earlier query was passed over (timed out or replaced) or never answered.
TEST(CardListCollector, EachAnswerCountsForTheQueryItAnswers) {
    const QString uid = QStringLiteral("UID1");
    const QueryRange dayA = QueryRange::FromChosen(QDate(2024, 3, 1), QDate(2024, 3, 1));
    const QueryRange dayB = QueryRange::FromChosen(QDate(2024, 3, 5), QDate(2024, 3, 5));
    const QDateTime inA(QDate(2024, 3, 1), QTime(8, 0));
    const QDateTime inB(QDate(2024, 3, 5), QTime(8, 0));
    const QDateTime laterInB = inB.addSecs(600);
    struct Step {
        enum { Begin, Cancel, Forget, Take } op;
        QueryRange range{};                  // Begin
        QList<QDateTime> times{}; // Take
        bool end = true;
        bool accepted = false; // Take: counted for the pending query
        bool finished = false; // Take: and ends it
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the late answer of a passed-over query goes before the next query's",
         {{Step::Begin, dayA}, {Step::Cancel}, {Step::Begin, dayB},
          {Step::Take, {}, {inA}, false, false}, {Step::Take, {}, {inA}, true, false},
          {Step::Take, {}, {inB}, true, true, true}}},
        {"an empty late answer is passed over too",
         {{Step::Begin, dayA}, {Step::Cancel}, {Step::Begin, dayB}, {Step::Take, {}, {}, true, false},
          {Step::Take, {}, {inB}, true, true, true}}},
        {"a query the camera never answered is skipped by an answer it cannot have asked for",
         {{Step::Begin, dayA}, {Step::Cancel}, {Step::Begin, dayB}, {Step::Take, {}, {inB}, false, true},
          {Step::Take, {}, {laterInB}, true, true, true}}},
        {"the same days asked again: the first answer serves the new query, a second one is passed over",
         {{Step::Begin, dayA}, {Step::Cancel}, {Step::Begin, dayA}, {Step::Take, {}, {inA}, true, true, true},
          {Step::Begin, dayB}, {Step::Take, {}, {inA}, true, false}, {Step::Take, {}, {inB}, true, true, true}}},
        {"a run that began goes on to its end even with entries of other days",
         {{Step::Begin, dayA}, {Step::Take, {}, {inA}, false, true}, {Step::Cancel}, {Step::Begin, dayB},
          {Step::Take, {}, {inB}, true, false}, {Step::Take, {}, {laterInB}, true, true, true}}},
        {"a session that ended owes nothing",
         {{Step::Begin, dayA}, {Step::Cancel}, {Step::Forget}, {Step::Begin, dayB},
          {Step::Take, {}, {}, true, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardListCollector collector;
        int index = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(index++);
            switch (step.op) {
            case Step::Begin:
                collector.Begin(uid, step.range);
                break;
            case Step::Cancel:
                collector.Cancel(uid);
                break;
            case Step::Forget:
                collector.Forget(uid);
                break;
            case Step::Take: {
                SMsgAVIoctrlListEventResp message = Message({}, step.end);
                for (const QDateTime& time : step.times) {
                    message.stEvent[message.count++].stTime = TimeDayOf(time);
                }
                const auto taken = collector.Take(uid, message);
                EXPECT_EQ(taken.accepted, step.accepted);
                EXPECT_EQ(taken.finished, step.finished);
                EXPECT_EQ(taken.entries.size(), step.accepted ? static_cast<qsizetype>(step.times.size()) : 0);
                break;
            }
            }
        }
    }
}

TEST(PlaybackGeometry, PlacesPictures) {
    struct Case {
        QSize view;
        QSize picture;
        bool stretch;
        QRect expected;
    };
    // A picture is centred and keeps its proportions, even when stretched. 320x240 in 640x480
    // leaves 160 on the left and 120 on top. 1280x720 is too large and is halved to 640x360
    // without being asked to stretch, leaving 60 on top. In the 1000x480 view the height is the
    // limit, so 180 stays free on each side.
    const Case cases[] = {
        {{640, 480}, {320, 240}, false, {160, 120, 320, 240}},
        {{640, 480}, {320, 240}, true, {0, 0, 640, 480}},
        {{640, 480}, {1280, 720}, false, {0, 60, 640, 360}},
        {{1000, 480}, {640, 480}, true, {180, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const auto rect = playback::TargetRect(c.view, c.picture, c.stretch);
        // Stops the test here, because reading an empty optional in the next line would be
        // undefined.
        ASSERT_TRUE(rect.has_value());
        EXPECT_EQ(*rect, c.expected);
    }
    // Stretching is offered for a picture smaller than the view, not for one that has to shrink
    // anyway.
    EXPECT_FALSE(playback::CanStretch({640, 480}, {1280, 720}));
    EXPECT_TRUE(playback::CanStretch({640, 480}, {320, 240}));
    // One side of zero, in the view or in the picture, is enough to give no rectangle.
    EXPECT_FALSE(playback::TargetRect({0, 0}, {320, 240}, true).has_value());
    EXPECT_FALSE(playback::TargetRect({640, 0}, {320, 240}, false).has_value());
    EXPECT_FALSE(playback::TargetRect({640, 480}, {0, 240}, false).has_value());
}

// All events share one camera, so the local flag alone tells the two kinds apart.
Event At(bool local, const QDateTime& time) {
    Event event;
    event.local = local;
    event.UID = QStringLiteral("UID1");
    event.time = TimeDayOf(time);
    return event;
}

TEST(TimelineSpans, EachRecordingRunsUntilTheNextOfItsKind) {
    const QDate day(2024, 3, 1);
    const QDateTime t0(day, QTime(10, 0));
    // Deliberately out of order: the card recording at 13:00, then local ones at 10:10, 10:00,
    // 23:50 the evening before, and 12:00. The spans must come back sorted by start within each
    // kind.
    const QList<Event> events = {At(false, t0.addSecs(3 * 3600)), At(true, t0.addSecs(600)), At(true, t0),
                                 At(true, QDateTime(day.addDays(-1), QTime(23, 50))), At(true, t0.addSecs(7200))};
    const auto spans = timeline::SpansOfDay(events, day);
    ASSERT_EQ(spans.size(), 5) << "the one from the evening before still runs into the day";
    // From 23:50 to 00:20 is 30 minutes, the longest span. The next local start, at 10:00, is too
    // far off to cut it short.
    EXPECT_EQ(spans[0].to, QDateTime(day, QTime(0, 20))) << "no later one close by: the longest span";
    EXPECT_EQ(spans[1].to, t0.addSecs(600)) << "until the next start";
    // The next local start is 12:00, so this span ends at its full length, at 10:40.
    EXPECT_EQ(spans[2].to, t0.addSecs(600 + timeline::kLongestSpanSecs));
    EXPECT_FALSE(spans[4].event.local) << "local ones first";

    // 10:05 is 300 seconds into a span of 600, hence one half.
    const auto local = timeline::SpanAt(spans, t0.addSecs(300));
    ASSERT_TRUE(local.has_value());
    EXPECT_TRUE(local->event.local);
    EXPECT_DOUBLE_EQ(local->fraction, 0.5);
    // 13:10 is 600 seconds into the card's span. No later card recording follows, so it lasts the
    // full 1800 seconds and the fraction is one third.
    const auto card = timeline::SpanAt(spans, t0.addSecs(3 * 3600 + 600));
    ASSERT_TRUE(card.has_value());
    EXPECT_FALSE(card->event.local);
    EXPECT_NEAR(card->fraction, 1.0 / 3, 1e-9);
    // 03:00 falls into the gap between the span ending at 00:20 and the one starting at 10:00.
    EXPECT_FALSE(timeline::SpanAt(spans, QDateTime(day, QTime(3, 0))).has_value());
}

// The local time zone of this test process, for one test.
class LocalZoneScope {
public:
    explicit LocalZoneScope(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZoneScope() {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    LocalZoneScope(const LocalZoneScope&) = delete;
    LocalZoneScope& operator=(const LocalZoneScope&) = delete;

private:
    std::optional<std::string> m_previous;
};

// In Santiago de Chile the clock went from 2022-09-10 24:00 straight to 2022-09-11 01:00: that
// day has no midnight. The card query, the local listing, the alarm query and the day's timeline
// must all begin and end the days at the same moments, and none of them at no time at all.
TEST(DayRange, DaysWhoseClockSkipsMidnightBeginWhenTheClockResumes) {
    const LocalZoneScope santiago("America/Santiago");
    const QDate before(2022, 9, 10);
    const QDate skipped(2022, 9, 11);
    ASSERT_FALSE(QDateTime(skipped, QTime(0, 0)).isValid()) << "the zone data lacks the change";

    EXPECT_EQ(DayStart(skipped), QDateTime(skipped, QTime(1, 0)));
    struct Case {
        const char* what;
        QDate first, last;
        qint64 hours;
    };
    const Case cases[] = {
        {"the day before the change", before, before, 24},
        {"the day of the change", skipped, skipped, 23},
        {"both", before, skipped, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DayRange range = DayRange::FromChosen(c.first, c.last);
        ASSERT_EQ(range.Validate(), DayRange::Valid);
        ASSERT_TRUE(range.StartTime().isValid());
        ASSERT_TRUE(range.EndTime().isValid());
        EXPECT_EQ(range.StartTime().secsTo(range.EndTime()), c.hours * 3600);
        const AlarmQueryRange alarms = MakeAlarmQueryRange(c.first, c.last);
        EXPECT_EQ(alarms.start, static_cast<uint32_t>(range.StartTime().toSecsSinceEpoch()));
        EXPECT_EQ(alarms.end, static_cast<uint32_t>(range.EndTime().toSecsSinceEpoch()));
    }

    // A recording at noon before the change is on that day's timeline, and one that starts late
    // that evening runs into the changed day's first hour.
    const QList<Event> events = {At(true, QDateTime(before, QTime(12, 0))),
                                 At(true, QDateTime(before, QTime(23, 50)))};
    const auto spans = timeline::SpansOfDay(events, before);
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].from, QDateTime(before, QTime(12, 0)));
    const auto intoNextDay = timeline::SpansOfDay(events, skipped);
    ASSERT_EQ(intoNextDay.size(), 1);
    EXPECT_GT(intoNextDay[0].to, DayStart(skipped));
}

} // namespace
