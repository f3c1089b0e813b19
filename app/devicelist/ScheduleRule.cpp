#include "ScheduleRule.h"

#include <QFile>

#include <cstring>

namespace schedule {

namespace {

bool HourSet(uint32_t mask, int hour) {
    return hour >= 0 && hour < 32 && (mask >> hour) & 1u;
}

} // namespace

bool WantsRecording(const SMsgAVIoctrlRecordSchedule& record, const QDateTime& localNow) {
    const int hour = localNow.time().hour();
    const QByteArray today = localNow.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    for (const SScheduleDay& day : record.days) {
        if (records::TextOf(day.date) == std::string_view(today.constData(), static_cast<std::size_t>(today.size()))) {
            if (HourSet(day.hours, hour))
                return true;
            break; // only the first entry of the day counts
        }
    }
    // Qt counts Monday = 1 ... Sunday = 7; the record starts on Sunday.
    const int weekday = localNow.date().dayOfWeek() % 7;
    return HourSet(record.week[weekday], hour);
}

Action Decide(const SMsgAVIoctrlRecordSchedule& record, const QDateTime& localNow, bool recording) {
    const bool wanted = WantsRecording(record, localNow);
    if (wanted && !recording)
        return Action::Start;
    if (!wanted && recording)
        return Action::Stop;
    return Action::None;
}

std::optional<SMsgAVIoctrlRecordSchedule> ReadFile(const QString& path, QString* problem) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return std::nullopt;
    }
    // One byte more than a record tells a longer file from a whole one.
    const QByteArray bytes = file.read(static_cast<qint64>(sizeof(SMsgAVIoctrlRecordSchedule)) + 1);
    if (bytes.size() != static_cast<qsizetype>(sizeof(SMsgAVIoctrlRecordSchedule))) {
        if (problem)
            *problem = QStringLiteral("%1 bytes where a schedule has %2").arg(file.size()).arg(sizeof(SMsgAVIoctrlRecordSchedule));
        return std::nullopt;
    }
    SMsgAVIoctrlRecordSchedule record;
    std::memcpy(&record, bytes.constData(), sizeof record);
    return record;
}

} // namespace schedule
