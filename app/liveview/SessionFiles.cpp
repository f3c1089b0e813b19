#include "SessionFiles.h"

#include "SafeName.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace liveview {

namespace {

QString PresetKey(int index) {
    return QStringLiteral("PresetPoint%1").arg(index);
}

// A UID is a group name of the ini file; a separator in it would open a nested group.
QString PresetGroup(const QString& uid) {
    return SafePathComponent(uid);
}

} // namespace

QString SnapshotFolder(const QString& saveDirectory, const QString& cameraName) {
    const QString base = saveDirectory.isEmpty() ? QStringLiteral("../temp") : saveDirectory;
    return base + QStringLiteral("/photo/") + SafePathComponent(cameraName) + QLatin1Char('/');
}

QString ReserveSnapshotFile(const QString& folder, const QDateTime& taken, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder");
        return {};
    }
    const QString stem = taken.toString(QStringLiteral("yyyyMMddhhmmss"));
    // A burst of clicks needs a handful of suffixes; the bound only stops a folder that refuses
    // every new file from looping for long.
    for (int suffix = 0; suffix < 1000; ++suffix) {
        const QString name = suffix == 0 ? stem : QStringLiteral("%1_%2").arg(stem).arg(suffix);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        if (!file.exists()) {
            *error = file.errorString();
            return {};
        }
    }
    *error = QStringLiteral("no free file name");
    return {};
}

QString PresetPictureFolder() {
    return QStringLiteral("../temp/PresetPoint/");
}

QString PresetPicturePath(const QString& uid, int index) {
    return QStringLiteral("%1%2_%3.png").arg(PresetPictureFolder(), SafePathComponent(uid)).arg(index);
}

QString PresetStore::Picture(const CameraUid& uid, int index) const {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(PresetGroup(uid.text()));
    return settings.value(PresetKey(index)).toString();
}

bool PresetStore::Store(const CameraUid& uid, int index, const QString& picturePath) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(PresetGroup(uid.text()));
    settings.setValue(PresetKey(index), picturePath);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool PresetStore::Clear(const CameraUid& uid, int index) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(PresetGroup(uid.text()));
    settings.remove(PresetKey(index));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace liveview
