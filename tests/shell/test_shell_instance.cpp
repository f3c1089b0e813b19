// The single-instance check between real processes (InstanceProbe runs the real Application).

#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

QString probePath() {
    return QStringLiteral(SHELL_INSTANCE_PROBE);
}

// A server name of its own for each test; a primary killed by a failing test leaves no entry.
class ServerName {
public:
    ServerName()
        : m_name(QStringLiteral("sightbox-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~ServerName() { QLocalServer::removeServer(m_name); }
    ServerName(const ServerName&) = delete;
    ServerName& operator=(const ServerName&) = delete;
    operator const QString&() const { return m_name; }

private:
    QString m_name;
};

// Starts a primary probe and waits until it says it listens.
void startPrimary(QProcess& primary, const QString& name, int wakes) {
    primary.start(probePath(), {name, QString::number(wakes)});
    ASSERT_TRUE(primary.waitForStarted(10000));
    QByteArray said;
    while (!said.contains('\n') && primary.waitForReadyRead(10000)) {
        said += primary.readAllStandardOutput();
    }
    ASSERT_EQ(said, QByteArray("primary listening=1\n"));
}

// Runs a later instance to its end; returns what it printed, with the exit code checked.
QByteArray runSecondary(const QString& name) {
    QProcess secondary;
    secondary.start(probePath(), {name, QStringLiteral("1")});
    EXPECT_TRUE(secondary.waitForFinished(10000));
    EXPECT_EQ(secondary.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(secondary.exitCode(), 0);
    return secondary.readAllStandardOutput();
}

void expectPrimaryWokenAndDone(QProcess& primary, int wakes) {
    ASSERT_TRUE(primary.waitForFinished(15000));
    EXPECT_EQ(primary.exitCode(), 0) << "the primary instance was not woken " << wakes << " times";
    EXPECT_EQ(primary.readAllStandardOutput().count("woken"), wakes);
}

// Many later starts: each ends with 0 and wakes the first, also beyond the few dozen
// connections a server queues when nobody takes them.
TEST(SingleInstance, LaterInstancesEndAndWakeTheFirst) {
    const ServerName name;
    constexpr int kLaterStarts = 40;
    QProcess primary;
    startPrimary(primary, name, kLaterStarts);
    for (int i = 0; i < kLaterStarts; ++i) {
        ASSERT_EQ(runSecondary(name), QByteArray("secondary\n")) << "start " << i;
    }
    expectPrimaryWokenAndDone(primary, kLaterStarts);
}

// A crashed instance leaves its socket file behind; nobody accepts on it.
TEST(SingleInstance, StaleServerEntryIsRemoved) {
    const ServerName name;
    const QByteArray path =
        QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + static_cast<const QString&>(name));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // bound, never listened: connecting is refused, the file stays
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(path)));

    QProcess primary;
    startPrimary(primary, name, 1);
    EXPECT_EQ(runSecondary(name), QByteArray("secondary\n"));
    expectPrimaryWokenAndDone(primary, 1);
}

} // namespace
