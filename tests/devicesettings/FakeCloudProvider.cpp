/*
 * Answers HTTP requests on a loopback port from a few in-memory tables. Each connection gathers
 * bytes until the blank line that ends the head, and Answer() then logs the path, reads the OAuth
 * fields and checks the signature before it looks at the path's own rules. The steps build on each
 * other: a request token's secret is remembered, Approve() marks the token, the access step needs
 * both, and the account step needs the access token handed out last.
 */
#include "FakeCloudProvider.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

FakeCloudProvider::FakeCloudProvider(QString appKey, QString appSecret)
    : m_appKey(std::move(appKey)), m_appSecret(std::move(appSecret)) {
    // Port 0 lets the system pick a free port, which Base() reads back for the URL.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeCloudProvider::OnConnection);
}

QString FakeCloudProvider::Base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FakeCloudProvider::OnConnection() {
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Shared with the lambda, so a head split over several reads adds up in one buffer per
        // socket.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray request = buffer->left(end);
            buffer->clear();
            Answer(socket, request);
        });
    }
}

void FakeCloudProvider::Answer(QTcpSocket* socket, const QByteArray& request) {
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QUrl target(QString::fromLatin1(first.value(1)));
    // Logged before the hang and signature checks, so unanswered and refused requests are listed
    // too.
    paths << target.path();
    if (hang)
        return;
    QHash<QString, QString> oauth;
    for (const QByteArray& line : lines) {
        if (!line.toLower().startsWith("authorization:"))
            continue;
        // Values are percent-decoded once here. The secrets inside the signature were encoded
        // before that, so they stay encoded: an app secret "a b" without a token secret compares
        // as "a%20b&".
        static const QRegularExpression pair(QStringLiteral("(oauth_\\w+)=\"([^\"]*)\""));
        auto it = pair.globalMatch(QString::fromLatin1(line));
        while (it.hasNext()) {
            const auto m = it.next();
            oauth.insert(m.captured(1), QUrl::fromPercentEncoding(m.captured(2).toLatin1()));
        }
    }
    auto reply = [socket](int status, const QByteArray& body, const char* type) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Unauthorized") +
                      "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    };
    const QString token = oauth.value(QStringLiteral("oauth_token"));
    QString tokenSecret;
    // An unknown token yields an empty secret, the same as the request token step, where none
    // exists yet.
    if (target.path() == QLatin1String("/1/oauth/access_token"))
        tokenSecret = m_requestSecrets.value(token);
    else if (target.path() == QLatin1String("/1/account/info"))
        tokenSecret = token == accessToken ? accessSecret : QString();
    if (oauth.value(QStringLiteral("oauth_consumer_key")) != m_appKey ||
        oauth.value(QStringLiteral("oauth_signature_method")) != QLatin1String("PLAINTEXT") ||
        oauth.value(QStringLiteral("oauth_signature")) !=
            QString::fromLatin1(QUrl::toPercentEncoding(m_appSecret) + '&' + QUrl::toPercentEncoding(tokenSecret))) {
        ++badSignatures;
        reply(401, "bad signature", "text/plain");
        return;
    }
    if (target.path() == QLatin1String("/1/oauth/request_token")) {
        const QString requestToken = QStringLiteral("req%1").arg(++m_serial);
        const QString secret = QStringLiteral("reqsecret%1").arg(m_serial);
        m_requestSecrets.insert(requestToken, secret);
        reply(200, ("oauth_token=" + requestToken + "&oauth_token_secret=" + secret).toLatin1(),
              "application/x-www-form-urlencoded");
    } else if (target.path() == QLatin1String("/1/oauth/access_token")) {
        // A correctly signed but unapproved token gets 401 without raising badSignatures.
        if (!m_approved.contains(token)) {
            reply(401, "not authorised", "text/plain");
            return;
        }
        accessToken = QString(tokenLength, QLatin1Char('t'));
        accessSecret = QStringLiteral("accsecret");
        reply(200, ("oauth_token=" + accessToken + "&oauth_token_secret=" + accessSecret).toLatin1(),
              "application/x-www-form-urlencoded");
    } else if (target.path() == QLatin1String("/1/account/info") && token == accessToken) {
        reply(200, "{\"display_name\": \"" + displayName.toLatin1() + "\"}", "application/json");
    } else {
        reply(401, "unknown", "text/plain");
    }
}
