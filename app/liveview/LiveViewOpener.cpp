#include "LiveViewOpener.h"

#include "TabVideoWidget.h"

#include "AppLog.h"
#include "InitManagement.h"
#include "LayoutStore.h"
#include "Openers.h"
#include "SettingsPaths.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"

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

namespace {

VideoSessionDlg* ShownWindow() {
    Linkvane* session = g_initManagement ? g_initManagement->GetLinkvane() : nullptr;
    if (!session) {
        APP_ASSERTED();
        return nullptr;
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
    return window.data();
}

} // namespace

void OpenCameraInLiveView(const CameraUid& uid) {
    if (VideoSessionDlg* window = ShownWindow()) {
        const QString name = CameraName(uid);
        window->OpenVideo(uid, name.isEmpty() ? uid.text() : name);
    }
}

void RestoreLastLayout() {
    const QString user = g_initManagement ? g_initManagement->GetUserName() : QString();
    if (user.isEmpty()) {
        return;
    }
    const LayoutStore store(SettingsPaths::LayoutsPath(user));
    const QString last = store.LastUsed();
    const std::optional<SavedLayout> layout = last.isEmpty() ? std::nullopt : store.Find(last);
    if (!layout) {
        return;
    }
    if (VideoSessionDlg* window = ShownWindow()) {
        window->RestoreLayout(*layout);
    }
}

void CloseCameraInLiveView(const CameraUid& uid) {
    if (VideoSessionDlg* window = Window().data()) {
        window->CloseVideo(uid.text());
    }
}

QImage CameraPictureInLiveView(const CameraUid& uid) {
    VideoSessionDlg* window = Window().data();
    const VideoWidget* tile = window && window->Tabs() ? window->Tabs()->FindVideo(uid.text()) : nullptr;
    return tile ? tile->Picture() : QImage();
}

bool IsCameraShownInLiveView(const CameraUid& uid) {
    VideoSessionDlg* window = Window().data();
    return window && window->Tabs() && window->Tabs()->FindVideo(uid.text()) != nullptr;
}

} // namespace liveview
