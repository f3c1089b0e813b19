/*
 * Passes live alarms to the desktop notifier when the limit allows it, and keeps the silenced
 * cameras in a settings file. The constructor loads that list into m_limit, which then decides in
 * Announce; SetSilenced changes m_limit first and writes the file afterwards. With an empty
 * settings path the choice lasts only as long as the object.
 */
#include "AlarmAnnouncer.h"

#include "AlarmEventText.h"
#include "AppLog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr char kSilencedKey[] = "silenced";

} // namespace

AlarmAnnouncer::AlarmAnnouncer(QDBusConnection bus, QString settingsPath, std::function<std::int64_t()> clock,
                               QObject* parent)
    : QObject(parent), m_notifier(std::move(bus), this), m_settingsPath(std::move(settingsPath)),
      m_clock(std::move(clock)) {
    // Started before the default clock can be called, as elapsed() has no meaning on a timer that
    // was not started.
    m_elapsed.start();
    if (!m_clock) {
        m_clock = [this] { return m_elapsed.elapsed(); };
    }
    if (!m_settingsPath.isEmpty()) {
        const QStringList silenced =
            QSettings(m_settingsPath, QSettings::IniFormat).value(QLatin1String(kSilencedKey)).toStringList();
        // Goes to m_limit directly, since this class's own SetSilenced would write the file again
        // for each camera read.
        for (const QString& uid : silenced) {
            m_limit.SetSilenced(uid, true);
        }
    }
    connect(&m_notifier, &DesktopNotifier::Chosen, this, &AlarmAnnouncer::Chosen);
}

// An address in the environment wins; otherwise the socket in the runtime directory is used if it
// exists. If neither is found, the named connection returned is unconnected, so callers always get
// an object.
QDBusConnection AlarmAnnouncer::DesktopBus() {
    static const QString kName = QStringLiteral("sightbox-notifications");
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = runtime + QStringLiteral("/bus");
        if (!runtime.isEmpty() && QFileInfo(socket).exists()) {
            address = QStringLiteral("unix:path=") + socket;
        }
    }
    if (address.isEmpty()) {
        return QDBusConnection(kName); // not connected
    }
    return QDBusConnection::connectToBus(address, kName);
}

void AlarmAnnouncer::Announce(const CameraUid& uid, const QString& cameraName, uint32_t type, uint32_t time,
                              const QImage& picture) {
    if (m_limit.Offer(uid.text(), m_clock()) != AlarmNotifyLimit::Decision::Notify) {
        return;
    }
    // The alarm's time counts seconds since 1970 in UTC and is shown in local time.
    m_notifier.Notify(uid, cameraName, AlarmEventText::Of(type),
                      QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time)).toLocalTime(), picture);
}

void AlarmAnnouncer::SetSilenced(const CameraUid& uid, bool silenced) {
    m_limit.SetSilenced(uid.text(), silenced);
    if (m_settingsPath.isEmpty()) {
        return;
    }
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    // The whole list is written each time, so a camera no longer silenced drops out. Sorting keeps
    // the file the same for the same cameras.
    QStringList kept = m_limit.Silenced().values();
    kept.sort();
    settings.setValue(QLatin1String(kSilencedKey), kept);
    // Writing is deferred until sync, so status can report a failure only after it. The choice
    // still holds in m_limit if the file could not be written.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        g_appLog.Warn("Do not disturb for camera %s could not be kept in %s.", qUtf8Printable(uid.text()),
                      qUtf8Printable(m_settingsPath));
    }
}
