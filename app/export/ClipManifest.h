#pragma once

// The manifest that travels beside an exported clip: which camera, which recordings (with their
// SHA-256 digests and sizes), which range, the clip's own digest and size, the program's version
// and the export time, signed with the installation's Ed25519 key.
//
// The file is one JSON object in a single fixed form (Qt's indented form, keys in order); its
// "signature" member is the Base64 Ed25519 signature of the same object without that member, in
// the same form, and "public_key" names the key. A check refuses a file that is not exactly in
// that form, so any change of any byte, spacing included, makes the manifest fail.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct ManifestSource {
    QString file; // the recording's file name
    QString sha256; // lower-case hex
    qint64 size = 0;
    QDateTime start;
};

struct ClipManifest {
    QString cameraName;
    QString uid;
    QList<ManifestSource> sources;
    QDateTime in;
    QDateTime out;
    QString clipFile; // file name beside the manifest
    QString clipSha256;
    qint64 clipSize = 0;
    QString programVersion;
    QDateTime exportedAt;
};

// An Ed25519 key pair; the secret half is wiped when the object goes.
class SigningKey {
public:
    static constexpr int kSeedBytes = 32;
    // The pair that a 32-byte seed stands for; an invalid key for a seed of another size.
    static SigningKey FromSeed(const QByteArray& seed);
    SigningKey() = default;
    ~SigningKey();
    SigningKey(SigningKey&& other) noexcept = default;
    SigningKey& operator=(SigningKey&& other) noexcept = default;
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    bool isValid() const { return m_public.size() == 32; }
    const QByteArray& publicKey() const { return m_public; }
    QByteArray Sign(const QByteArray& message) const;

private:
    QByteArray m_public;
    QByteArray m_secret;
};

// How a public key is written and shown: Base64.
QString PublicKeyText(const QByteArray& publicKey);

// The manifest's file name for a clip: the clip's name + ".manifest.json".
QString ManifestFileFor(const QString& clipPath);

// The bytes of the signed manifest file.
QByteArray SignManifest(const ClipManifest& manifest, const SigningKey& key);

struct ManifestCheck {
    enum class Verdict {
        Intact,
        Unreadable,     // the manifest cannot be read or is no manifest
        Altered,        // the manifest is not as it was signed
        WrongKey,       // signed, but not with the key the caller expects
        ClipMissing,
        ClipChanged,    // the clip's size or digest differ from the manifest's
    };
    Verdict verdict = Verdict::Unreadable;
    QString reason;    // one plain sentence
    QString publicKey; // the signer's key as text, once the manifest was read
    QString clipPath;
    ClipManifest manifest;
};

// Checks the manifest's form and signature, then the clip beside it. With expectedKey (as
// PublicKeyText writes it), a manifest signed with any other key is refused.
ManifestCheck CheckManifest(const QString& manifestPath, const QString& expectedKey = {});
