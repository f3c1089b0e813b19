#include "DropboxLink.h"

#include "Latin1Text.h"
#include "records/TextQt.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth1>
#include <QUrlQuery>

// Signs requests that this flow sends itself: the steps run one by one, each with its own answer,
// which the toolkit's all-in-one grant cannot express.
class SigningOAuth : public QOAuth1 {
public:
    using QOAuth1::QOAuth1;
    using QOAuth1::setup;
};

namespace {

constexpr int kDefaultTimeoutMs = 20000;

bool Secure(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress address(url.host());
    return url.scheme() == QLatin1String("http") &&
           (address.isLoopback() || url.host() == QLatin1String("localhost"));
}

QUrl At(const QString& base, const char* path) {
    QUrl url(base);
    url.setPath(QString::fromLatin1(path));
    return url;
}

// Latin-1 and shorter than the field (a terminator stays).
template <std::size_t N> bool Fits(const QString& text, const char (&)[N]) {
    return IsLatin1Text(text) && static_cast<std::size_t>(text.size()) < N;
}

// The account name as the camera keeps it: Latin-1 with "\uXXXX" for the rest, cut before an
// escape that would not fit.
template <std::size_t N> QString StoredName(const QString& name) {
    QString stored;
    for (const QChar c : name) {
        const QString piece = c.unicode() > 0xFF || c == QLatin1Char('\\')
                                  ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                  : QString(c);
        if (static_cast<std::size_t>(stored.size() + piece.size()) >= N)
            break;
        stored += piece;
    }
    return stored;
}

} // namespace

DropboxLink::ConfigProblem DropboxLink::Check(const Config& config) {
    if (config.appKey.isEmpty() || config.appSecret.isEmpty())
        return ConfigProblem::NotConfigured;
    if (!Secure(QUrl(config.apiBase)) || !Secure(QUrl(config.authoriseBase)))
        return ConfigProblem::Insecure;
    return ConfigProblem::None;
}

DropboxLink::DropboxLink(Config config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_oauth(std::make_unique<SigningOAuth>(&m_network)) {
    m_oauth->setClientCredentials(m_config.appKey, m_config.appSecret);
    m_oauth->setSignatureMethod(QOAuth1::SignatureMethod::PlainText);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kDefaultTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &DropboxLink::OnTimeout);
}

DropboxLink::~DropboxLink() {
    Abort();
}

void DropboxLink::Start() {
    if (Check(m_config) != ConfigProblem::None) {
        Fail(QStringLiteral("the provider is not configured for a safe link"));
        return;
    }
    Send(Step::RequestToken);
}

void DropboxLink::ContinueAfterAuthorisation() {
    Send(Step::AccessTokenAgain);
}

void DropboxLink::Abort() {
    m_timeout.stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void DropboxLink::Send(Step step) {
    m_step = step;
    QUrl url;
    QVariantMap parameters;
    switch (step) {
    case Step::RequestToken:
        url = At(m_config.apiBase, "/1/oauth/request_token");
        m_oauth->setTokenCredentials(QString(), QString());
        break;
    case Step::AccessToken:
    case Step::AccessTokenAgain:
        url = At(m_config.apiBase, "/1/oauth/access_token");
        m_oauth->setTokenCredentials(m_requestToken, m_requestSecret);
        break;
    case Step::AccountInfo:
        url = At(m_config.apiBase, "/1/account/info");
        m_oauth->setTokenCredentials(m_token, m_tokenSecret);
        break;
    }
    QNetworkRequest request(url);
    const auto operation =
        step == Step::AccountInfo ? QNetworkAccessManager::GetOperation : QNetworkAccessManager::PostOperation;
    m_oauth->setup(&request, parameters, operation);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    m_reply = operation == QNetworkAccessManager::GetOperation ? m_network.get(request)
                                                               : m_network.post(request, QByteArray());
    connect(m_reply, &QNetworkReply::finished, this, &DropboxLink::OnFinished);
    m_timeout.start();
}

void DropboxLink::OnTimeout() {
    Abort();
    Fail(QStringLiteral("the provider did not answer in time"));
}

void DropboxLink::Fail(const QString& reason) {
    emit Failed(reason);
}

void DropboxLink::OnFinished() {
    m_timeout.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    switch (m_step) {
    case Step::RequestToken: {
        const QUrlQuery answer(QString::fromUtf8(body));
        m_requestToken = answer.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded);
        m_requestSecret = answer.queryItemValue(QStringLiteral("oauth_token_secret"), QUrl::FullyDecoded);
        if (!ok || m_requestToken.isEmpty()) {
            Fail(QStringLiteral("request token refused (HTTP %1)").arg(status));
            return;
        }
        Send(Step::AccessToken);
        return;
    }
    case Step::AccessToken:
    case Step::AccessTokenAgain: {
        const QUrlQuery answer(QString::fromUtf8(body));
        m_token = answer.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded);
        m_tokenSecret = answer.queryItemValue(QStringLiteral("oauth_token_secret"), QUrl::FullyDecoded);
        if (ok && !m_token.isEmpty()) {
            Send(Step::AccountInfo);
            return;
        }
        if (m_step == Step::AccessTokenAgain) {
            Fail(QStringLiteral("access token refused after the authorisation (HTTP %1)").arg(status));
            return;
        }
        // Not authorised yet: the user does it on the provider's page.
        QUrl page = At(m_config.authoriseBase, "/1/oauth/authorize");
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("oauth_token"), m_requestToken);
        page.setQuery(query);
        emit NeedsAuthorisation(page);
        return;
    }
    case Step::AccountInfo: {
        const QJsonObject account = QJsonDocument::fromJson(body).object();
        if (!ok) {
            Fail(QStringLiteral("account information refused (HTTP %1)").arg(status));
            return;
        }
        SMsgAVIoctrlGetDropboxConfigResp record{};
        const LinkedAccount linked{.name = account.value(QStringLiteral("display_name")).toString(),
                                   .appKey = m_config.appKey,
                                   .appSecret = m_config.appSecret,
                                   .token = m_token,
                                   .tokenSecret = m_tokenSecret};
        if (!BuildRecord(linked, record)) {
            Fail(QStringLiteral("a credential does not fit the camera's record"));
            return;
        }
        emit Linked(record);
        return;
    }
    }
}

bool DropboxLink::BuildRecord(const LinkedAccount& account, SMsgAVIoctrlGetDropboxConfigResp& record) {
    record = {};
    if (!Fits(account.appKey, record.appkey) || !Fits(account.appSecret, record.appsecret) ||
        !Fits(account.token, record.token) || !Fits(account.tokenSecret, record.tokensecret))
        return false;
    record.linked = 1;
    records::SetLatin1Text(record.name, StoredName<sizeof(record.name)>(account.name));
    records::SetLatin1Text(record.appkey, account.appKey);
    records::SetLatin1Text(record.appsecret, account.appSecret);
    records::SetLatin1Text(record.token, account.token);
    records::SetLatin1Text(record.tokensecret, account.tokenSecret);
    return true;
}
