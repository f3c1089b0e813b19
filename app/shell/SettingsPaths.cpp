#include "SettingsPaths.h"

#include "SafeName.h"

namespace SettingsPaths {

QString ConfDir() {
    return QStringLiteral("../conf/");
}
QString LoginPath() {
    return ConfDir() + QStringLiteral("login.ini");
}
QString DeploymentPath() {
    return ConfDir() + QStringLiteral("deployment.ini");
}
QString UserDir(const QString& userName) {
    return ConfDir() + SafePathComponent(userName) + QLatin1Char('/');
}
QString SystemSetPath(const QString& userName) {
    return UserDir(userName) + QStringLiteral("systemset.ini");
}
QString DeviceListPath(const QString& userName) {
    return UserDir(userName) + QStringLiteral("device_list.ini");
}
QString VideoSessionPath(const QString& userName) {
    return UserDir(userName) + QStringLiteral("video_session.ini");
}
QString DeviceSetPath(const QString& userName) {
    return UserDir(userName) + QStringLiteral("device_set.ini");
}
QString LayoutsPath(const QString& userName) {
    return UserDir(userName) + QStringLiteral("layouts.ini");
}
QString NotificationsPath(const QString& userName) {
    return UserDir(userName) + QStringLiteral("notifications.ini");
}
QString LocalSchedulePath(const QString& uid) {
    return ConfDir() + SafePathComponent(uid) + QStringLiteral(".dat");
}

} // namespace SettingsPaths
