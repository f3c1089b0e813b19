#pragma once

// A private session bus for a test (a real dbus-daemon whose socket and configuration lie in the
// test's own folder) and a small notification service to put on it.

#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace notifytest {

inline constexpr int kBusWaitMs = 10000;

// dbus-daemon on a socket in a folder of this test, stopped with the test.
class PrivateBus {
public:
    PrivateBus() {
        const QString config = m_folder.filePath("session.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_folder.path())
                       .toUtf8());
        file.close();
        m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(kBusWaitMs)) {
            return;
        }
        while (m_address.isEmpty() && m_daemon.state() == QProcess::Running) {
            if (m_daemon.canReadLine() || m_daemon.waitForReadyRead(kBusWaitMs)) {
                m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
            } else {
                break;
            }
        }
    }
    ~PrivateBus() {
        m_daemon.terminate();
        m_daemon.waitForFinished(kBusWaitMs);
    }
    bool Ok() const { return !m_address.isEmpty(); }
    QString Address() const { return m_address; }
    // A connection of its own under `name` (one name per connection of this process).
    QDBusConnection Connect(const QString& name) const { return QDBusConnection::connectToBus(m_address, name); }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

struct Received {
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// The notification service: keeps what it was asked to show and numbers it.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<Received> received;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int) {
        received.append({summary, body, actions, hints});
        return static_cast<uint>(received.size()) + 100;
    }
    QStringList GetCapabilities() { return {"actions", "body"}; }
};


} // namespace notifytest
