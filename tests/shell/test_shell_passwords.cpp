// The stored password form: sealed under the per-user key, legacy hexadecimal form still read,
// and anything else read as empty without the value reaching the log.

#include "PasswordForm.h"
#include "SettingsPaths.h"
#include "TestTree.h"
#include "UserSecretKey.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString legacyForm(const QString& password) {
    return QString::fromLatin1(password.toUtf8().toBase64().toHex());
}

bool logMentions(const QByteArray& text) {
    QDirIterator files(TestLogDirectory(), {QStringLiteral("*.log")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
            return true;
        }
    }
    return false;
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
    return info.st_mode & 0777;
}

TEST(PasswordForm, SealedRoundTripForEveryKindOfPassword) {
    TestTree tree;
    const QStringList passwords = {QStringLiteral("admin"), QStringLiteral("pässwört 密码 пароль"),
                                   QString(256, QLatin1Char('z')), QStringLiteral("sealed:not-a-prefix")};
    for (const QString& password : passwords) {
        const QString stored = PasswordForm::Encode(password);
        EXPECT_TRUE(PasswordForm::IsSealed(stored));
        EXPECT_FALSE(stored.contains(password)) << "stored in the clear";
        EXPECT_NE(stored, legacyForm(password));
        EXPECT_EQ(PasswordForm::Decode(stored), password);
    }
    // A fresh nonce each time: equal passwords do not give equal stored values.
    EXPECT_NE(PasswordForm::Encode(QStringLiteral("same")), PasswordForm::Encode(QStringLiteral("same")));
    EXPECT_EQ(PasswordForm::Encode(QString()), QString());
}

TEST(PasswordForm, KeyFileIsPrivateToTheUser) {
    TestTree tree;
    PasswordForm::Encode(QStringLiteral("x"));
    const QString keyFile = tree.KeyDir() + QStringLiteral("/password.key");
    EXPECT_EQ(modeOf(tree.KeyDir()), 0700u);
    EXPECT_EQ(modeOf(keyFile), 0600u);
    EXPECT_EQ(QFileInfo(keyFile).size(), UserSecretKey::kKeyBytes);
}

TEST(PasswordForm, KeyReadableByOthersIsRefusedAndNothingIsStored) {
    // Readable by the group, by everybody, or both: each is refused alike.
    for (const mode_t mode : {mode_t{0644}, mode_t{0640}, mode_t{0604}}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        TestTree tree;
        PasswordForm::Encode(QStringLiteral("x"));
        const QString keyFile = tree.KeyDir() + QStringLiteral("/password.key");
        ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), mode), 0);
        EXPECT_FALSE(UserSecretKey::Get().has_value());
        EXPECT_EQ(PasswordForm::Encode(QStringLiteral("secret")), QString()) << "never stored unprotected";
    }
}

TEST(PasswordForm, LegacyHexadecimalFormIsRead) {
    TestTree tree;
    // Written by earlier versions: lower-case hex of the Base64 text of the UTF-8 bytes.
    EXPECT_EQ(PasswordForm::Decode(QStringLiteral("595752746157343d")), QStringLiteral("admin"));
    const QString unicode = QStringLiteral("Grüße-密码");
    EXPECT_EQ(PasswordForm::Decode(legacyForm(unicode)), unicode);
    EXPECT_EQ(PasswordForm::Decode(legacyForm(unicode).toUpper()), unicode);
    EXPECT_TRUE(PasswordForm::IsSealed(PasswordForm::Reseal(legacyForm(unicode))));
    EXPECT_EQ(PasswordForm::Decode(PasswordForm::Reseal(legacyForm(unicode))), unicode);
}

TEST(PasswordForm, UnreadableValuesReadAsEmptyAndAreLoggedWithoutTheValue) {
    TestTree tree;
    const QString sealed = PasswordForm::Encode(QStringLiteral("camera-pw"));
    QByteArray box = QByteArray::fromBase64(sealed.mid(7).toLatin1());
    box[box.size() - 1] = static_cast<char>(box[box.size() - 1] ^ 0x01);
    const QString tampered = QStringLiteral("sealed:") + QString::fromLatin1(box.toBase64());

    struct Case {
        const char* what;
        QString stored;
    };
    const Case cases[] = {
        {"tampered cipher text", tampered},
        {"sealed prefix, broken Base64", QStringLiteral("sealed:%%%UnreadableMarker1")},
        {"sealed, too short",
         QStringLiteral("sealed:") + QString::fromLatin1(QByteArray(10, 'a').toBase64())},
        {"clear text", QStringLiteral("UnreadableMarker2 plain")},
        {"odd-length hex", QStringLiteral("5957526")},
        {"hex of non-Base64", QString::fromLatin1(QByteArray("**UnreadableMarker3**").toHex())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordForm::Decode(c.stored), QString()) << c.what;
    }
    EXPECT_TRUE(logMentions("it reads as empty"));
    for (const char* marker : {"UnreadableMarker1", "UnreadableMarker2", "UnreadableMarker3", "camera-pw"}) {
        EXPECT_FALSE(logMentions(marker)) << marker << " reached the log";
    }
    EXPECT_FALSE(logMentions(tampered.toLatin1()));
}

TEST(PasswordForm, AnotherUsersKeyDoesNotOpenTheValue) {
    QString sealed;
    {
        TestTree first;
        sealed = PasswordForm::Encode(QStringLiteral("mine"));
    }
    TestTree second;
    EXPECT_EQ(PasswordForm::Decode(sealed), QString());
}

// A login.ini from an earlier version: the legacy value fills the password box, and the next
// save after a login writes it sealed.
TEST(PasswordForm, LoginFileMovesFromLegacyToSealedAtTheNextSave) {
    TestTree tree;
    {
        QFile file(SettingsPaths::LoginPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nusername=alice\npassword=" + legacyForm(QStringLiteral("s3cret")).toLatin1() +
                   "\nrememberpwd=true\n");
    }
    QSettings login(SettingsPaths::LoginPath(), QSettings::IniFormat);
    ASSERT_TRUE(login.value(LoginKeys::kRememberPassword, false).toBool());
    const QString password = PasswordForm::Decode(login.value(LoginKeys::kPassword).toString());
    EXPECT_EQ(password, QStringLiteral("s3cret"));

    login.setValue(LoginKeys::kPassword, PasswordForm::Encode(password));
    login.sync();
    QFile file(SettingsPaths::LoginPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("password=\"sealed:") || content.contains("password=sealed:"))
        << content.constData();
    EXPECT_FALSE(content.contains(legacyForm(QStringLiteral("s3cret")).toLatin1()));
    EXPECT_FALSE(content.contains("s3cret"));
}

} // namespace
