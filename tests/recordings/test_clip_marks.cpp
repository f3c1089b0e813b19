// The rules behind the clip marks: the range stays in order, where marks sit on the position
// bar, which recordings hold a range, and the proposed file name.

#include "ClipMarks.h"

#include <gtest/gtest.h>

namespace {

// The day before the last of the year, so a range that runs over midnight ends on the 31st and
// stays in the same month and year.
const QDate kDay(2026, 12, 30);

QDateTime at(int hour, int minute, int second = 0, const QDate& day = kDay) {
    return QDateTime(day, QTime(hour, minute, second));
}

// Builds a local event whose path follows from its start: at(10, 0) gives /rec/20261230100000.avi.
// The path is just text here; this helper creates no file.
Event local(const QDateTime& start) {
    Event event;
    event.local = true;
    event.UID = QStringLiteral("UID");
    event.time = TimeDayOf(start);
    event.path = QStringLiteral("/rec/") + start.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".avi");
    return event;
}

// Differs from local() in the flag and the empty path alone, so whatever treats the two
// differently does so because of these.
Event card(const QDateTime& start) {
    Event event = local(start);
    event.local = false;
    event.path.clear();
    return event;
}

TEST(ClipMarks, AMarkThatWouldReverseTheRangeDropsTheOther) {
    ClipMarks marks;
    marks.SetIn(at(10, 0));
    marks.SetOut(at(10, 5));
    EXPECT_TRUE(marks.IsComplete());
    // The mark set last is the one kept. Equal marks count as reversed too, so a complete range
    // has a length above zero.
    marks.SetIn(at(10, 5)); // at the out mark: empty
    EXPECT_EQ(marks.In(), at(10, 5));
    EXPECT_FALSE(marks.Out().has_value());
    marks.SetOut(at(10, 6));
    marks.SetOut(at(10, 1)); // before the in mark
    EXPECT_EQ(marks.Out(), at(10, 1));
    EXPECT_FALSE(marks.In().has_value());
    marks.Clear();
    EXPECT_FALSE(marks.In() || marks.Out());
}

TEST(ClipMarks, PlaceOnThePositionBar) {
    const struct {
        QDateTime mark;
        double seconds;
        std::optional<int> permille;
    } cases[] = {
        {at(10, 0, 30), 60, 500},
        {at(10, 0, 0), 60, 0},
        {at(10, 1, 0), 60, 1000},
        {at(9, 59, 59), 60, std::nullopt},
        {at(10, 1, 1), 60, std::nullopt},
        {at(10, 0, 30), 0, std::nullopt}, // length unknown
    };
    // Half a minute into 60 seconds is 500. Both ends belong to the bar, 0 and 1000, while a mark
    // one second outside gives no place instead of being moved to the nearest end. With length 0
    // there is nothing to divide by.
    for (const auto& c : cases) {
        EXPECT_EQ(PermilleOn(c.mark, at(10, 0), c.seconds), c.permille) << c.mark.toString().toStdString();
    }
}

// An event carries a start but no end, so a recording counts as running to the next local start,
// or for its longest span of 30 minutes. The one at 10:20 therefore reaches 10:50: it holds 10:25
// but not 11:00. The card event at 10:05 does not end the recording of 10:00.
TEST(ClipMarks, TheLocalRecordingsThatHoldARange) {
    const QList<Event> events = {local(at(10, 0)), card(at(10, 5)), local(at(10, 10)), local(at(10, 20)),
                                 local(at(23, 50)), local(at(0, 10, 0, kDay.addDays(1)))};
    const struct {
        const char* what;
        QDateTime in;
        QDateTime out;
        QStringList starts;
    } cases[] = {
        {"across two recordings", at(10, 5), at(10, 12), {"10:00", "10:10"}},
        {"inside one", at(10, 12), at(10, 13), {"10:10"}},
        {"after the last of the morning, within its longest span", at(10, 25), at(10, 26), {"10:20"}},
        {"beyond every span", at(11, 0), at(11, 5), {}},
        {"before the first", at(9, 0), at(9, 59), {}},
        {"over midnight", at(23, 55), at(0, 12, 0, kDay.addDays(1)), {"23:50", "00:10"}},
    };
    for (const auto& c : cases) {
        QStringList starts;
        for (const record::RecordingFile& file : LocalSourcesIn(events, c.in, c.out)) {
            starts.append(file.start.toString(QStringLiteral("hh:mm")));
        }
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

TEST(ClipMarks, ChosenRecordingsAreCoveredWhole) {
    const QList<Event> all = {local(at(10, 0)), local(at(10, 10)), local(at(10, 20)), local(at(10, 40))};
    // Chosen out of order and with a gap: the range runs from the earliest start to the end of the
    // latest, across the 10:10 that was not chosen.
    const auto [in, out] = RangeOfRecordings({all[2], all[0]}, all);
    EXPECT_EQ(in, at(10, 0));
    EXPECT_EQ(out, at(10, 40)) << "the last chosen runs until the next recording";
    const auto [lastIn, lastOut] = RangeOfRecordings({all[3]}, all);
    EXPECT_EQ(lastIn, at(10, 40));
    EXPECT_EQ(lastOut, at(11, 10)) << "the day's last recording runs its longest span";
}

TEST(ClipMarks, TheProposedNameNamesCameraAndTimes) {
    EXPECT_EQ(ProposedClipName(QStringLiteral("Front door"), at(10, 0, 5), at(10, 1, 7), QStringLiteral(".mp4")),
              QStringLiteral("Front door 2026-12-30 10.00.05 to 10.01.07.mp4"));
    // Characters such as the slash, colon and question mark become underscores, and the end
    // carries its own date when it falls on another day than the start. A name made of dots alone
    // is replaced as well, as the last case shows.
    EXPECT_EQ(ProposedClipName(QStringLiteral("a/b:c?"), at(23, 59, 0), at(0, 1, 0, kDay.addDays(1)), QStringLiteral(".mkv")),
              QStringLiteral("a_b_c_ 2026-12-30 23.59.00 to 2026-12-31 00.01.00.mkv"));
    EXPECT_EQ(ProposedClipName(QStringLiteral(".."), at(10, 0), at(10, 1), QStringLiteral(".mp4")),
              QStringLiteral("__ 2026-12-30 10.00.00 to 10.01.00.mp4"));
}

} // namespace
