// The device list's rules without windows: when a schedule records, which schedule files are
// taken, how alarms are paged and queried, how search answers and drag payloads are read.

#include "AlarmStore.h"
#include "DragPayload.h"
#include "LanSearchEntry.h"
#include "RtspCameraForm.h"
#include "ScheduleRule.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Wednesday.
const QDate kDay(2026, 12, 16);

SMsgAVIoctrlRecordSchedule ScheduleWith(uint32_t weekdayMask, const char* datedDay = nullptr, uint32_t datedMask = 0) {
    SMsgAVIoctrlRecordSchedule record{};
    record.week[kDay.dayOfWeek() % 7] = weekdayMask;
    if (datedDay) {
        // A foreign date first, so the search really walks the entries.
        std::strcpy(record.days[0].date, "2026-12-15");
        record.days[0].hours = 0xffffffu;
        std::strcpy(record.days[3].date, datedDay);
        record.days[3].hours = datedMask;
        // Only the first entry of the day counts.
        std::strcpy(record.days[4].date, datedDay);
        record.days[4].hours = 0xffffffu;
    }
    return record;
}

TEST(ScheduleRule, RecordsInTheHoursOfTheWeekdayAndOfTodaysDatedEntry) {
    struct Case {
        const char* what;
        SMsgAVIoctrlRecordSchedule record;
        QDate day;
        QTime time;
        bool wanted;
    };
    const uint32_t hour14 = 1u << 14;
    const uint32_t hours14and15 = hour14 | 1u << 15;
    SMsgAVIoctrlRecordSchedule sunday{};
    sunday.week[0] = hour14;
    const Case cases[] = {
        {"before the hour", ScheduleWith(hour14), kDay, QTime(13, 59, 59), false},
        {"at the hour", ScheduleWith(hour14), kDay, QTime(14, 0, 0), true},
        {"end of the hour", ScheduleWith(hour14), kDay, QTime(14, 59, 59), true},
        {"next hour", ScheduleWith(hour14), kDay, QTime(15, 0, 0), false},
        {"next hour set too", ScheduleWith(hours14and15), kDay, QTime(15, 0, 0), true},
        {"dated entry adds 9", ScheduleWith(hour14, "2026-12-16", 1u << 9), kDay, QTime(9, 30), true},
        {"dated entry keeps the weekday", ScheduleWith(hour14, "2026-12-16", 1u << 9), kDay, QTime(14, 30), true},
        {"dated entry: later duplicate ignored", ScheduleWith(0, "2026-12-16", 1u << 9), kDay, QTime(11, 0), false},
        {"other day's entry", ScheduleWith(0, "2026-12-17", 1u << 9), kDay, QTime(9, 30), false},
        {"Sunday is index 0", sunday, QDate(2026, 12, 20), QTime(14, 10), true},
        {"Sunday mask not on Monday", sunday, QDate(2026, 12, 21), QTime(14, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(schedule::WantsRecording(c.record, QDateTime(c.day, c.time)), c.wanted);
    }
}

TEST(ScheduleRule, StartsOnlyWhenNotRecordingAndStopsOnlyWhenRecording) {
    const auto record = ScheduleWith(1u << 14);
    const QDateTime in(kDay, QTime(14, 0)), out(kDay, QTime(15, 0));
    EXPECT_EQ(schedule::Decide(record, in, false), schedule::Action::Start);
    EXPECT_EQ(schedule::Decide(record, in, true), schedule::Action::None);
    EXPECT_EQ(schedule::Decide(record, out, true), schedule::Action::Stop);
    EXPECT_EQ(schedule::Decide(record, out, false), schedule::Action::None);
}

TEST(ScheduleRule, TakesOnlyAFileOfExactlyOneRecord) {
    QTemporaryDir dir;
    const auto record = ScheduleWith(1u << 3);
    const QByteArray whole(reinterpret_cast<const char*>(&record), sizeof record);
    struct Case {
        const char* what;
        QByteArray content;
        bool taken;
    };
    const Case cases[] = {
        {"whole", whole, true},
        {"truncated", whole.left(500), false},
        {"one byte long", whole + 'x', false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".dat");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        QString problem;
        const auto read = schedule::ReadFile(path, &problem);
        EXPECT_EQ(read.has_value(), c.taken);
        EXPECT_EQ(problem.isEmpty(), c.taken);
        if (read) {
            EXPECT_EQ(std::memcmp(&*read, &record, sizeof record), 0);
        }
    }
    QString problem;
    EXPECT_FALSE(schedule::ReadFile(dir.filePath("missing.dat"), &problem));
    EXPECT_TRUE(problem.isEmpty()) << "a camera without a schedule is no problem";
}

TEST(AlarmStore, PagesNewestFirstAndClampsThePage) {
    AlarmStore store;
    // Added out of order: the page is sorted by time.
    for (uint32_t i = 0; i < 41; ++i)
        store.Add("A", {1000 + ((i * 7) % 41), i});
    const AlarmPage first = store.Page("A", 1);
    EXPECT_EQ(first.pages, 3);
    ASSERT_EQ(first.events.size(), 20);
    EXPECT_EQ(first.events.front().time, 1040u);
    EXPECT_EQ(first.events.back().time, 1021u);
    const AlarmPage last = store.Page("A", 3);
    ASSERT_EQ(last.events.size(), 1);
    EXPECT_EQ(last.events.front().time, 1000u);
    EXPECT_EQ(store.Page("A", 9).page, 3);
    EXPECT_EQ(store.Page("A", 0).page, 1);
    EXPECT_EQ(store.Page("B", 2).events.size(), 0);
    EXPECT_EQ(store.Page("B", 2).pages, 1);
}

SMsgAVIoctrlAlarmListResp Alarms(std::initializer_list<QDateTime> times, bool end, uint8_t index, uint32_t type = 1) {
    SMsgAVIoctrlAlarmListResp message;
    message.index = index;
    message.endflag = end ? 1 : 0;
    for (const QDateTime& time : times)
        message.entries[message.count++] = SAlarmEntry{static_cast<uint32_t>(time.toSecsSinceEpoch()), type};
    return message;
}

QList<QDateTime> TimesOf(const QList<AlarmEvent>& alarms) {
    QList<QDateTime> times;
    for (const AlarmEvent& alarm : alarms)
        times.append(QDateTime::fromSecsSinceEpoch(alarm.time));
    return times;
}

TEST(AlarmAnswer, KeepsTheQueriedDaysOfOneAnswer) {
    const QDate day(2024, 3, 10);
    const AlarmQueryRange range = MakeAlarmQueryRange(day, day);
    const QDateTime midnight = day.startOfDay();
    const QDateTime noon(day, QTime(12, 0));
    const QDateTime lastSecond(day, QTime(23, 59, 59));
    const QDateTime dayBefore = midnight.addSecs(-1);
    const QDateTime dayAfter = day.addDays(1).startOfDay();

    struct Case {
        const char* name;
        QList<SMsgAVIoctrlAlarmListResp> messages;
        QList<QDateTime> kept;
        bool finished;
    };
    const QList<Case> cases = {
        {"one message; the days around it dropped",
         {Alarms({dayBefore, noon, midnight, dayAfter, lastSecond}, true, 0)}, {midnight, noon, lastSecond}, true},
        {"two messages, a moment repeated", {Alarms({noon, midnight}, false, 0), Alarms({noon}, true, 1)},
         {midnight, noon}, true},
        {"a new answer begins: the first one's alarms go",
         {Alarms({noon}, false, 0), Alarms({lastSecond}, true, 0)}, {lastSecond}, true},
        {"an empty message ends it", {Alarms({noon}, false, 0), Alarms({}, false, 1)}, {noon}, true},
        {"no end yet", {Alarms({noon}, false, 0)}, {noon}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmAnswer answer(range.start, range.end);
        bool finished = false;
        for (const SMsgAVIoctrlAlarmListResp& message : c.messages)
            finished = answer.Take(message);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(TimesOf(answer.Alarms()), c.kept);
    }

    // Two kinds of alarm at one moment are two events.
    AlarmAnswer both(range.start, range.end);
    both.Take(Alarms({noon}, false, 0, 1));
    both.Take(Alarms({noon}, true, 1, 18));
    EXPECT_EQ(both.Alarms().size(), 2);

    // A count beyond the message's room is not believed.
    AlarmAnswer overfull(range.start, range.end);
    SMsgAVIoctrlAlarmListResp message = Alarms({noon}, true, 0);
    message.count = 255;
    overfull.Take(message);
    EXPECT_EQ(TimesOf(overfull.Alarms()), QList<QDateTime>{noon});
}

TEST(AlarmStore, KeepsTheNewestEventsOfACameraWithinItsBound) {
    AlarmStore store;
    for (uint32_t i = 0; i < AlarmStore::kMaxPerCamera + 5; ++i)
        store.Add("A", {i, 1});
    store.Add("B", {1, 1});
    EXPECT_EQ(store.Count("A"), AlarmStore::kMaxPerCamera);
    EXPECT_EQ(store.Page("A", 99999).events.back().time, 5u);
    store.Clear("A");
    EXPECT_EQ(store.Count("A"), 0u);
    EXPECT_EQ(store.Count("B"), 1u);
}

TEST(AlarmQuery, RangeRunsFromLocalMidnightToTheMidnightAfterTheEndDay) {
    using V = AlarmQueryRange::Verdict;
    struct Case {
        const char* what;
        QDate start, end;
        V verdict;
        int days;
    };
    const Case cases[] = {
        {"one day", kDay, kDay, V::Ok, 1},
        {"seven days", kDay, kDay.addDays(6), V::Ok, 7},
        {"eight days", kDay, kDay.addDays(7), V::TooLong, 0},
        {"end the day before", kDay, kDay.addDays(-1), V::EndBeforeStart, 0},
        {"end long before", kDay, kDay.addDays(-30), V::EndBeforeStart, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AlarmQueryRange range = MakeAlarmQueryRange(c.start, c.end);
        EXPECT_EQ(range.verdict, c.verdict);
        if (c.verdict == V::Ok) {
            EXPECT_EQ(range.start, static_cast<uint32_t>(QDateTime(c.start, QTime(0, 0)).toSecsSinceEpoch()));
            EXPECT_EQ(range.end, static_cast<uint32_t>(QDateTime(c.start.addDays(c.days), QTime(0, 0)).toSecsSinceEpoch()));
        }
    }
}

TEST(LanSearchEntry, ReadsFieldsWithinTheirBoundsAndDropsWhatCannotBeShown) {
    st_LanSearchInfo entry;
    std::memset(&entry, 'Z', sizeof entry); // no terminator anywhere
    std::memcpy(entry.IP, "127.0.0.1\x1b[2J\0", 14);
    const LanSearchRow row = ReadLanSearchEntry(entry);
    EXPECT_EQ(row.uid, QString(21, QLatin1Char('Z')));
    EXPECT_EQ(row.ip, QStringLiteral("127.0.0.1[2J"));

    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.UID, "ABCDEFGHJKLMNPQRSTUV", 20);
    std::memcpy(entry.IP, "127.0.0.1", 9);
    const LanSearchRow sound = ReadLanSearchEntry(entry);
    EXPECT_EQ(sound.uid, QStringLiteral("ABCDEFGHJKLMNPQRSTUV"));
    EXPECT_EQ(sound.ip, QStringLiteral("127.0.0.1"));
}

TEST(DragPayload, IsTheUidThenTheNameAsDataStreamStrings) {
    const QString uid = QStringLiteral("ABCDEFGHJKLMNPQRSTUV");
    const QByteArray data = devicedrag::Encode(CameraUid(uid), QStringLiteral("Hall 日"));
    QByteArray expected = QByteArray::fromHex("00000028");
    for (QChar c : uid)
        expected += QByteArray(1, '\0') + static_cast<char>(c.unicode());
    expected += QByteArray::fromHex("0000000c") + QByteArray::fromHex("00480061006c006c00206"
                                                                       "5e5");
    EXPECT_EQ(data.toHex(), expected.toHex());
    CameraUid readUid;
    QString readName;
    ASSERT_TRUE(devicedrag::Decode(data, &readUid, &readName));
    EXPECT_EQ(readUid.text(), uid);
    EXPECT_EQ(readName, QStringLiteral("Hall 日"));
    EXPECT_FALSE(devicedrag::Decode(data.left(10), &readUid, &readName));
}

} // namespace

namespace {

TEST(RtspCameraForm, RefusesWhatCannotBeOpenedOrWouldStoreCredentialsInTheUrl) {
    using P = RtspCameraForm::Problem;
    const struct {
        const char* name;
        const char* url;
        P problem;
    } cases[] = {
        {"Yard", "rtsp://127.0.0.1:8554/camera1", P::None},
        {"Yard", "  RTSPS://cam.example/live  ", P::None},
        {"  ", "rtsp://127.0.0.1/camera1", P::NoName},
        {"Yard", "   ", P::NoUrl},
        {"Yard", "http://127.0.0.1/camera1", P::Scheme},
        {"Yard", "127.0.0.1:554/camera1", P::Scheme},
        {"Yard", "rtsp:///camera1", P::Host},
        {"Yard", "rtsp://127.0.0.1:0/camera1", P::Port},
        {"Yard", "rtsp://127.0.0.1:99999/camera1", P::Scheme},
        {"Yard", "rtsp://admin:secret@127.0.0.1/camera1", P::CredentialsInUrl},
        {"Yard", "rtsp://admin@127.0.0.1/camera1", P::CredentialsInUrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        RtspCameraList::Entry entry;
        const RtspCameraForm::Input input{QString::fromUtf8(c.name), QString::fromUtf8(c.url), QStringLiteral("admin"),
                                          QStringLiteral("p@ss:word")};
        EXPECT_EQ(RtspCameraForm::Check(input, &entry), c.problem);
        if (c.problem != P::None) {
            EXPECT_TRUE(entry.key.isEmpty());
            continue;
        }
        EXPECT_TRUE(RtspCameraList::IsRtspKey(entry.key));
        EXPECT_EQ(entry.name, QStringLiteral("Yard"));
        EXPECT_EQ(entry.address.user, QStringLiteral("admin"));
        EXPECT_EQ(entry.address.password, QStringLiteral("p@ss:word"));
        EXPECT_FALSE(entry.address.url.contains(QLatin1Char('@')));
        EXPECT_TRUE(entry.address.url.startsWith(QLatin1String("rtsp")));
    }
}

} // namespace
