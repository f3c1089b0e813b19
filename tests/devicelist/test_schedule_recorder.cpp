// The schedule check: which cameras of a list it starts and stops at a given time, and when a
// failed start is reported.

#include "ScheduleRecorder.h"

#include <gtest/gtest.h>

namespace {

// Wednesday, 14:30.
const QDateTime kInHour14(QDate(2026, 12, 16), QTime(14, 30));
const QDateTime kInHour15(QDate(2026, 12, 16), QTime(15, 0));

SMsgAVIoctrlRecordSchedule Hour14OnWednesdays() {
    SMsgAVIoctrlRecordSchedule record{};
    record.week[3] = 1u << 14;
    return record;
}

ScheduleRecorder::Camera CameraOf(const char* uid, bool scheduled, bool recording, bool connected) {
    return {CameraUid(QString::fromLatin1(uid)),
            scheduled ? std::optional(Hour14OnWednesdays()) : std::nullopt, recording, connected};
}

TEST(ScheduleRecorder, StartsAndStopsEachCameraByItsScheduleAndState) {
    const QList<ScheduleRecorder::Camera> cameras = {
        CameraOf("IDLE-CONNECTED", true, false, true),
        CameraOf("IDLE-OFFLINE", true, false, false),
        CameraOf("ALREADY-RECORDING", true, true, true),
        CameraOf("NO-SCHEDULE", false, false, true),
        CameraOf("NO-SCHEDULE-RECORDING", false, true, true),
    };
    struct Case {
        const char* what;
        QDateTime now;
        QList<CameraUid> start;
        QList<CameraUid> stop;
    };
    const Case cases[] = {
        {"inside the hour: only the connected idle camera starts", kInHour14, {CameraUid(QStringLiteral("IDLE-CONNECTED"))}, {}},
        {"after the hour: the recording camera stops", kInHour15, {}, {CameraUid(QStringLiteral("ALREADY-RECORDING"))}},
    };
    const ScheduleRecorder recorder;
    for (const Case& c : cases) {
        const ScheduleRecorder::Plan plan = recorder.Check(cameras, c.now);
        EXPECT_EQ(plan.start, c.start) << c.what;
        EXPECT_EQ(plan.stop, c.stop) << c.what;
    }
}

TEST(ScheduleRecorder, StopsARecordingCameraThatWentOfflineOutsideItsHours) {
    const ScheduleRecorder::Plan plan = ScheduleRecorder().Check({CameraOf("GONE", true, true, false)}, kInHour15);
    EXPECT_EQ(plan.stop, QList<CameraUid>{CameraUid(QStringLiteral("GONE"))});
    EXPECT_TRUE(plan.start.isEmpty());
}

TEST(ScheduleRecorder, ReportsAFailedStartOnceUntilTheCameraStartsOrComesBack) {
    const CameraUid porch(QStringLiteral("PORCH"));
    const CameraUid shed(QStringLiteral("SHED"));
    ScheduleRecorder recorder;
    EXPECT_TRUE(recorder.StartFailed(porch));
    EXPECT_FALSE(recorder.StartFailed(porch)) << "the retry a second later";
    EXPECT_TRUE(recorder.StartFailed(shed)) << "each camera is told of separately";
    recorder.StartSucceeded(porch);
    EXPECT_TRUE(recorder.StartFailed(porch)) << "a failure after a start is news";
    recorder.Forget(shed);
    EXPECT_TRUE(recorder.StartFailed(shed)) << "a failure after coming online again is news";
}

} // namespace
