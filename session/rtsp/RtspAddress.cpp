/*
 * Checks a typed camera URL and splits it into a bare URL and credentials, then builds two texts
 * from such URLs: a masked one to show and a complete one to open. ParseRtspUrl comes first, since
 * OpenUrl inserts the user and password in front of whatever authority the stored URL has.
 */
#include "RtspAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace rtsp {

namespace {

bool CarriesCredentials(const QString& key) {
    const QString lower = key.toLower();
    // A substring match on the lowered key, so LoginPwd is masked because of pwd; the value plays
    // no part.
    for (const char* word : {"pass", "pwd", "user", "token", "auth", "key", "secret"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace

AddressProblem ParseRtspUrl(const QString& typed, RtspAddress* address) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return AddressProblem::Empty;
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("rtsp") && scheme != QLatin1String("rtsps")))
        return AddressProblem::Scheme;
    if (url.host().isEmpty())
        return AddressProblem::Host;
    // QUrl takes ":" with nothing after it as "no port"; a port it cannot read makes it invalid.
    if (url.port() == 0)
        return AddressProblem::Port;
    // Reached only after every check has passed, so a refused URL leaves *address as it was.
    if (address->user.isEmpty())
        address->user = url.userName(QUrl::FullyDecoded);
    if (address->password.isEmpty())
        address->password = url.password(QUrl::FullyDecoded);
    url.setUserInfo(QString());
    url.setScheme(scheme);
    address->url = url.toString(QUrl::FullyEncoded);
    return AddressProblem::None;
}

QString ShownUrl(const QString& text) {
    QUrl url(text);
    if (!url.isValid())
        return QStringLiteral("(unreadable address)");
    url.setUserInfo(QString());
    if (url.hasQuery()) {
        QUrlQuery query(url);
        QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
        for (auto& item : items) {
            if (CarriesCredentials(item.first))
                item.second = QStringLiteral("***");
        }
        query.setQueryItems(items);
        url.setQuery(query);
    }
    return url.toString(QUrl::FullyEncoded);
}

QByteArray OpenUrl(const RtspAddress& address) {
    const QByteArray url = QUrl(address.url).toEncoded();
    // For the scheme rtsp the index is 4, so the credentials go in at 7, right before the host;
    // user a:b and password p@q become a%3Ab:p%40q@.
    const qsizetype authority = url.indexOf("://");
    if (address.user.isEmpty() || authority < 0)
        return url;
    // Every character that could end the user or the password is escaped, ':' included.
    return url.left(authority + 3) + QUrl::toPercentEncoding(address.user) + ':' +
           QUrl::toPercentEncoding(address.password) + '@' + url.mid(authority + 3);
}

} // namespace rtsp
