#include "DeploymentSettings.h"

#include "AppLog.h"

#include <QFileInfo>
#include <QSettings>

namespace {

struct Source {
    QString DeploymentSettings::*field;
    const char* key;
    const char* environment;
};

constexpr Source kSources[] = {
    {&DeploymentSettings::accountServer, "account/server", "SIGHTBOX_ACCOUNT_SERVER"},
    {&DeploymentSettings::accountCaFile, "account/ca_file", "SIGHTBOX_ACCOUNT_CA_FILE"},
    {&DeploymentSettings::dropboxAppKey, "dropbox/app_key", "SIGHTBOX_DROPBOX_APP_KEY"},
    {&DeploymentSettings::dropboxAppSecret, "dropbox/app_secret", "SIGHTBOX_DROPBOX_APP_SECRET"},
    {&DeploymentSettings::dropboxApiHost, "dropbox/api_host", "SIGHTBOX_DROPBOX_API_HOST"},
    {&DeploymentSettings::dropboxApiBase, "dropbox/api_base", "SIGHTBOX_DROPBOX_API_BASE"},
    {&DeploymentSettings::dropboxAuthoriseBase, "dropbox/authorize_base", "SIGHTBOX_DROPBOX_AUTHORIZE_BASE"},
};

} // namespace

DeploymentSettings DeploymentSettings::Defaults() {
    DeploymentSettings defaults;
    defaults.accountServer = QStringLiteral("https://127.0.0.1:8443");
    defaults.dropboxApiHost = QStringLiteral("api.dropbox.com");
    defaults.dropboxAuthoriseBase = QStringLiteral("https://www.dropbox.com");
    return defaults;
}

DeploymentSettings DeploymentSettings::Read(const QStringList& files) {
    DeploymentSettings settings = Defaults();
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) {
            continue;
        }
        QSettings ini(file, QSettings::IniFormat);
        for (const Source& source : kSources) {
            const QString key = QString::fromLatin1(source.key);
            if (ini.contains(key)) {
                settings.*source.field = ini.value(key).toString().trimmed();
            }
        }
        g_appLog.Info("Deployment settings read from %s.", qPrintable(QFileInfo(file).absoluteFilePath()));
    }
    for (const Source& source : kSources) {
        if (qEnvironmentVariableIsSet(source.environment)) {
            settings.*source.field = qEnvironmentVariable(source.environment).trimmed();
        }
    }
    g_appLog.Info("Account server: %s; cloud link %s.", qPrintable(settings.accountServer),
                  settings.dropboxAppKey.isEmpty() ? "not configured" : "configured");
    return settings;
}
