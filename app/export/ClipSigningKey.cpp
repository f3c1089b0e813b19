/*
 * Loads the sealed seed and turns it into a key pair, making the file first when there is none.
 * Get fetches the per-user key, reads the file and, if it is missing, draws a seed, seals it,
 * creates the file and reads it back, so a new key passes through open just as an old one does.
 * Nothing is cached here: each call repeats the read and the opening.
 */
#include "ClipSigningKey.h"

#include "AppLog.h"
#include "PrivateFile.h"
#include "UserSecretKey.h"

#include <QDir>

#include <sodium.h>

namespace {

constexpr char kKeyFileName[] = "clip-signing.key";
// The file holds the nonce, then the authentication tag and the encrypted seed: 24 + 16 + 32 = 72
// bytes.
constexpr int kSealedBytes = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + SigningKey::kSeedBytes;

QByteArray seal(const QByteArray& seed, const QByteArray& key) {
    QByteArray sealed(kSealedBytes, Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key, so each sealing draws a new one and stores it in
    // front, where open finds it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(seed.constData()),
                          static_cast<unsigned long long>(seed.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return sealed;
}

// The lengths are fixed, so sealed must hold kSealedBytes bytes. False means that the tag did not
// match: another key, or changed bytes.
bool open(const QByteArray& sealed, const QByteArray& key, QByteArray* seed) {
    seed->resize(SigningKey::kSeedBytes);
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    return crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(seed->data()), nonce + crypto_secretbox_NONCEBYTES,
                                      kSealedBytes - crypto_secretbox_NONCEBYTES, nonce,
                                      reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

} // namespace

namespace ClipSigningKey {

SigningKey Get() {
    const auto userKey = UserSecretKey::Get(); // also initialises libsodium
    if (!userKey) {
        g_appLog.Error("The clip signing key is unavailable: the per-user key cannot be read.");
        return {};
    }
    const QByteArray directory = QDir::cleanPath(UserSecretKey::Directory()).toLocal8Bit();
    const QByteArray path = directory + '/' + kKeyFileName;
    QByteArray sealed;
    auto found = PrivateFile::Read(path, kSealedBytes, &sealed);
    if (found == PrivateFile::ReadResult::Missing) {
        QByteArray seed(SigningKey::kSeedBytes, Qt::Uninitialized);
        randombytes_buf(seed.data(), static_cast<size_t>(seed.size()));
        const bool created = PrivateFile::CreateExclusive(directory, path, seal(seed, *userKey));
        // The plain seed is wiped whether or not the file was created; the pair is built from the
        // copy read back.
        sodium_memzero(seed.data(), static_cast<size_t>(seed.size()));
        if (created) {
            g_appLog.Info("A clip signing key was made in %s.", path.constData());
            found = PrivateFile::Read(path, kSealedBytes, &sealed);
        }
    }
    if (found != PrivateFile::ReadResult::Read) {
        return {};
    }
    QByteArray seed;
    if (!open(sealed, *userKey, &seed)) {
        g_appLog.Error("The clip signing key %s does not open with this user's key; it is left as it is.",
                       path.constData());
        return {};
    }
    SigningKey key = SigningKey::FromSeed(seed);
    sodium_memzero(seed.data(), static_cast<size_t>(seed.size()));
    return key;
}

} // namespace ClipSigningKey
