#include "AccountServer.h"

#include <QtGlobal>

namespace guitest {

namespace {

std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> options;
    for (const QString& option : list)
        options.push_back(option.toStdString());
    return options;
}

} // namespace

AccountServer::AccountServer(const QStringList& extraOptions) {
    m_process.start(ToStd(extraOptions));
}

bool AccountServer::RestartWith(const QStringList& options) {
    const int port = m_process.port();
    return port > 0 && m_process.start(ToStd(options), port);
}

bool AccountServer::AddUser(const QString& email, const QString& password) {
    return m_process.addUser(email.toStdString(), password.toStdString());
}

bool AccountServer::AddCamera(const QString& email, const QString& uid, const QString& name, const QString& password) {
    return m_process.addCamera(email.toStdString(), uid.toStdString(), name.toStdString(), password.toStdString());
}

void AccountServer::PointProgramAtIt() const {
    qputenv("SIGHTBOX_ACCOUNT_SERVER", m_process.baseUrl().c_str());
    qputenv("SIGHTBOX_ACCOUNT_CA_FILE", m_process.caFile().c_str());
}

} // namespace guitest
