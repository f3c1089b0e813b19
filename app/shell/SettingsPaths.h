#pragma once

// Where each settings file lives, relative to the working directory (the program's bin/).
// Names that come from outside (account names, UIDs) pass through SafePathComponent, so that
// they stay one folder or file inside "../conf/".

#include <QString>

namespace SettingsPaths {

QString ConfDir();                                 // "../conf/"
QString LoginPath();                               // "../conf/login.ini"
QString DeploymentPath();                          // "../conf/deployment.ini"
QString UserDir(const QString& userName);          // "../conf/" + user + "/"
QString SystemSetPath(const QString& userName);    // + "systemset.ini"
QString DeviceListPath(const QString& userName);   // + "device_list.ini"
QString VideoSessionPath(const QString& userName); // + "video_session.ini"
QString DeviceSetPath(const QString& userName);    // + "device_set.ini"
QString LayoutsPath(const QString& userName);      // + "layouts.ini"
QString NotificationsPath(const QString& userName); // + "notifications.ini"
QString LocalSchedulePath(const QString& uid);     // "../conf/" + UID + ".dat"

} // namespace SettingsPaths

// The keys of "login.ini" (top level, no groups).
namespace LoginKeys {

inline constexpr char kUserName[] = "username";            // text: the trimmed user name
inline constexpr char kPassword[] = "password";            // text: stored password form
inline constexpr char kRememberPassword[] = "rememberpwd"; // bool, default false
inline constexpr char kAutoLogin[] = "autologin";          // bool, default false
inline constexpr char kLocalMode[] = "localmode";          // bool, default false

} // namespace LoginKeys

// The key of "systemset.ini": the recording and snapshot directory; empty means "../temp".
namespace SystemSetKeys {

inline constexpr char kSaveDir[] = "savedir";

} // namespace SystemSetKeys
