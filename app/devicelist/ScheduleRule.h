#pragma once

// When a camera records by its local record schedule, and the schedule file it comes from.
//
// A camera records in an hour that is set in today's weekday mask or in the first dated entry
// whose date is today: a dated entry adds hours to its weekday and takes none away. The decision
// is a pure function of the record and the local time, so the main window's timer only compares
// it with whether the camera records now.

#include "records/Records.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace schedule {

// True when the schedule asks for recording at this local date and time.
bool WantsRecording(const SMsgAVIoctrlRecordSchedule& record, const QDateTime& localNow);

enum class Action { None, Start, Stop };

// What the timer does for a camera that does (or does not) record by schedule now.
Action Decide(const SMsgAVIoctrlRecordSchedule& record, const QDateTime& localNow, bool recording);

// The schedule file "../conf/<UID>.dat": exactly one record. A missing file gives nothing; a file
// of any other size gives nothing and a reason in `problem`, so that a truncated or foreign file
// is never read past its end.
std::optional<SMsgAVIoctrlRecordSchedule> ReadFile(const QString& path, QString* problem);

} // namespace schedule
