#include "LocalDeviceList.h"

#include "AppLog.h"
#include "PasswordForm.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString kGroups = QStringLiteral("groups");
const QString kName = QStringLiteral("name");
const QString kUid = QStringLiteral("uid");
const QString kPassword = QStringLiteral("password");

QString groupName(int index) {
    return QStringLiteral("group%1").arg(index);
}

struct StoredCamera {
    QString uid;
    QString name;
    QString password; // stored form
};

} // namespace

namespace LocalDeviceList {

int Read(QSettings& settings, DeviceAttribute* records, int capacity) {
    const int count = std::min({settings.value(kGroups, 0).toInt(), kMaxCameras, capacity});
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(groupName(i));
        FillDeviceAttribute(records[i], settings.value(kName).toString(), CameraUid(settings.value(kUid).toString()),
                            CameraPassword(PasswordForm::Decode(settings.value(kPassword).toString())));
        settings.endGroup();
    }
    return std::max(count, 0);
}

void Save(QSettings& settings, const CameraUid& uid, const QString& name, const CameraPassword& password) {
    const int count = settings.value(kGroups, 0).toInt();
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        settings.beginGroup(groupName(i));
        found = settings.value(kUid).toString() == uid.text();
        if (!found) {
            settings.endGroup();
        }
    }
    if (!found) {
        const int index = std::max(count, 0);
        settings.setValue(kGroups, index + 1);
        settings.beginGroup(groupName(index));
        settings.setValue(kUid, uid.text());
    }
    settings.setValue(kName, name);
    settings.setValue(kPassword, PasswordForm::Encode(password.text()));
    settings.endGroup();
}

int ResealPasswords(QSettings& settings) {
    const int count = std::min(settings.value(kGroups, 0).toInt(), kMaxCameras);
    int resealed = 0;
    for (int i = 0; i < count; ++i) {
        const QString key = groupName(i) + QLatin1Char('/') + kPassword;
        const QString stored = settings.value(key).toString();
        if (stored.isEmpty() || PasswordForm::IsSealed(stored)) {
            continue;
        }
        const QString sealed = PasswordForm::Reseal(stored);
        if (!sealed.isEmpty()) {
            settings.setValue(key, sealed);
            ++resealed;
        }
    }
    return resealed;
}

bool Delete(QSettings& settings, const CameraUid& uid) {
    const int count = settings.value(kGroups, 0).toInt();
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i) {
        if (settings.value(groupName(i) + QLatin1Char('/') + kUid).toString() == uid.text()) {
            index = i;
        }
    }
    if (index < 0) {
        return false;
    }
    // Walking down from the top, each group takes the values of the one above it.
    StoredCamera carried;
    bool carrying = false;
    for (int j = count - 1; j >= index; --j) {
        settings.beginGroup(groupName(j));
        StoredCamera current{settings.value(kUid).toString(), settings.value(kName).toString(),
                             settings.value(kPassword).toString()};
        if (carrying) {
            settings.setValue(kUid, carried.uid);
            settings.setValue(kName, carried.name);
            settings.setValue(kPassword, PasswordForm::Reseal(carried.password));
        }
        settings.endGroup();
        carried = std::move(current);
        carrying = true;
    }
    settings.setValue(kGroups, count - 1);
    settings.remove(groupName(count - 1));
    settings.sync();
    g_appLog.Info("Deleted camera, uid: %s.", qPrintable(uid.text()));
    return true;
}

} // namespace LocalDeviceList
