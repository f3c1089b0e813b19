#pragma once

// Links a camera to a cloud storage account through OAuth 1 (PLAINTEXT signature): request
// token, access token (refused until the user authorised the application), the authorise page,
// access token again, account information, and the camera's record with the credentials. Every
// request runs asynchronously with a time-out; the flow ends with Linked or Failed, or silently
// on Abort.

#include "records/Maintenance.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkReply;
class SigningOAuth;

class DropboxLink : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString apiBase;       // scheme, host and port of the API
        QString authoriseBase; // scheme, host and port of the authorise page
        QString appKey;
        QString appSecret; // a secret: never logged
    };
    enum class ConfigProblem { None, NotConfigured, Insecure };
    // Empty key or secret: not configured. The PLAINTEXT signature carries the secrets as they
    // are, so every address must be https unless it is a loopback address.
    static ConfigProblem Check(const Config& config);

    DropboxLink(Config config, QObject* parent = nullptr);
    ~DropboxLink() override;

    void SetTimeout(int ms) { m_timeout.setInterval(ms); }
    void Start();
    // After the user said the authorisation is done.
    void ContinueAfterAuthorisation();
    void Abort();

    // What the camera keeps of a link: four secrets of the same shape, named so that they
    // cannot change places unnoticed.
    struct LinkedAccount {
        QString name; // the account's display name
        QString appKey;
        QString appSecret;
        QString token;
        QString tokenSecret;
    };
    // The camera's record for these credentials; false when one does not fit its field.
    static bool BuildRecord(const LinkedAccount& account, SMsgAVIoctrlGetDropboxConfigResp& record);

signals:
    void NeedsAuthorisation(QUrl authorisePage);
    void Linked(SMsgAVIoctrlGetDropboxConfigResp record);
    void Failed(QString reason); // the reason is for the log: it never holds a secret

private:
    enum class Step { RequestToken, AccessToken, AccessTokenAgain, AccountInfo };
    void Send(Step step);
    void OnFinished();
    void OnTimeout();
    void Fail(const QString& reason);

    Config m_config;
    QNetworkAccessManager m_network;
    std::unique_ptr<SigningOAuth> m_oauth;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    Step m_step = Step::RequestToken;
    QString m_requestToken;
    QString m_requestSecret;
    QString m_token;
    QString m_tokenSecret;
};
