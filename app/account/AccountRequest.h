#pragma once

// The account server's request URLs: base address + "/UserAccount/<endpoint>" + query.
//
// Every value is percent-encoded byte for byte (only letters, digits and "-._~" stay as they
// are), so "&", "=", "#", "+" or "%" inside a password or camera name reach the server as part of
// that value. Account name, e-mail, passwords and UID are sent as Latin-1 bytes, the camera name as
// UTF-8.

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

// The query text "k1=v1&k2=v2" with every value encoded and percent-escaped.
QByteArray EncodeQuery(const QList<Field>& fields);

// base + "/UserAccount/" + endpoint, with the fields as the query. A trailing "/" of the base is
// ignored.
QUrl Build(const QString& base, const char* endpoint, const QList<Field>& fields = {});

QUrl LoginUrl(const QString& base, const QString& account, const QString& password);
QUrl RegisterUrl(const QString& base, const QString& email, const QString& password);
QUrl ResetPasswordUrl(const QString& base, const QString& email);
QUrl EditPasswordUrl(const QString& base, const QString& userName, const QString& oldPassword,
                     const QString& newPassword);
QUrl DeviceListUrl(const QString& base);
// `command` is "insert" or "update".
QUrl DeviceEditUrl(const QString& base, const char* command, const QString& name, const CameraUid& uid,
                   const CameraPassword& password);
QUrl DeviceDeleteUrl(const QString& base, const CameraUid& uid);
QUrl SessionUrl(const QString& base);
QUrl LogoutUrl(const QString& base);

// The URL as it may appear in a log line: no query, no user information.
QString ForLog(const QUrl& url);

// True when every character has a Latin-1 byte.
bool IsLatin1(const QString& text);

} // namespace AccountRequest
