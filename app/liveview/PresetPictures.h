#pragma once

// The preset pictures as the preview shows them while the pointer moves over the preset list:
// each read from video_session.ini and decoded once, then kept until that preset's picture is
// saved or cleared. A hover must not parse the settings file and decode a PNG every time.

#include "CameraUid.h"

#include <QHash>
#include <QImage>
#include <QPair>
#include <QString>

namespace liveview {

class PresetPictures {
public:
    // The picture for the preset, or the default picture when none is stored or the stored one
    // cannot be read (null when neither can). iniPath is the user's video_session.ini.
    QImage Picture(const QString& iniPath, const CameraUid& uid, int index, const QString& defaultPath);
    // The preset's picture was saved or cleared: the next Picture reads it again.
    void Invalidate(const CameraUid& uid, int index);

private:
    QImage DefaultPicture(const QString& defaultPath);

    QString m_iniPath; // the file the kept pictures come from
    QHash<QPair<QString, int>, QImage> m_pictures;
    QString m_defaultPath;
    QImage m_default;
};

} // namespace liveview
