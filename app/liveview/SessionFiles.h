#pragma once

// The files the video session window writes: snapshots and preset-point pictures, and where
// video_session.ini keeps the preset pictures.
//
// Camera names and UIDs come from servers, the local list or another program's drop, so they
// become folder and file names only through SafePathComponent. A snapshot never replaces an
// earlier one: each is created exclusively, so two snapshots within one second (or from two
// threads) are two files.

#include "CameraUid.h"

#include <QDateTime>
#include <QString>

namespace liveview {

// savedir + "/photo/" + camera name + "/"; savedir is "../temp" when empty.
QString SnapshotFolder(const QString& saveDirectory, const QString& cameraName);

// Creates the folder with its parents and a new empty file in it named after the time
// ("yyyyMMddhhmmss.png", then "yyyyMMddhhmmss_1.png", ...). Returns its path, or an empty string
// with the reason in *error.
QString ReserveSnapshotFile(const QString& folder, const QDateTime& taken, QString* error);

// "../temp/PresetPoint/"
QString PresetPictureFolder();
// "../temp/PresetPoint/" + UID + "_" + index + ".png"
QString PresetPicturePath(const QString& uid, int index);

// The preset pictures of video_session.ini: group UID, key "PresetPoint<index>" = picture path.
class PresetStore {
public:
    explicit PresetStore(QString iniPath) : m_path(std::move(iniPath)) {}

    QString Picture(const CameraUid& uid, int index) const;
    // False when the file could not be written.
    bool Store(const CameraUid& uid, int index, const QString& picturePath);
    bool Clear(const CameraUid& uid, int index);

private:
    QString m_path;
};

} // namespace liveview
