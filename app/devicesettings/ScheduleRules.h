#pragma once

// The record schedule as text and as a file: the list text of a dated entry and its parse, the
// hour ranges, the comparison of two schedules and the exact size of a schedule file.

#include "records/Records.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace devset {

inline constexpr uint32_t kScheduleHourBits = 0x00FFFFFFu;

// "08:00~12:00,14:00~24:00": each maximal run of set hours, the end exclusive; empty for no hour.
QString HourRangesText(uint32_t hours);
// "2024-05-01: 08:00~12:00"; a date with no hour reads "2024-05-01:".
QString DatedEntryText(const QString& date, uint32_t hours);

// A list row split into its date and hours. A row with no range text has no hour.
struct DatedEntry {
    QString date;
    uint32_t hours = 0;
};
DatedEntry ParseDatedEntry(const QString& text);

// Equal when the weekday masks and every dated entry's date text and mask are equal.
bool SameSchedule(const SMsgAVIoctrlRecordSchedule& a, const SMsgAVIoctrlRecordSchedule& b);

// A schedule file's bytes as a record: exactly one record's size, else nullopt. Hours beyond the
// day are cleared and entries whose date is not "yyyy-MM-dd" are dropped (`dropped` counts them).
std::optional<SMsgAVIoctrlRecordSchedule> ScheduleFromFile(const QByteArray& bytes, int* dropped = nullptr);

} // namespace devset
