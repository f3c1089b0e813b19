#pragma once

// The one encoder and the one decoder of stored passwords (the "password" keys of "login.ini"
// and "device_list.ini").
//
// Written form: "sealed:" + Base64 of (24-byte nonce, libsodium secretbox of the UTF-8 password)
// under the per-user key of UserSecretKey. The prefix cannot occur in the legacy form, which is
// lower-case hexadecimal text of the Base64 text of the UTF-8 password; that form is still read,
// never written. A value that decodes in neither form reads as an empty password, and the
// failure is logged without the value.

#include <QString>

namespace PasswordForm {

// The stored form of a password; empty for an empty password, and empty (logged) when the
// per-user key is unavailable, so that a password is never written unprotected.
QString Encode(const QString& password);

// The password held by a stored value in either form.
QString Decode(const QString& stored);

// True for a value in the sealed form (whether or not it opens).
bool IsSealed(const QString& stored);

// The value as it should be stored now: a sealed value unchanged, anything else decoded and
// sealed, so legacy values move to the protected form whenever they are written again.
QString Reseal(const QString& stored);

} // namespace PasswordForm
