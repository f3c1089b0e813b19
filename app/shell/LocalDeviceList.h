#pragma once

// The local-mode camera list in the per-user "device_list.ini": key "groups" (count) and groups
// "group0" .. "group<count-1>", each with "name", "uid" and "password" (stored form). Groups are
// numbered without gaps; a delete moves every higher group down by one.

#include "DeviceAttribute.h"

#include <QString>

class QSettings;

namespace LocalDeviceList {

// The local list holds one camera fewer than the 999 records of a server answer.
inline constexpr int kMaxCameras = 998;

// Fills records[0 .. n-1] and returns n: "groups" cut to kMaxCameras (and to capacity), 0 when
// negative or missing.
int Read(QSettings& settings, DeviceAttribute* records, int capacity);

// Updates the camera's group, found by exact UID, or appends a new group for it.
void Save(QSettings& settings, const CameraUid& uid, const QString& name, const CameraPassword& password);

// Rewrites every password that is not in the sealed form (the legacy form) sealed; returns how
// many were rewritten.
int ResealPasswords(QSettings& settings);

// Removes the camera's group and closes the gap; false when no group has that UID.
bool Delete(QSettings& settings, const CameraUid& uid);

} // namespace LocalDeviceList
