#pragma once

// Recordings cut off by a killed process or a lost machine have no index and wrong sizes: FFmpeg
// still reads them from the front, but nothing knows their length and players cannot seek. The
// repair copies their packets, without re-encoding, into a complete AVI that replaces the broken
// file in one rename.

#include "linkvane_export.h"

#include <QString>

namespace record {

// True when the file is a whole AVI: the RIFF sizes match the file and the index is present.
LINKVANE_EXPORT bool IsCompleteAvi(const QString& path);

enum class RepairResult { Repaired, Removed, Failed };

// Rebuilds one interrupted file in place. A file that held no video at all is removed.
LINKVANE_EXPORT RepairResult RepairRecording(const QString& path);

// Repairs every "*.avi" directly in the folder that is interrupted and not being written by
// this process. Returns how many files were repaired or removed.
LINKVANE_EXPORT int RepairInterruptedRecordings(const QString& folder);

} // namespace record
