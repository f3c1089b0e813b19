#include "ScheduleRules.h"

#include "records/Text.h"
#include "records/TextQt.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <cstring>

namespace devset {

namespace {

int HourOf(const QString& text) {
    const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm"));
    return time.isValid() ? time.hour() : 0;
}

} // namespace

QString HourRangesText(uint32_t hours) {
    QStringList ranges;
    int hour = 0;
    while (hour < 24) {
        if (!(hours & (1u << hour))) {
            ++hour;
            continue;
        }
        const int start = hour;
        while (hour < 24 && (hours & (1u << hour)))
            ++hour;
        ranges << QString::asprintf("%02d:00~%02d:00", start, hour);
    }
    return ranges.join(QLatin1Char(','));
}

QString DatedEntryText(const QString& date, uint32_t hours) {
    const QString ranges = HourRangesText(hours);
    return ranges.isEmpty() ? date + QStringLiteral(":") : date + QStringLiteral(": ") + ranges;
}

DatedEntry ParseDatedEntry(const QString& text) {
    DatedEntry entry;
    const QStringList parts = text.split(QLatin1Char(','));
    const QString& first = parts.at(0);
    const qsizetype colon = first.indexOf(QLatin1Char(':'));
    entry.date = colon < 0 ? first : first.left(colon);
    QStringList ranges;
    const qsizetype rangeStart = first.indexOf(QStringLiteral(": "));
    if (rangeStart >= 0)
        ranges << first.mid(rangeStart + 2);
    for (qsizetype i = 1; i < parts.size(); ++i)
        ranges << parts.at(i);
    for (const QString& range : ranges) {
        if (range.trimmed().isEmpty())
            continue;
        const qsizetype firstTilde = range.indexOf(QLatin1Char('~'));
        const qsizetype lastTilde = range.lastIndexOf(QLatin1Char('~'));
        const int start = HourOf(firstTilde < 0 ? range : range.left(firstTilde));
        const int end = HourOf(lastTilde < 0 ? range : range.mid(lastTilde + 1));
        const int last = end == 0 ? 23 : end - 1;
        for (int hour = start; hour <= last; ++hour)
            entry.hours |= 1u << hour;
    }
    return entry;
}

bool SameSchedule(const SMsgAVIoctrlRecordSchedule& a, const SMsgAVIoctrlRecordSchedule& b) {
    for (std::size_t day = 0; day < records::kScheduleWeekdays; ++day) {
        if (a.week[day] != b.week[day])
            return false;
    }
    for (std::size_t k = 0; k < records::kScheduleDatedEntries; ++k) {
        if (a.days[k].hours != b.days[k].hours || !records::SameText(a.days[k].date, b.days[k].date))
            return false;
    }
    return true;
}

std::optional<SMsgAVIoctrlRecordSchedule> ScheduleFromFile(const QByteArray& bytes, int* dropped) {
    if (bytes.size() != static_cast<qsizetype>(sizeof(SMsgAVIoctrlRecordSchedule)))
        return std::nullopt;
    SMsgAVIoctrlRecordSchedule record{};
    std::memcpy(&record, bytes.constData(), sizeof(record));
    int count = 0;
    for (uint32_t& mask : record.week)
        mask &= kScheduleHourBits;
    for (SScheduleDay& day : record.days) {
        day.hours &= kScheduleHourBits;
        const QString date = records::Latin1Text(day.date);
        if (date.isEmpty()) {
            day = {};
            continue;
        }
        if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid() || day.date[sizeof(day.date) - 1] != 0) {
            day = {};
            ++count;
        }
    }
    std::memset(record.reserved, 0, sizeof(record.reserved));
    if (dropped)
        *dropped = count;
    return record;
}

} // namespace devset
