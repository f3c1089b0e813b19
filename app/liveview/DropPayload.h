#pragma once

// The payload of a camera dragged from the device list ("application/device-list-item"): a data
// stream of two strings, UID and name. Any program on the desktop can drop that format, so a
// payload counts only when it is small, reads cleanly and names a camera the program knows.

#include "CameraUid.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace liveview {

inline constexpr char kDeviceListMime[] = "application/device-list-item";
// Two strings of at most 256 characters each fit many times over.
inline constexpr int kMaxDropPayloadBytes = 4096;

struct DroppedCamera {
    CameraUid uid;
    QString name;
};

std::optional<DroppedCamera> ParseDropPayload(const QByteArray& payload,
                                              const std::function<bool(const QString& uid)>& isRegistered);

// What the device list puts into a drag.
QByteArray MakeDropPayload(const CameraUid& uid, const QString& name);

} // namespace liveview
