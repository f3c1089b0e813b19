#include "PasswordForm.h"

#include "AppLog.h"
#include "UserSecretKey.h"

#include <QByteArray>

#include <sodium.h>

namespace {

const QLatin1String kSealedPrefix("sealed:");

bool isHexText(const QString& text) {
    if (text.isEmpty() || text.size() % 2 != 0) {
        return false;
    }
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex) {
            return false;
        }
    }
    return true;
}

QString openSealed(const QString& stored) {
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kSealedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& box = decoded.decoded;
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok ||
        box.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        g_appLog.Warn("A stored password in the sealed form is malformed; it reads as empty.");
        return {};
    }
    const std::optional<QByteArray> key = UserSecretKey::Get();
    if (!key) {
        g_appLog.Warn("A stored password cannot be opened without the per-user key; it reads as empty.");
        return {};
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const auto* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherSize = box.size() - static_cast<qsizetype>(crypto_secretbox_NONCEBYTES);
    QByteArray plain(cipherSize - static_cast<qsizetype>(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const bool opened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char*>(key->constData())) == 0;
    if (!opened) {
        g_appLog.Warn("A stored password does not open with this user's key (altered, or sealed by "
                      "another user or key); it reads as empty.");
        return {};
    }
    const QString password = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return password;
}

QString readLegacy(const QString& stored) {
    const QByteArray base64 = QByteArray::fromHex(stored.toLatin1());
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        g_appLog.Warn("A stored password in the hexadecimal form is not Base64 text; it reads as empty.");
        return {};
    }
    return QString::fromUtf8(decoded.decoded);
}

} // namespace

namespace PasswordForm {

bool IsSealed(const QString& stored) {
    return stored.startsWith(kSealedPrefix);
}

QString Encode(const QString& password) {
    if (password.isEmpty()) {
        return {};
    }
    const std::optional<QByteArray> key = UserSecretKey::Get();
    if (!key) {
        g_appLog.Error("The per-user key is unavailable; a password is stored as empty instead.");
        return {};
    }
    QByteArray plain = password.toUtf8();
    QByteArray box(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                       plain.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key->constData()));
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return kSealedPrefix + QString::fromLatin1(box.toBase64());
}

QString Decode(const QString& stored) {
    if (stored.isEmpty()) {
        return {};
    }
    if (IsSealed(stored)) {
        return openSealed(stored);
    }
    if (isHexText(stored)) {
        return readLegacy(stored);
    }
    g_appLog.Warn("A stored password is in neither the sealed nor the hexadecimal form; it reads as empty.");
    return {};
}

QString Reseal(const QString& stored) {
    return IsSealed(stored) ? stored : Encode(Decode(stored));
}

} // namespace PasswordForm
