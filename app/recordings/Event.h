#pragma once

// One recording the browser lists: a local file or a recording on the camera's card. The browser
// keeps these by value; the playing item is a copy, so a new query never pulls it away.

#include "records/Common.h"
#include "record/RecordingList.h"

#include <QDateTime>
#include <QString>

struct Event {
    bool local = false;
    QString UID;
    STimeDay time{}; // start of the recording
    QString path;    // the local file; empty for a card recording
    record::RecordingState state = record::RecordingState::Complete;

    QDateTime StartTime() const;
    // The day the recording started, read from its fields alone (cheap for long lists).
    QDate StartDay() const { return QDate(time.year, time.month, time.day); }
    // Same recording: camera, kind, start time and file. The start is compared field by field,
    // which is cheap enough to search a list of thousands.
    bool SameAs(const Event& other) const;
};

// A card time as a local date-time; invalid for a day that does not exist.
QDateTime DateTimeOf(const STimeDay& time);
STimeDay TimeDayOf(const QDateTime& time);
