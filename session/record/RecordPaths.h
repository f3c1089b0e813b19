#pragma once

// Where a camera's recordings go: savedir + "/video/" + camera name + "/" + yyyyMMddhhmmss.avi.

#include "linkvane_export.h"

#include <QDateTime>
#include <QString>

namespace record {

// "savedir" of the user's "systemset.ini", or "../temp" when it is empty.
LINKVANE_EXPORT QString SaveDirectory(const QString& userName);

// The camera's recording folder below the save directory; the camera name stays one folder.
LINKVANE_EXPORT QString RecordingFolder(const QString& saveDirectory, const QString& cameraName);

// A file name in folder for a recording opened at `opened` that neither exists nor is being
// written: when two recorders of one camera open a file within the same second, the later one
// takes the next free second, so that the name still reads as a time.
LINKVANE_EXPORT QString NewRecordingPath(const QString& folder, const QDateTime& opened);

} // namespace record
