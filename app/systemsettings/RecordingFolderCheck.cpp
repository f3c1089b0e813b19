#include "RecordingFolderCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace systemsettings {

FolderCheck CheckRecordingFolder(const QString& path) {
    if (path.isEmpty()) {
        return FolderCheck::Usable;
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        return FolderCheck::NotADirectory;
    }
    if (!info.exists() && !QDir().mkpath(path)) {
        return FolderCheck::NotWritable;
    }
    // The permission bits do not tell about read-only mounts or ACLs; a real file does.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".write_probe_XXXXXX")));
    return probe.open() ? FolderCheck::Usable : FolderCheck::NotWritable;
}

} // namespace systemsettings
