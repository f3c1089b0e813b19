#pragma once

// A camera's display name as the camera keeps it: the local 8-bit form of the name, as many bytes
// as its name record holds. The add and modify dialog cuts a longer name while it is typed, so
// the name in the list is the name the camera gets.

#include "records/Maintenance.h"

#include <QString>

#include <cstddef>

namespace CameraNameField {

// The record's text field without its terminating NUL.
inline constexpr std::size_t kMaxBytes = sizeof(SMsgAVIoctrlSetDeviceNameReq::name) - 1;

// The longest prefix of `name`, in whole characters, whose local 8-bit form fits kMaxBytes.
QString Fitted(const QString& name);

} // namespace CameraNameField
