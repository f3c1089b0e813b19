#pragma once

// The in and out marks of a clip to export and the rules around them: where they sit on a
// recording's position bar, which recordings hold the marked range, the range that covers chosen
// recordings whole, and the file name proposed for the clip.

#include "Event.h"
#include "record/RecordingList.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class ClipMarks {
public:
    const std::optional<QDateTime>& In() const { return m_in; }
    const std::optional<QDateTime>& Out() const { return m_out; }
    bool IsComplete() const { return m_in && m_out; }

    // A mark that would leave the range empty or reversed drops the other one.
    void SetIn(const QDateTime& time);
    void SetOut(const QDateTime& time);
    void Clear();

private:
    std::optional<QDateTime> m_in;
    std::optional<QDateTime> m_out;
};

// Where a moment sits on the position bar (0 to 1000) of a recording that started at `start` and
// lasts `seconds`; empty when it lies outside it or the length is unknown.
std::optional<int> PermilleOn(const QDateTime& time, const QDateTime& start, double seconds);

// The local recordings of the list that hold some of [in, out), in time order. Each recording is
// taken to run until the next one starts (at most the day strip's longest span).
QList<record::RecordingFile> LocalSourcesIn(const QList<Event>& events, const QDateTime& in, const QDateTime& out);

// From the first chosen recording's start to the end of the last one's span.
std::pair<QDateTime, QDateTime> RangeOfRecordings(const QList<Event>& chosen, const QList<Event>& all);

// "<camera> <yyyy-MM-dd HH.mm.ss> to <HH.mm.ss><suffix>" (the out mark's date too when it is
// another day), with characters that file systems refuse replaced.
QString ProposedClipName(const QString& cameraName, const QDateTime& in, const QDateTime& out, const QString& suffix);
