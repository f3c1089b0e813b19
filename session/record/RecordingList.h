#pragma once

// The one rule for what a local recording is: the recorder names its files after the moment it
// opened them, and the recordings browser lists a camera's files by reading that name back.

#include "linkvane_export.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace record {

// "yyyyMMddhhmmss.avi" for a recording opened at `opened` (local time).
LINKVANE_EXPORT QString RecordingFileName(const QDateTime& opened);

// The start time a file name stands for: exactly fourteen digits and ".avi" (any case), else an
// invalid time. Temporaries of the repair ("….avi.repair") and other names are not recordings.
LINKVANE_EXPORT QDateTime RecordingStart(const QString& fileName);

enum class RecordingState {
    Complete,    // a whole AVI with its index: plays and seeks
    Interrupted, // cut off by a crash or a kill; plays from the front until it is repaired
    Recording,   // this process is writing it now; never touched by a repair
};

struct RecordingFile {
    QString path; // folder + "/" + file name
    QDateTime start;
    RecordingState state = RecordingState::Complete;
};

// The recordings directly in `folder` that started on a day in [from, toExclusive), sorted by
// file name ignoring case. Directories and names that are not recordings are skipped; a missing
// folder lists nothing.
LINKVANE_EXPORT QList<RecordingFile> ListRecordings(const QString& folder, const QDate& from, const QDate& toExclusive);

// The same list handed over in pieces of at most `pieceSize` files, in the same order, as the files
// are read, so that a long folder's first recordings can be shown before the last are checked.
// `take` returns false to stop the listing early.
LINKVANE_EXPORT void ListRecordingsInPieces(const QString& folder, const QDate& from, const QDate& toExclusive,
                                            int pieceSize, const std::function<bool(QList<RecordingFile>)>& take);

} // namespace record
