#pragma once

// How much a recording may still write on the volume of a directory.

#include "linkvane_export.h"

#include <QString>

#include <functional>

namespace record {

// Bytes this user may write on the volume holding dir; -1 when the query fails.
LINKVANE_EXPORT qint64 FreeBytes(const QString& dir);

// Test hook: answer FreeBytes from this function instead of the volume; an empty function
// restores the real query.
LINKVANE_EXPORT void SetFreeBytesForTest(std::function<qint64(const QString&)> probe);

} // namespace record
