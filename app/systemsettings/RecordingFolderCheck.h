#pragma once

// Whether a folder can take recordings and pictures: an existing or creatable directory that
// this user may write into. Empty stays allowed: it means the default folder.

#include <QString>

namespace systemsettings {

enum class FolderCheck { Usable, NotADirectory, NotWritable };

// Creates the folder when it is missing; a folder that cannot be made counts as not writable.
FolderCheck CheckRecordingFolder(const QString& path);

} // namespace systemsettings
