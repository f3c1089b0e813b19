#include "Openers.h"

#include "AppLog.h"

namespace {

void LogUnwired(const char* window) {
    g_appLog.Info("The %s is not part of this build; nothing is opened.", window);
}

} // namespace

Openers& GetOpeners() {
    static Openers openers;
    return openers;
}

void OpenCamera(const CameraUid& uid) {
    if (GetOpeners().openCamera) {
        GetOpeners().openCamera(uid);
    } else {
        LogUnwired("video session window");
    }
}

void CloseCamera(const CameraUid& uid) {
    if (GetOpeners().closeCamera) {
        GetOpeners().closeCamera(uid);
    }
}

bool IsCameraOpenInLiveView(const CameraUid& uid) {
    return GetOpeners().isCameraOpen && GetOpeners().isCameraOpen(uid);
}

void OpenFileBrowse(QWidget* parent, const CameraList& cameras) {
    if (GetOpeners().openFileBrowse) {
        GetOpeners().openFileBrowse(parent, cameras);
    } else {
        LogUnwired("recordings browser");
    }
}

void OpenSystemSet(QWidget* parent) {
    if (GetOpeners().openSystemSet) {
        GetOpeners().openSystemSet(parent);
    } else {
        LogUnwired("system settings window");
    }
}

void OpenDeviceSet(QWidget* parent, const CameraUid& uid) {
    if (GetOpeners().openDeviceSet) {
        GetOpeners().openDeviceSet(parent, uid);
    } else {
        LogUnwired("device settings window");
    }
}

bool RunWifiSetup(QWidget* parent, const CameraUid& uid) {
    if (GetOpeners().runWifiSetup) {
        return GetOpeners().runWifiSetup(parent, uid);
    }
    LogUnwired("Wi-Fi set-up dialog");
    return false;
}

int ChooseRecordMode(QWidget* parent, const CameraUid& uid) {
    if (GetOpeners().chooseRecordMode) {
        return GetOpeners().chooseRecordMode(parent, uid);
    }
    LogUnwired("record-mode dialog");
    return 0;
}

void RestoreLastLayout() {
    if (GetOpeners().restoreLastLayout) {
        GetOpeners().restoreLastLayout();
    }
}

QImage CameraPicture(const CameraUid& uid) {
    return GetOpeners().cameraPicture ? GetOpeners().cameraPicture(uid) : QImage();
}

QString CameraName(const CameraUid& uid) {
    return GetOpeners().cameraName ? GetOpeners().cameraName(uid) : QString();
}

void StoreCameraPassword(const CameraUid& uid, const CameraPassword& password) {
    if (GetOpeners().storeCameraPassword) {
        GetOpeners().storeCameraPassword(uid, password);
    } else {
        g_appLog.Warn("No device list keeps the new password of camera %s; the next start logs in with the old one.",
                      qUtf8Printable(uid.text()));
    }
}
