/*
 * Sends a camera alarm as a Notify call over D-Bus and remembers which camera the returned
 * notification id stands for. The constructor subscribes to the service's two signals; the reply
 * to Notify adds an id to the table, a chosen notification looks its id up there, and a closed one
 * takes its id out. The outcome of a call goes out through Delivered, at once when the bus is not
 * connected, otherwise when the reply arrives.
 */
#include "DesktopNotifier.h"

#include "AppLog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLocale>
#include <QVariantMap>

namespace {

constexpr char kDefaultAction[] = "default";

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, bytes.
QDBusArgument ImageHint(const QImage& picture) {
    // A 640 x 360 picture becomes 160 x 90; one 120 wide keeps its size. RGBA8888 matches the four
    // 8-bit channels announced below.
    const QImage image = picture.scaledToWidth(std::min(DesktopNotifier::kPictureWidth, picture.width()),
                                               Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    // A 160 pixel wide image has a stride of 640 bytes. The byte array copies the pixels, since
    // the image ends with this function.
    argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) {
        g_appLog.Info("No session bus: alarms are shown in the alarm window only.");
        return;
    }
    // The empty service name accepts the signal from whichever process sends it on this path and
    // interface.
    m_bus.connect(QString(), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("ActionInvoked"), this,
                  SLOT(OnActionInvoked(uint, QString)));
    m_bus.connect(QString(), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("NotificationClosed"),
                  this, SLOT(OnNotificationClosed(uint, uint)));
}

QString DesktopNotifier::Summary(const QString& cameraName) {
    return cameraName.toHtmlEscaped();
}

QString DesktopNotifier::Body(const QString& eventText, const QDateTime& when) {
    // Both values go in with one arg call, so a "%2" inside the event text is not replaced by the
    // time.
    return QStringLiteral("%1\n%2").arg(eventText, QLocale().toString(when, QLocale::ShortFormat)).toHtmlEscaped();
}

void DesktopNotifier::Notify(const CameraUid& uid, const QString& cameraName, const QString& eventText,
                             const QDateTime& when, const QImage& picture) {
    if (!m_bus.isConnected()) {
        emit Delivered(uid, false);
        return;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), QStringLiteral("device"));
    // The notification specification wants urgency as a byte, hence uchar; 2 is critical.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(2)));
    if (!picture.isNull()) {
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(ImageHint(picture)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    // The 0 asks for a new notification instead of replacing one, and -1 leaves the display time
    // to the service.
    call << QCoreApplication::applicationName() << 0u << QString() << Summary(cameraName) << Body(eventText, when)
         << QStringList{QLatin1String(kDefaultAction), tr("Open the live view")} << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, uid](QDBusPendingCallWatcher* done) {
        // The watcher is still emitting its signal here, so it must not be deleted directly.
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            // Logged once per run of failures: a later success clears the flag.
            if (!m_failureLogged) {
                m_failureLogged = true;
                g_appLog.Info("Desktop notifications are not available (%s): alarms are shown in the alarm window "
                              "only.",
                              qUtf8Printable(reply.error().name()));
            }
            emit Delivered(uid, false);
            return;
        }
        m_failureLogged = false;
        m_shown.insert(reply.value(), uid);
        emit Delivered(uid, true);
    });
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& action) {
    // The signal goes to every client of the service: only this program's notifications count.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.constEnd() || action != QLatin1String(kDefaultAction)) {
        return;
    }
    emit Chosen(*shown);
}

void DesktopNotifier::OnNotificationClosed(uint id, uint) {
    m_shown.remove(id);
}
