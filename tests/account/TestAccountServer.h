#pragma once

// The real account server for the account client's tests, with the Qt types those tests use.

#include "AccountServerProcess.h"

#include <QString>
#include <QtGlobal>

class TestAccountServer {
public:
    TestAccountServer() { m_process.start(); }

    bool Ok() const { return m_process.running(); }
    QString Error() const { return QString::fromStdString(m_process.error()); }
    QString BaseUrl() const { return QString::fromStdString(m_process.baseUrl()); }
    QString CaFile() const { return QString::fromStdString(m_process.caFile()); }
    QString OutboxFolder() const { return QString::fromStdString(m_process.outboxFolder()); }

    bool AddUser(const QString& email, const QString& password) {
        return m_process.addUser(email.toStdString(), password.toStdString());
    }
    bool AddCamera(const QString& email, const QString& uid, const QString& name, const QString& password) {
        return m_process.addCamera(email.toStdString(), uid.toStdString(), name.toStdString(), password.toStdString());
    }

    // The deployment settings of a program made after this call point at this server.
    void PointProgramAtIt() const {
        qputenv("SIGHTBOX_ACCOUNT_SERVER", m_process.baseUrl().c_str());
        qputenv("SIGHTBOX_ACCOUNT_CA_FILE", m_process.caFile().c_str());
    }

    void Stop() { m_process.stop(); }
    accounttest::AccountServerProcess& Process() { return m_process; }

private:
    accounttest::AccountServerProcess m_process;
};
