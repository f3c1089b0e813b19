#pragma once

// How a window of one subsystem opens a window of another without including it.
//
// Each member is wired once at start-up (WireOpeners in the executable) by the subsystem that owns
// the window; the caller only knows the member's signature. A member that nobody wired does
// nothing visible: the Open* helpers below log that instead, so a build without a subsystem still
// runs. Tests wire only what they exercise.

#include "CameraPassword.h"
#include "CameraUid.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

struct Openers {
    // The live view: shows the video session window (created once and reused) and opens the
    // camera in it.
    std::function<void(const CameraUid& uid)> openCamera;
    // The live view lets go of a camera that is being deleted from the list.
    std::function<void(const CameraUid& uid)> closeCamera;
    // The live view shows the layout this account used last, if any (once the camera list is in).
    std::function<void()> restoreLastLayout;
    // Whether the live view shows the camera now (the list then refuses to delete or change it).
    std::function<bool(const CameraUid& uid)> isCameraOpen;
    // The recordings browser for these cameras (UID, name), created once and shown.
    std::function<void(QWidget* parent, const CameraList& cameras)> openFileBrowse;
    // The system settings window, modal.
    std::function<void(QWidget* parent)> openSystemSet;
    // The device settings window of one camera.
    std::function<void(QWidget* parent, const CameraUid& uid)> openDeviceSet;
    // The stand-alone Wi-Fi dialog for a newly added camera, modal; true when it was accepted.
    std::function<bool(QWidget* parent, const CameraUid& uid)> runWifiSetup;
    // The record-mode dialog, modal: -1 cancelled, 0 record on this computer, 1 on the camera's card.
    std::function<int(QWidget* parent, const CameraUid& uid)> chooseRecordMode;
    // The live view's last picture of the camera (null when it does not show it).
    std::function<QImage(const CameraUid& uid)> cameraPicture;
    // The device list's name of a camera it holds ("" when it holds none).
    std::function<QString(const CameraUid& uid)> cameraName;
    // The device list keeps a password that the camera itself has just accepted, so that the
    // next logins (this run and later ones) use it.
    std::function<void(const CameraUid& uid, const CameraPassword& password)> storeCameraPassword;
};

// The process's one set of openers.
Openers& GetOpeners();

// Calls the opener when it is wired; otherwise logs that the window is not part of this build.
void OpenCamera(const CameraUid& uid);
void CloseCamera(const CameraUid& uid);
bool IsCameraOpenInLiveView(const CameraUid& uid);
// Unwired: nothing.
void RestoreLastLayout();
void OpenFileBrowse(QWidget* parent, const CameraList& cameras);
void OpenSystemSet(QWidget* parent);
void OpenDeviceSet(QWidget* parent, const CameraUid& uid);
bool RunWifiSetup(QWidget* parent, const CameraUid& uid);
// Unwired: records on this computer (0).
int ChooseRecordMode(QWidget* parent, const CameraUid& uid);
// Unwired: "".
QString CameraName(const CameraUid& uid);
// Unwired: a null picture.
QImage CameraPicture(const CameraUid& uid);
// Unwired: logged; the password is kept nowhere.
void StoreCameraPassword(const CameraUid& uid, const CameraPassword& password);
