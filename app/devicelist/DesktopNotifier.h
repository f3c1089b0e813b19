#pragma once

// Camera alarms as desktop notifications (the freedesktop notification service on the session
// bus). Each notification offers one action, the default; choosing it announces the camera so
// that its live view opens. The call is asynchronous: the GUI thread never waits for the bus.
// Without a service on the bus a notification simply fails and is logged once; the alarm window
// goes on as before.

#include "CameraUid.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr char kService[] = "org.freedesktop.Notifications";
    static constexpr char kPath[] = "/org/freedesktop/Notifications";
    static constexpr char kInterface[] = "org.freedesktop.Notifications";
    // Pictures are scaled to this width at most: the hint travels whole over the bus.
    static constexpr int kPictureWidth = 160;

    explicit DesktopNotifier(QDBusConnection bus, QObject* parent = nullptr);

    // Raises the notification; `picture` may be null (no camera picture shown).
    void Notify(const CameraUid& uid, const QString& cameraName, const QString& eventText, const QDateTime& when,
                const QImage& picture);

    // The summary and body of a notification, escaped: some services read the body as markup, and
    // a camera's name is outside text.
    static QString Summary(const QString& cameraName);
    static QString Body(const QString& eventText, const QDateTime& when);

signals:
    // The person chose the notification of this camera.
    void Chosen(CameraUid uid);
    // The service took (accepted) or refused the notification; for tests and the log.
    void Delivered(CameraUid uid, bool accepted);

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QHash<uint, CameraUid> m_shown;
    bool m_failureLogged = false;
};
