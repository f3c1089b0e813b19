#pragma once

// A small OAuth 1 provider on loopback for the cloud link tests: request token, access token
// (401 until the request token was approved on the authorise page), account information. It
// checks the PLAINTEXT signature of every request and can hang or hand out an over-long token.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

class FakeCloudProvider : public QObject {
public:
    FakeCloudProvider(QString appKey, QString appSecret);
    bool Listening() const { return m_server.isListening(); }
    QString Base() const;

    // The authorise page was visited for this request token.
    void Approve(const QString& requestToken) { m_approved.insert(requestToken); }

    bool hang = false;      // accept requests and never answer
    int tokenLength = 16;   // length of the access token handed out
    QString displayName = QStringLiteral("\\u5f20\\u4e09 Cloud");

    // The paths asked for, and the requests whose signature did not match.
    QStringList paths;
    int badSignatures = 0;
    QString accessToken;
    QString accessSecret;

private:
    void OnConnection();
    void Answer(QTcpSocket* socket, const QByteArray& request);

    QTcpServer m_server;
    QString m_appKey;
    QString m_appSecret;
    QSet<QString> m_approved;
    QHash<QString, QString> m_requestSecrets;
    int m_serial = 0;
};
