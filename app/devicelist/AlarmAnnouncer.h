#pragma once

// Turns the cameras' live alarms into desktop notifications within the limit (one per camera per
// half minute, none from a camera set to "do not disturb") and keeps the do-not-disturb cameras
// of the account in its notifications.ini. Choosing a notification names its camera.

#include "AlarmNotifyLimit.h"
#include "CameraUid.h"
#include "DesktopNotifier.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class AlarmAnnouncer : public QObject {
    Q_OBJECT
public:
    // settingsPath: the account's notifications.ini (empty: nothing kept). clock: milliseconds
    // of a steady clock (a QElapsedTimer's when not given).
    AlarmAnnouncer(QDBusConnection bus, QString settingsPath, std::function<std::int64_t()> clock = {},
                   QObject* parent = nullptr);

    // The session bus the program's notifications go to: the one the desktop names, else the
    // user's standard socket; never one started for the purpose.
    static QDBusConnection DesktopBus();

    // An alarm the camera reported live.
    void Announce(const CameraUid& uid, const QString& cameraName, uint32_t type, uint32_t time,
                  const QImage& picture);

    bool IsSilenced(const CameraUid& uid) const { return m_limit.IsSilenced(uid.text()); }
    void SetSilenced(const CameraUid& uid, bool silenced);
    int Unannounced(const CameraUid& uid) const { return m_limit.Unannounced(uid.text()); }
    void Forget(const CameraUid& uid) { m_limit.Forget(uid.text()); }

    DesktopNotifier& Notifier() { return m_notifier; }

signals:
    void Chosen(CameraUid uid);

private:
    DesktopNotifier m_notifier;
    QString m_settingsPath;
    std::function<std::int64_t()> m_clock;
    QElapsedTimer m_elapsed;
    AlarmNotifyLimit m_limit;
};
