#include "LiveViewOpener.h"

#include "TabVideoWidget.h"

#include "AppLog.h"
#include "InitManagement.h"
#include "Openers.h"
#include "VideoSessionDlg.h"

#include <QCoreApplication>
#include <QPointer>

namespace liveview {

namespace {

QPointer<VideoSessionDlg>& Window() {
    static QPointer<VideoSessionDlg> window;
    return window;
}

} // namespace

VideoSessionDlg* VideoSession() {
    return Window().data();
}

void OpenCameraInLiveView(const CameraUid& uid) {
    Linkvane* session = g_initManagement ? g_initManagement->GetLinkvane() : nullptr;
    if (!session) {
        APP_ASSERTED();
        return;
    }
    QPointer<VideoSessionDlg>& window = Window();
    if (!window) {
        window = new VideoSessionDlg(session);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->InitWindow();
        // The window has no parent: it goes before the session library does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), [] { delete Window().data(); });
    }
    window->show();
    window->raise();
    window->activateWindow();
    const QString name = CameraName(uid);
    window->OpenVideo(uid, name.isEmpty() ? uid.text() : name);
}

void CloseCameraInLiveView(const CameraUid& uid) {
    if (VideoSessionDlg* window = Window().data()) {
        window->CloseVideo(uid.text());
    }
}

bool IsCameraShownInLiveView(const CameraUid& uid) {
    VideoSessionDlg* window = Window().data();
    return window && window->Tabs() && window->Tabs()->FindVideo(uid.text()) != nullptr;
}

} // namespace liveview
