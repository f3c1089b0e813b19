#pragma once

// What a camera row carries when it is dragged onto the live view: the MIME type
// "application/device-list-item" with the UID and then the name, each as QDataStream writes a
// QString (a 32-bit big-endian byte count, then UTF-16 big-endian characters).

#include "CameraUid.h"

#include <QByteArray>
#include <QString>

namespace devicedrag {

inline constexpr char kMimeType[] = "application/device-list-item";

QByteArray Encode(const CameraUid& uid, const QString& name);
// False when the data is not a whole payload.
bool Decode(const QByteArray& data, CameraUid* uid, QString* name);

} // namespace devicedrag
