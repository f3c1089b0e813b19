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

void OpenCamera(const QString& strUID) {
    if (GetOpeners().openCamera) {
        GetOpeners().openCamera(strUID);
    } else {
        LogUnwired("video session window");
    }
}

void CloseCamera(const QString& strUID) {
    if (GetOpeners().closeCamera) {
        GetOpeners().closeCamera(strUID);
    }
}

bool IsCameraOpenInLiveView(const QString& strUID) {
    return GetOpeners().isCameraOpen && GetOpeners().isCameraOpen(strUID);
}

void OpenFileBrowse(QWidget* parent, const QList<QPair<QString, QString>>& cameras) {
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

void OpenDeviceSet(QWidget* parent, const QString& strUID) {
    if (GetOpeners().openDeviceSet) {
        GetOpeners().openDeviceSet(parent, strUID);
    } else {
        LogUnwired("device settings window");
    }
}

bool RunWifiSetup(QWidget* parent, const QString& strUID) {
    if (GetOpeners().runWifiSetup) {
        return GetOpeners().runWifiSetup(parent, strUID);
    }
    LogUnwired("Wi-Fi set-up dialog");
    return false;
}

int ChooseRecordMode(QWidget* parent, const QString& strUID) {
    if (GetOpeners().chooseRecordMode) {
        return GetOpeners().chooseRecordMode(parent, strUID);
    }
    LogUnwired("record-mode dialog");
    return 0;
}

QString CameraName(const QString& strUID) {
    return GetOpeners().cameraName ? GetOpeners().cameraName(strUID) : QString();
}

void StoreCameraPassword(const QString& strUID, const QString& strPassword) {
    if (GetOpeners().storeCameraPassword) {
        GetOpeners().storeCameraPassword(strUID, strPassword);
    } else {
        g_appLog.Warn("No device list keeps the new password of camera %s; the next start logs in with the old one.",
                      qUtf8Printable(strUID));
    }
}
