/*
 * Writes and checks the signed JSON that accompanies an exported clip. SignManifest turns the
 * manifest into a JSON object, signs its canonical bytes and adds the signature as one more field.
 * CheckManifest undoes this in order: it parses the file, requires the exact canonical form,
 * removes the signature, verifies the rest and only then looks at the clip. Both sides depend on
 * canonical() giving the same bytes for the same content. The digests of the source recordings are
 * signed and handed back, but only the clip itself is read again.
 */
#include "ClipManifest.h"

#include "FileDigest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

namespace {

// CheckManifest accepts exactly this text, so changing it makes manifests already written
// Unreadable.
constexpr char kFormat[] = "sightbox-clip-manifest-1";
// 1 << 20 is 1,048,576 bytes. It bounds what CheckManifest reads into memory.
constexpr qint64 kLargestManifest = 1 << 20;

QString timeText(const QDateTime& time) {
    // Qt writes a local time in ISO form without its offset. Converting to a fixed offset first
    // adds it, as in 14:30:00.000+02:00, so the text names the same moment on a computer in
    // another time zone.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QDateTime timeOf(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// Everything but the signature, which can't cover itself. The public key is part of the body and
// so is signed too. QJsonObject keeps its keys sorted, so the order of the fields here has no
// effect on the bytes.
QJsonObject bodyOf(const ClipManifest& manifest, const QByteArray& publicKey) {
    QJsonArray sources;
    for (const ManifestSource& source : manifest.sources) {
        sources.append(QJsonObject{
            {QStringLiteral("file"), source.file},
            {QStringLiteral("sha256"), source.sha256},
            {QStringLiteral("size"), source.size},
            {QStringLiteral("start"), timeText(source.start)},
        });
    }
    return QJsonObject{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("camera"),
         QJsonObject{{QStringLiteral("name"), manifest.cameraName}, {QStringLiteral("uid"), manifest.uid}}},
        {QStringLiteral("sources"), sources},
        {QStringLiteral("in"), timeText(manifest.in)},
        {QStringLiteral("out"), timeText(manifest.out)},
        {QStringLiteral("clip"),
         QJsonObject{{QStringLiteral("file"), manifest.clipFile},
                     {QStringLiteral("sha256"), manifest.clipSha256},
                     {QStringLiteral("size"), manifest.clipSize}}},
        {QStringLiteral("program"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Sightbox")},
                     {QStringLiteral("version"), manifest.programVersion}}},
        {QStringLiteral("exported_at"), timeText(manifest.exportedAt)},
        {QStringLiteral("public_key"), PublicKeyText(publicKey)},
    };
}

// Missing or mistyped fields become empty texts, invalid times or a size of 0 rather than an
// error.
ClipManifest manifestOf(const QJsonObject& body) {
    ClipManifest manifest;
    const QJsonObject camera = body.value(QStringLiteral("camera")).toObject();
    manifest.cameraName = camera.value(QStringLiteral("name")).toString();
    manifest.uid = camera.value(QStringLiteral("uid")).toString();
    for (const QJsonValue& value : body.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject source = value.toObject();
        manifest.sources.append(ManifestSource{source.value(QStringLiteral("file")).toString(),
                                               source.value(QStringLiteral("sha256")).toString(),
                                               source.value(QStringLiteral("size")).toInteger(),
                                               timeOf(source.value(QStringLiteral("start")))});
    }
    manifest.in = timeOf(body.value(QStringLiteral("in")));
    manifest.out = timeOf(body.value(QStringLiteral("out")));
    const QJsonObject clip = body.value(QStringLiteral("clip")).toObject();
    manifest.clipFile = clip.value(QStringLiteral("file")).toString();
    manifest.clipSha256 = clip.value(QStringLiteral("sha256")).toString();
    // The default of -1 equals no real file size, so a manifest without a clip size can't match
    // even an empty clip.
    manifest.clipSize = clip.value(QStringLiteral("size")).toInteger(-1);
    manifest.programVersion = body.value(QStringLiteral("program")).toObject().value(QStringLiteral("version")).toString();
    manifest.exportedAt = timeOf(body.value(QStringLiteral("exported_at")));
    return manifest;
}

QByteArray canonical(const QJsonObject& object) {
    // The signature covers these exact bytes, indentation included. Another format here would make
    // every manifest already written fail the check as Altered.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Takes the check by value and returns it with the verdict, so whatever was filled in up to then,
// such as the public key or the manifest, reaches the caller.
ManifestCheck verdict(ManifestCheck check, ManifestCheck::Verdict verdict, const QString& reason) {
    check.verdict = verdict;
    check.reason = reason;
    return check;
}

// A clip name that stays beside the manifest.
bool isPlainFileName(const QString& name) {
    // Both kinds of slash are refused on every platform, and so are the two folder names, so the
    // name can't lead out of the manifest's folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

SigningKey SigningKey::FromSeed(const QByteArray& seed) {
    SigningKey key;
    // A wrong seed length or a failed start of libsodium returns the key with both arrays empty.
    // sodium_init may be called repeatedly: it gives 1 when already done, and only a negative
    // result is a failure.
    if (seed.size() != kSeedBytes || sodium_init() < 0) {
        return key;
    }
    // libsodium writes fixed lengths through the bare pointers, so both arrays must have their
    // full size before the call.
    key.m_public.resize(crypto_sign_PUBLICKEYBYTES);
    key.m_secret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(key.m_public.data()),
                             reinterpret_cast<unsigned char*>(key.m_secret.data()),
                             reinterpret_cast<const unsigned char*>(seed.constData()));
    return key;
}

SigningKey::~SigningKey() {
    if (!m_secret.isEmpty()) {
        // Unlike a plain memset on memory about to be freed, sodium_memzero isn't dropped by the
        // optimiser.
        sodium_memzero(m_secret.data(), static_cast<size_t>(m_secret.size()));
    }
}

// Needs a valid key: libsodium reads the full secret key length from m_secret, and an empty one
// isn't caught here. The signature length is fixed, so the pointer that would receive it is null.
QByteArray SigningKey::Sign(const QByteArray& message) const {
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(m_secret.constData()));
    return signature;
}

QString PublicKeyText(const QByteArray& publicKey) {
    return QString::fromLatin1(publicKey.toBase64());
}

QString ManifestFileFor(const QString& clipPath) {
    // Appended to the full name: gate.mp4 gets gate.mp4.manifest.json, so clips that differ only
    // in their suffix have separate manifests.
    return clipPath + QStringLiteral(".manifest.json");
}

QByteArray SignManifest(const ClipManifest& manifest, const SigningKey& key) {
    QJsonObject object = bodyOf(manifest, key.publicKey());
    // Signed before the signature field exists; CheckManifest removes that field again to get the
    // same bytes.
    const QByteArray signature = key.Sign(canonical(object));
    object.insert(QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()));
    return canonical(object);
}

