/*
 * Caches decoded preset pictures by camera UID and preset index for one settings file at a time. A
 * lookup goes to the cache first, then to PresetStore and the image file, and falls back to a
 * default picture that is cached separately.
 */
#include "PresetPictures.h"

#include "AppLog.h"
#include "SessionFiles.h"

namespace liveview {

QImage PresetPictures::Picture(const QString& iniPath, const CameraUid& uid, int index, const QString& defaultPath) {
    if (iniPath != m_iniPath) {
        // Another user's file: nothing kept belongs to it.
        m_pictures.clear();
        m_iniPath = iniPath;
    }
    const QPair<QString, int> key(uid.text(), index);
    if (const auto kept = m_pictures.constFind(key); kept != m_pictures.cend()) {
        // A null image is a remembered miss, so the default is looked up with the path given now,
        // not the one of the first call.
        return kept->isNull() ? DefaultPicture(defaultPath) : *kept;
    }
    QImage picture;
    const QString path = PresetStore(iniPath).Picture(uid, index);
    if (!path.isEmpty()) {
        picture = QImage(path);
        if (picture.isNull()) {
            g_appLog.Warn("Preset picture %s cannot be read.", qUtf8Printable(path));
        }
    }
    // Kept also when there is none, so that the next hover reads nothing either.
    m_pictures.insert(key, picture);
    return picture.isNull() ? DefaultPicture(defaultPath) : picture;
}

void PresetPictures::Invalidate(const CameraUid& uid, int index) {
    m_pictures.remove(qMakePair(uid.text(), index));
}

QImage PresetPictures::DefaultPicture(const QString& defaultPath) {
    if (defaultPath != m_defaultPath) {
        // The path is kept even when loading fails, so a bad default is tried and logged once, not
        // on each hover.
        m_defaultPath = defaultPath;
        m_default = QImage(defaultPath);
        if (m_default.isNull()) {
            g_appLog.Warn("Default preset picture %s cannot be read.", qUtf8Printable(defaultPath));
        }
    }
    return m_default;
}

} // namespace liveview
