#include "UserSecretKey.h"

#include "AppLog.h"
#include "PrivateFile.h"

#include <QDir>
#include <QStandardPaths>

#include <sodium.h>

namespace {

constexpr char kKeyFileName[] = "password.key";

} // namespace

QString UserSecretKey::Directory() {
    const QString overridden = qEnvironmentVariable("SIGHTBOX_KEY_DIR");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/sightbox");
}

std::optional<QByteArray> UserSecretKey::Get() {
    if (sodium_init() < 0) {
        g_appLog.Error("libsodium could not be initialised; stored passwords are unavailable.");
        return std::nullopt;
    }
    const QByteArray directory = QDir::cleanPath(Directory()).toLocal8Bit();
    const QByteArray path = directory + '/' + kKeyFileName;
    if (!PrivateFile::EnsureDirectory(directory)) {
        return std::nullopt;
    }
    QByteArray key;
    auto found = PrivateFile::Read(path, kKeyBytes, &key);
    if (found == PrivateFile::ReadResult::Missing) {
        QByteArray fresh(kKeyBytes, Qt::Uninitialized);
        crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
        const bool created = PrivateFile::CreateExclusive(directory, path, fresh);
        sodium_memzero(fresh.data(), static_cast<size_t>(fresh.size()));
        if (created) {
            found = PrivateFile::Read(path, kKeyBytes, &key);
        }
    }
    if (found != PrivateFile::ReadResult::Read) {
        return std::nullopt;
    }
    return key;
}
