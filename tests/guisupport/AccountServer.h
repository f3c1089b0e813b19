#pragma once

// The real account server (sightbox-accountd) for window tests: a child process on a free
// loopback port with a throw-away state folder, started by the constructor.
//
//   guitest::AccountServer server;
//   ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
//   server.AddUser("demo@example.com", "secret1");
//   server.AddCamera("demo@example.com", cameras.Uid(0), "Door", cameras.Password(0));
//   server.PointProgramAtIt();   // before the program reads its deployment settings

#include "AccountServerProcess.h"

#include <QString>
#include <QStringList>

namespace guitest {

class AccountServer {
public:
    // Extra options for the server, e.g. {"--session-idle", "1"}.
    explicit AccountServer(const QStringList& extraOptions = {});

    bool Ok() const { return m_process.running(); }
    QString Error() const { return QString::fromStdString(m_process.error()); }

    QString BaseUrl() const { return QString::fromStdString(m_process.baseUrl()); }
    QString CaFile() const { return QString::fromStdString(m_process.caFile()); }
    QString OutboxFolder() const { return QString::fromStdString(m_process.outboxFolder()); }

    // Seeding through the server's command line; passwords are passed as UTF-8 (the server reads
    // the program's Latin-1 the same way).
    bool AddUser(const QString& email, const QString& password);
    bool AddCamera(const QString& email, const QString& uid, const QString& name, const QString& password);

    // Sets SIGHTBOX_ACCOUNT_SERVER and SIGHTBOX_ACCOUNT_CA_FILE for this process.
    void PointProgramAtIt() const;

    // Stop (the server becomes unreachable) and start again on the same port with the same
    // accounts and certificate; a restart ends every session.
    void Stop() { m_process.stop(); }
    bool Restart() { return m_process.restart(); }
    // The same, with other options from now on (e.g. the server's test switches, which make
    // chosen endpoints answer a given result code, HTTP status, or nothing).
    bool RestartWith(const QStringList& options);

    accounttest::AccountServerProcess& Process() { return m_process; }

private:
    accounttest::AccountServerProcess m_process;
};

} // namespace guitest
