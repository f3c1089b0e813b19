#pragma once

// A camera's identity (its UID) as a type of its own, so that it cannot be passed where a display
// name, a password or a path is expected, nor the other way round. The session library keeps
// plain strings; code hands it `text()`.

#include "TaggedText.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

struct CameraUidTag;
using CameraUid = TaggedText<CameraUidTag>;

Q_DECLARE_METATYPE(CameraUid)

// Cameras with their display names (UID, name), in the device list's order.
using CameraList = QList<QPair<CameraUid, QString>>;