// The order of the checks gives each verdict its meaning: a later one is reached only when all
// earlier ones passed. An unreadable file or another format is Unreadable, a manifest that fails
// its own signature is Altered, and the clip verdicts come only from a manifest whose signature
// holds.
ManifestCheck CheckManifest(const QString& manifestPath, const QString& expectedKey) {
    using Verdict = ManifestCheck::Verdict;
    ManifestCheck check;
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return verdict(check, Verdict::Unreadable, QStringLiteral("The manifest cannot be read: %1.").arg(file.errorString()));
    }
    // Tested before readAll, so an oversized file is never loaded.
    if (file.size() > kLargestManifest) {
        return verdict(check, Verdict::Unreadable, QStringLiteral("The file is too large to be a manifest."));
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return verdict(check, Verdict::Altered, QStringLiteral("The manifest is no longer valid JSON (it was changed or is no manifest)."));
    }
    QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)) {
        return verdict(check, Verdict::Unreadable, QStringLiteral("The file is not a clip manifest of this program."));
    }
    const QByteArray signature = QByteArray::fromBase64(object.value(QStringLiteral("signature")).toString().toLatin1());
    const QByteArray publicKey = QByteArray::fromBase64(object.value(QStringLiteral("public_key")).toString().toLatin1());
    // Stored before the checks below, so the caller can show the key even when they fail.
    check.publicKey = object.value(QStringLiteral("public_key")).toString();
    // The verification reads both arrays at their fixed lengths, so shorter ones must be turned
    // away first.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        return verdict(check, Verdict::Altered, QStringLiteral("The manifest's signature or key is missing or damaged."));
    }
    // The signature is verified over the rebuilt text, not over the file's bytes. This comparison
    // ties the two together: extra spaces or a repeated key would vanish in parsing and go
    // unnoticed without it.
    if (canonical(object) != bytes) {
        return verdict(check, Verdict::Altered, QStringLiteral("The manifest is not in the form it was signed in: it was changed."));
    }
    object.remove(QStringLiteral("signature"));
    const QByteArray signedBytes = canonical(object);
    // If libsodium can't start, the check ends as Altered without verifying anything.
    if (sodium_init() < 0 ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(signedBytes.constData()),
                                    static_cast<unsigned long long>(signedBytes.size()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0) {
        return verdict(check, Verdict::Altered, QStringLiteral("The manifest's signature does not match its content: it was changed."));
    }
    // Filled only after the signature matched, so the earlier verdicts return an empty manifest.
    check.manifest = manifestOf(object);
    // The decoded bytes are compared, not the texts. An empty expectedKey skips this step, and the
    // result then rests on the key that the manifest itself carries.
    if (!expectedKey.isEmpty() && QByteArray::fromBase64(expectedKey.toLatin1()) != publicKey) {
        return verdict(check, Verdict::WrongKey, QStringLiteral("The manifest is signed with another key than the one expected."));
    }
    // Must stand before the path is built, because the name comes from the file being checked.
    if (!isPlainFileName(check.manifest.clipFile)) {
        return verdict(check, Verdict::Altered, QStringLiteral("The manifest names no clip file beside it."));
    }
    // The clip is looked for in the manifest's folder, so the two can be moved together but not
    // renamed.
    check.clipPath = QFileInfo(manifestPath).absoluteDir().filePath(check.manifest.clipFile);
    if (!QFileInfo(check.clipPath).isFile()) {
        return verdict(check, Verdict::ClipMissing, QStringLiteral("The clip %1 is not beside the manifest.").arg(check.manifest.clipFile));
    }
    const auto digest = DigestFile(check.clipPath);
    if (!digest) {
        return verdict(check, Verdict::ClipMissing, QStringLiteral("The clip %1 cannot be read.").arg(check.manifest.clipFile));
    }
    // The digest is compared as text, so it must be written in the same form that Hex() gives
    // here.
    if (digest->size != check.manifest.clipSize || digest->Hex() != check.manifest.clipSha256) {
        return verdict(check, Verdict::ClipChanged, QStringLiteral("The clip %1 differs from the one the manifest was made for: it was changed.")
                                                        .arg(check.manifest.clipFile));
    }
    return verdict(check, Verdict::Intact, QStringLiteral("The clip %1 is intact: it is the one the manifest was signed for.")
                                               .arg(check.manifest.clipFile));
}
