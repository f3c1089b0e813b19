#pragma once

// The values that depend on where the program is deployed, read once at start.
//
// Sources, later ones winning key by key:
//   1. built-in defaults (safe: an https account server on loopback, no cloud application);
//   2. "deployment.ini" in the conf/ directory of the installed tree, when the writable
//      directories were moved to a per-user tree (a system-wide install's site settings);
//   3. "../conf/deployment.ini" of the working tree;
//   4. environment variables (tests, scripts).
//
// | Section/key          | Environment variable         | Default                  |
// |----------------------|------------------------------|--------------------------|
// | account/server       | SIGHTBOX_ACCOUNT_SERVER      | https://127.0.0.1:8443   |
// | account/ca_file      | SIGHTBOX_ACCOUNT_CA_FILE     | (empty: system CAs only) |
// | dropbox/app_key      | SIGHTBOX_DROPBOX_APP_KEY     | (empty: cloud link off)  |
// | dropbox/app_secret   | SIGHTBOX_DROPBOX_APP_SECRET  | (empty)                  |
// | dropbox/api_host     | SIGHTBOX_DROPBOX_API_HOST    | api.dropbox.com          |
// | dropbox/api_base     | SIGHTBOX_DROPBOX_API_BASE    | (empty: https://api_host) |
// | dropbox/authorize_base | SIGHTBOX_DROPBOX_AUTHORIZE_BASE | https://www.dropbox.com |
//
// The [p2p] section of the same file belongs to the P2P layer, which reads it itself.

#include <QString>
#include <QStringList>

struct DeploymentSettings {
    QString accountServer;
    QString accountCaFile; // PEM certificates trusted for the account server beside the system's
    QString dropboxAppKey;
    QString dropboxAppSecret; // a secret: never logged
    QString dropboxApiHost;
    // With scheme and port ("https://api.example.com:443"); empty: https:// and the API host.
    QString dropboxApiBase;
    QString dropboxAuthoriseBase; // where the user authorises the link

    static DeploymentSettings Defaults();

    // Applies the files in order (missing files are skipped), then the environment.
    static DeploymentSettings Read(const QStringList& files);
};
