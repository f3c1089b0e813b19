#pragma once

// A camera's password as a type of its own, so that it cannot be passed where the camera's name
// or UID is expected (they travel side by side through the device list, the add dialog and the
// account client). The session library and the records keep plain strings; code hands them
// `text()`. Never log it.

#include "TaggedText.h"

struct CameraPasswordTag;
using CameraPassword = TaggedText<CameraPasswordTag>;
