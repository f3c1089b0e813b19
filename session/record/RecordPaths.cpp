/*
 * Builds recording paths from the user's settings, the camera name and the opening time; user and
 * camera names pass through SafePathComponent before they become part of a path.
 */
#include "RecordPaths.h"

#include "OpenRecordings.h"
#include "RecordingList.h"
#include "SafeName.h"

#include <QFile>
#include <QSettings>

namespace record {

QString SaveDirectory(const QString& userName) {
    const QString settingsPath =
        QStringLiteral("../conf/") + SafePathComponent(userName) + QStringLiteral("/systemset.ini");
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QString saveDir = settings.value(QStringLiteral("savedir")).toString();
    return saveDir.isEmpty() ? QStringLiteral("../temp") : saveDir;
}

QString RecordingFolder(const QString& saveDirectory, const QString& cameraName) {
    return saveDirectory + QStringLiteral("/video/") + SafePathComponent(cameraName);
}

QString NewRecordingPath(const QString& folder, const QDateTime& opened) {
    for (int second = 0;; ++second) {
        // A taken second moves on by one with full carry: after 20240131235959.avi comes
        // 20240201000000.avi. Nothing is reserved here, so the caller still has to claim the path.
        const QString path = folder + QLatin1Char('/') + RecordingFileName(opened.addSecs(second));
        if (!QFile::exists(path) && !OpenRecordings::IsOpen(path)) {
            return path;
        }
    }
}

} // namespace record
