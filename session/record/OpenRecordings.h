#pragma once

// The recording files this process is writing right now. The repair of interrupted recordings
// must never touch one of them: a file being written has no index yet either.

#include <QString>

namespace record::OpenRecordings {

// Claims a path for writing; false when another recorder holds it already.
bool Claim(const QString& path);
void Release(const QString& path);
bool IsOpen(const QString& path);

} // namespace record::OpenRecordings
