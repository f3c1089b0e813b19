#pragma once

// Recordings cut off by a killed process or a lost machine have no index and wrong sizes: FFmpeg
// still reads them from the front, but nothing knows their length and players cannot seek. The
// repair writes the missing trailer into the file where it lies (AviTrailer.h); a file not in the
// recorder's plain form has its packets copied, without re-encoding, into a complete AVI that
// replaces the broken file in one rename.
//
// A repair can be stopped (its window closed, the program ending): it stops between two packets
// and before its first write, and leaves the file as it was, so a file is either whole or as
// the cut left it.

#include "linkvane_export.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>

namespace record {

// True when the file is a whole AVI: the RIFF sizes match the file and the index is present.
LINKVANE_EXPORT bool IsCompleteAvi(const QString& path);

enum class RepairResult { Repaired, Removed, Failed, Stopped };

// Rebuilds one interrupted file in place. A file that held no video at all is removed.
LINKVANE_EXPORT RepairResult RepairRecording(const QString& path, std::stop_token stop = {});

// Repairs every "*.avi" directly in the folder that is interrupted and not being written by
// this process. Returns how many files were repaired or removed; a stop ends it after the
// file at hand.
LINKVANE_EXPORT int RepairInterruptedRecordings(const QString& folder, std::stop_token stop = {});

// Test hook: called on the repairing thread after each packet handled, with the number handled so
// far, so that a test can stop or hold a repair at a known point. An empty function removes it.
LINKVANE_EXPORT void SetRepairPacketHookForTest(std::function<void(int64_t copied)> hook);

} // namespace record
