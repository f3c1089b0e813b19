// Signed manifests and their check, as sightbox-verify does it: one changed byte anywhere, in the
// clip or in the manifest, is refused.

#include "ClipManifest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Verdict = ManifestCheck::Verdict;

// The same fill gives the same key each time, so a test can call this again instead of keeping the
// key. Different fills stand for different signers.
SigningKey keyOf(char fill) {
    return SigningKey::FromSeed(QByteArray(SigningKey::kSeedBytes, fill));
}

// SetUp writes a clip and fills in a manifest that fits it, but signs nothing. A test may first
// change m_manifest and then call WriteSigned, so that the signature covers the change.
class Manifests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        WriteFile(ClipPath(), m_clipBytes);
        // The name has a letter outside ASCII, so reading it back also tests the text encoding.
        m_manifest.cameraName = QStringLiteral("Garten Süd");
        m_manifest.uid = QStringLiteral("ABCDEFGHJKLMNPRSTUVW");
        m_manifest.sources = {{QStringLiteral("20261230100000.avi"), QString(64, QLatin1Char('a')), 1234,
                               QDateTime(QDate(2026, 12, 30), QTime(10, 0))}};
        m_manifest.in = QDateTime(QDate(2026, 12, 30), QTime(10, 0, 5));
        m_manifest.out = QDateTime(QDate(2026, 12, 30), QTime(10, 1, 7));
        m_manifest.clipFile = QStringLiteral("clip.mp4");
        // Digest of the clip's bytes below, as sha256sum gives it.
        m_manifest.clipSha256 = QStringLiteral("61f567c5813ca240ac7c84286e26f6163a34ee227f45c62329e85f182385fc5d");
        // The clip has 22 bytes, and the test of changed bytes looks for this number in the
        // manifest's text.
        m_manifest.clipSize = m_clipBytes.size();
        m_manifest.programVersion = QStringLiteral("0.1.0");
        m_manifest.exportedAt = QDateTime(QDate(2027, 1, 4), QTime(9, 30));
    }

    QString ClipPath() const { return m_dir.filePath(QStringLiteral("clip.mp4")); }
    QString ManifestPath() const { return ManifestFileFor(ClipPath()); }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failure here leaves only this helper. The test itself goes on and fails later at its
        // own checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteSigned(const SigningKey& key) { WriteFile(ManifestPath(), SignManifest(m_manifest, key)); }

    QTemporaryDir m_dir;
    const QByteArray m_clipBytes = QByteArrayLiteral("pretend this is a clip");
    ClipManifest m_manifest;
};

TEST_F(Manifests, AnUntouchedClipIsIntactAndTheManifestReadsBack) {
    const SigningKey key = keyOf(1);
    WriteSigned(key);

    // The source recording named in the manifest does not exist in this folder, and the verdict is
    // still Intact: the check needs the clip and the manifest, not the sources.
    const ManifestCheck check = CheckManifest(ManifestPath(), PublicKeyText(key.publicKey()));

    EXPECT_EQ(check.verdict, Verdict::Intact) << check.reason.toStdString();
    EXPECT_EQ(check.publicKey, PublicKeyText(key.publicKey()));
    EXPECT_EQ(check.manifest.cameraName, m_manifest.cameraName);
    EXPECT_EQ(check.manifest.uid, m_manifest.uid);
    EXPECT_EQ(check.manifest.in, m_manifest.in);
    EXPECT_EQ(check.manifest.out, m_manifest.out);
    ASSERT_EQ(check.manifest.sources.size(), 1);
    EXPECT_EQ(check.manifest.sources.front().sha256, m_manifest.sources.front().sha256);
    EXPECT_EQ(check.manifest.sources.front().size, 1234);
}

// The signature covers the manifest's bytes as they stand, not the values read from them. Turning
// a blank into a tab leaves the JSON with the same meaning and must be refused all the same.
TEST_F(Manifests, OneChangedByteOfTheManifestIsRefused) {
    WriteSigned(keyOf(1));
    const QByteArray original = ReadFile(ManifestPath());
    // Finds the first match and counts from its start. The searched text has to be specific:
    // "size" alone would find the source's size of 1234 first, and with the 22 added, offset 9 is
    // the second digit, making 23.
    const auto at = [&](const char* text, int offset = 0) {
        const qsizetype found = original.indexOf(text);
        EXPECT_GE(found, 0) << text;
        return found + offset;
    };
    const struct {
        const char* what;
        qsizetype offset;
        char byte;
    } changes[] = {
        {"a digit of the clip's size", at("\"size\": 22", 9), '3'},
        {"a letter of the camera's name", at("Garten", 1), 'e'},
        {"an hour of the in mark", at("T10:00:05", 2), '1'},
        {"a blank turned into a tab", at("\"uid\"") - 1, '\t'},
        {"a character of the signature", at("\"signature\": \"", 16), 'A'},
        {"a character of the public key", at("\"public_key\": \"", 17), 'B'},
        {"the closing brace", original.lastIndexOf('}'), ']'},
    };
    for (const auto& change : changes) {
        QByteArray changed = original;
        // The characters of the signature and the public key depend on the key, so one of them may
        // already be the replacement.
        if (changed[change.offset] == change.byte) {
            continue; // would be no change
        }
        changed[change.offset] = change.byte;
        WriteFile(ManifestPath(), changed);
        // No key is passed, so a changed public key has to be refused by the signature alone and
        // not by comparison with an expected key.
        const ManifestCheck check = CheckManifest(ManifestPath());
        EXPECT_EQ(check.verdict, Verdict::Altered) << change.what << ": " << check.reason.toStdString();
    }
    WriteFile(ManifestPath(), original + '\n');
    EXPECT_EQ(CheckManifest(ManifestPath()).verdict, Verdict::Altered) << "a byte added at the end";
}

