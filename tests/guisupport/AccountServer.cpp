#include "AccountServer.h"

#include <QtGlobal>

namespace guitest {

AccountServer::AccountServer(const QStringList& extraOptions) {
    std::vector<std::string> options;
    for (const QString& option : extraOptions)
        options.push_back(option.toStdString());
    m_process.start(options);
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
