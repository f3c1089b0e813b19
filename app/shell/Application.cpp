#include "Application.h"

#include "DialogPlacement.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int kConnectTimeoutMs = 500;

} // namespace

Application::Application(int& argc, char** argv, const QString& serverName) : QApplication(argc, argv) {
    installEventFilter(new DialogPlacer(this));
    CheckSingleInstance(serverName);
}

Application::~Application() = default;

bool Application::IsListening() const {
    return m_localServer && m_localServer->isListening();
}

void Application::CheckSingleInstance(const QString& serverName) {
    QLocalSocket probe;
    probe.connectToServer(serverName, QIODevice::ReadWrite);
    if (probe.waitForConnected(kConnectTimeoutMs)) {
        m_anotherInstance = true;
        probe.abort();
        return;
    }
    // Only a refused connection proves that nobody listens behind an existing entry (a crashed
    // instance left it). A slow first instance must not lose its entry to us.
    const bool staleEntry = probe.error() == QLocalSocket::ConnectionRefusedError;
    probe.abort();

    m_localServer = new QLocalServer(this);
    connect(m_localServer, &QLocalServer::newConnection, this, &Application::OnNewConnection);
    if (!m_localServer->listen(serverName) && staleEntry &&
        m_localServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(serverName);
        m_localServer->listen(serverName);
    }
}

void Application::OnNewConnection() {
    // Each pending connection is taken and dropped: left in the queue, they would fill it after a
    // few dozen later starts, and the server would stop reporting new ones.
    while (QLocalSocket* socket = m_localServer->nextPendingConnection()) {
        socket->abort();
        socket->deleteLater();
    }
    emit newLocalSocketConnection();
}
