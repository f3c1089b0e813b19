#include "AccountRequest.h"

#include "Latin1Text.h"

namespace AccountRequest {

QByteArray EncodeQuery(const QList<Field>& fields) {
    QByteArray query;
    for (const Field& field : fields) {
        if (!query.isEmpty()) {
            query += '&';
        }
        const QByteArray bytes = field.encoding == Encoding::Utf8 ? field.value.toUtf8() : field.value.toLatin1();
        query += field.key;
        query += '=';
        query += bytes.toPercentEncoding();
    }
    return query;
}

QUrl Build(const QString& base, const char* endpoint, const QList<Field>& fields) {
    QString address = base.trimmed();
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    QUrl url(address + QStringLiteral("/UserAccount/") + QLatin1String(endpoint));
    if (!fields.isEmpty()) {
        // The query is already fully escaped; StrictMode keeps every escape as it stands.
        url.setQuery(QString::fromLatin1(EncodeQuery(fields)), QUrl::StrictMode);
    }
    return url;
}

namespace {
Request Form(const QString& base, const char* endpoint, const QList<Field>& query, const QList<Field>& form) {
    return Request{Build(base, endpoint, query), EncodeQuery(form), true};
}
} // namespace

Request LoginRequest(const QString& base, const QString& account, const AccountPassword& password) {
    return Form(base, "login.php", {}, {{"account", account}, {"password", password.text()}});
}

Request RegisterRequest(const QString& base, const QString& email, const AccountPassword& password) {
    return Form(base, "register.php", {}, {{"email", email}, {"password", password.text()}});
}

Request EditPasswordRequest(const QString& base, const QString& userName, const AccountPassword& oldPassword,
                            const AccountPassword& newPassword) {
    return Form(base, "editPasswd.php", {},
                {{"userName", userName}, {"oldPasswd", oldPassword.text()}, {"newPasswd", newPassword.text()}});
}

Request DeviceEditRequest(const QString& base, const char* command, const QString& name, const CameraUid& uid,
                          const CameraPassword& password) {
    return Form(base, "deviceEdit.php", {{"cmd", QString::fromLatin1(command)}},
                {{"deviceName", name, Encoding::Utf8}, {"deviceUID", uid.text()}, {"devicePwd", password.text()}});
}

QUrl ResetPasswordUrl(const QString& base, const QString& email) {
    return Build(base, "resetPasswd.php", {{"email", email}});
}

QUrl DeviceListUrl(const QString& base) {
    return Build(base, "deviceList.php");
}

QUrl DeviceDeleteUrl(const QString& base, const CameraUid& uid) {
    return Build(base, "deviceEdit.php", {{"cmd", QStringLiteral("delete")}, {"deviceUID", uid.text()}});
}

QUrl SessionUrl(const QString& base) {
    return Build(base, "getSession.php");
}

QUrl LogoutUrl(const QString& base) {
    return Build(base, "logout.php");
}

QString ForLog(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

bool IsLatin1(const QString& text) {
    return IsLatin1Text(text);
}

} // namespace AccountRequest