// The manifest stays untouched and its signature valid, so the verdict must blame the clip. The
// first case keeps the length of 22 bytes, where only the digest can tell the difference; the
// others have 23 and 21.
TEST_F(Manifests, AChangedClipIsRefused) {
    WriteSigned(keyOf(1));
    const struct {
        const char* what;
        QByteArray bytes;
    } clips[] = {
        {"one byte changed", QByteArrayLiteral("pretend this is a clap")},
        {"one byte more", QByteArrayLiteral("pretend this is a clip!")},
        {"one byte less", QByteArrayLiteral("pretend this is a cli")},
    };
    for (const auto& clip : clips) {
        WriteFile(ClipPath(), clip.bytes);
        EXPECT_EQ(CheckManifest(ManifestPath()).verdict, Verdict::ClipChanged) << clip.what;
    }
    QFile::remove(ClipPath());
    // A missing clip has its own verdict, so that a clip that was not copied along is not reported
    // as a changed one.
    EXPECT_EQ(CheckManifest(ManifestPath()).verdict, Verdict::ClipMissing);
}

TEST_F(Manifests, ASignatureByAnotherKeyIsRefusedWhenTheKeyIsGiven) {
    WriteSigned(keyOf(2));
    EXPECT_EQ(CheckManifest(ManifestPath(), PublicKeyText(keyOf(1).publicKey())).verdict, Verdict::WrongKey);
    // Without a given key the manifest is checked against the public key it carries. Intact then
    // means unchanged since signing and does not say who signed.
    EXPECT_EQ(CheckManifest(ManifestPath()).verdict, Verdict::Intact);
}

TEST_F(Manifests, AClipNameThatLeavesTheFolderIsRefused) {
    // Even properly signed: the check reads nothing outside the manifest's folder.
    for (const QString& name : {QStringLiteral("../clip.mp4"), QStringLiteral("/etc/passwd"), QStringLiteral("..")}) {
        // Set before signing, so the signature fits and the name alone can cause the refusal.
        m_manifest.clipFile = name;
        WriteSigned(keyOf(1));
        EXPECT_EQ(CheckManifest(ManifestPath()).verdict, Verdict::Altered) << name.toStdString();
    }
}

// The exit code is 0 for an intact clip, 1 for anything that fails the check, including a wrong
// key or a manifest that is not there, and 2 when no manifest is named.
TEST_F(Manifests, TheCommandSaysPlainlyAndExitsNonZeroUnlessIntact) {
    const SigningKey key = keyOf(1);
    WriteSigned(key);
    const QByteArray signedBytes = ReadFile(ManifestPath());
    const auto run = [](const QStringList& arguments, QString* output) {
        QProcess verify;
        // Both output channels are read as one, so the checks do not depend on which of them
        // carries the verdict.
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(QStringLiteral(SIGHTBOX_VERIFY), arguments);
        verify.waitForFinished(30000);
        *output = QString::fromLocal8Bit(verify.readAll());
        // A crash becomes -1, which matches none of the expected codes, so it cannot pass for a
        // refusal with 1.
        return verify.exitStatus() == QProcess::NormalExit ? verify.exitCode() : -1;
    };
    QString output;
    EXPECT_EQ(run({ManifestPath()}, &output), 0);
    EXPECT_TRUE(output.startsWith(QLatin1String("INTACT: "))) << output.toStdString();
    EXPECT_TRUE(output.contains(PublicKeyText(key.publicKey())));
    // Clip and manifest are still intact here; the exit code comes from the key alone.
    EXPECT_EQ(run({ManifestPath(), QStringLiteral("--key"), PublicKeyText(keyOf(3).publicKey())}, &output), 1);

    WriteFile(ClipPath(), QByteArrayLiteral("pretend this is a clap"));
    EXPECT_EQ(run({ManifestPath()}, &output), 1);
    EXPECT_TRUE(output.startsWith(QLatin1String("NOT INTACT: "))) << output.toStdString();

    // The right clip is put back first, so the next refusal can only come from the manifest.
    WriteFile(ClipPath(), m_clipBytes);
    QByteArray changed = signedBytes;
    changed[changed.indexOf("Garten") + 1] = 'e';
    WriteFile(ManifestPath(), changed);
    EXPECT_EQ(run({ManifestPath()}, &output), 1);
    EXPECT_TRUE(output.startsWith(QLatin1String("NOT INTACT: "))) << output.toStdString();

    EXPECT_EQ(run({}, &output), 2);
    EXPECT_EQ(run({m_dir.filePath(QStringLiteral("none.json"))}, &output), 1);
}

} // namespace
