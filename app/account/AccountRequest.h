#pragma once

// The account server's requests: base address + "/UserAccount/<endpoint>", with the values in
// the query of a GET request, or, for every request that carries a password or a camera
// password, in the form body of a POST request, so that no proxy or access log that keeps
// request lines keeps a password.
//
// Every value is percent-encoded byte for byte (only letters, digits and "-._~" stay as they
// are), so "&", "=", "#", "+" or "%" inside a password or camera name reach the server as part of
// that value. Account name, e-mail, passwords and UID are sent as Latin-1 bytes, the camera name as
// UTF-8.

#include "AccountPassword.h"
#include "CameraPassword.h"
#include "CameraUid.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace AccountRequest {

enum class Encoding { Latin1, Utf8 };

struct Field {
    const char* key;
    QString value;
    Encoding encoding = Encoding::Latin1;
};

// The query text "k1=v1&k2=v2" with every value encoded and percent-escaped; also the form body
// (application/x-www-form-urlencoded) of a POST request.
QByteArray EncodeQuery(const QList<Field>& fields);

// A request as it is sent: a POST with this form body when the form is set, else a GET.
struct Request {
    QUrl url;
    QByteArray form;
    bool post = false;
};

// base + "/UserAccount/" + endpoint, with the fields as the query. A trailing "/" of the base is
// ignored.
QUrl Build(const QString& base, const char* endpoint, const QList<Field>& fields = {});

// POST: they carry passwords.
Request LoginRequest(const QString& base, const QString& account, const AccountPassword& password);
Request RegisterRequest(const QString& base, const QString& email, const AccountPassword& password);
Request EditPasswordRequest(const QString& base, const QString& userName, const AccountPassword& oldPassword,
                            const AccountPassword& newPassword);
// `command` is "insert" or "update"; it stays in the address ("deviceEdit.php?cmd=insert").
Request DeviceEditRequest(const QString& base, const char* command, const QString& name, const CameraUid& uid,
                          const CameraPassword& password);

// GET.
QUrl ResetPasswordUrl(const QString& base, const QString& email);
QUrl DeviceListUrl(const QString& base);
QUrl DeviceDeleteUrl(const QString& base, const CameraUid& uid);
QUrl SessionUrl(const QString& base);
QUrl LogoutUrl(const QString& base);

// The URL as it may appear in a log line: no query, no user information.
QString ForLog(const QUrl& url);

// True when every character has a Latin-1 byte.
bool IsLatin1(const QString& text);

} // namespace AccountRequest
