#pragma once

// The program's one video session window: made on the first camera the device list opens, shown
// and reused for every later one, and forgotten when the person closes it (the next camera makes
// a new one). The device list never holds the window itself, so closing it leaves the list alone.

#include "CameraUid.h"

#include <QImage>

class VideoSessionDlg;

namespace liveview {

// Shows the window (making it when there is none) and opens the camera in it.
void OpenCameraInLiveView(const CameraUid& uid);
// Shows the layout restored last (or saved last) by this account, when it has one: the window is
// made and the layout's cameras opened. Nothing happens when there is none.
void RestoreLastLayout();
// Lets go of a camera that is being deleted; nothing when no window is open.
void CloseCameraInLiveView(const CameraUid& uid);
// The last picture a tile of the open window shows of the camera; null when none shows it.
QImage CameraPictureInLiveView(const CameraUid& uid);
// Whether a tile or tab of the open window shows the camera.
bool IsCameraShownInLiveView(const CameraUid& uid);
// The window while it is open, else null.
VideoSessionDlg* VideoSession();

} // namespace liveview
