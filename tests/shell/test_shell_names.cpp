// Names from outside input becoming paths, and the fixed-width text fields of DeviceAttribute.

#include "DeviceAttribute.h"
#include "SafeName.h"
#include "SettingsPaths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct NameCase {
    const char* outside; // UTF-8
    const char* expected;
};

TEST(SafePathComponent, NeutralisesEscapesAndKeepsOrdinaryNames) {
    const NameCase cases[] = {
        {"Local mode", "Local mode"},
        {"Lokaler Modus", "Lokaler Modus"},
        {"Mode local", "Mode local"},
        {"Локальный режим", "Локальный режим"},
        {"本地模式", "本地模式"},
        {"user@example.com", "user@example.com"},
        {"ABCDEFGH12345678WXYZ", "ABCDEFGH12345678WXYZ"},
        {"a..b", "a..b"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"", ""},
        {".", "_"},
        {"..", "__"},
        {"../etc", ".._etc"},
        {"..\\..\\windows", ".._.._windows"},
        {"/absolute", "_absolute"},
        {"a/b", "a_b"},
        {"tab\there", "tab_here"},
        {"new\nline", "new_line"},
        {"del\x7f", "del_"},
        {"\xc2\x85next", "_next"}, // U+0085, a C1 control
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(SafePathComponent(QString::fromUtf8(c.outside)), QString::fromUtf8(c.expected))
            << c.outside;
    }
}

TEST(SafePathComponent, NulCharacterIsNeutralised) {
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    EXPECT_EQ(SafePathComponent(withNul), QStringLiteral("ab_cd"));
}

// Whatever the account name or UID, the resolved file stays inside "../conf/".
TEST(SettingsPaths, OutsideNamesStayInsideConf) {
    const QString conf = QDir::cleanPath(QDir::current().absoluteFilePath(SettingsPaths::ConfDir()));
    const QStringList hostile = {QStringLiteral(".."),        QStringLiteral("../.."),
                                 QStringLiteral("../../etc"), QStringLiteral("/etc"),
                                 QStringLiteral("x/../../y"), QStringLiteral(".")};
    for (const QString& name : hostile) {
        for (const QString& path : {SettingsPaths::SystemSetPath(name), SettingsPaths::DeviceListPath(name),
                                    SettingsPaths::VideoSessionPath(name), SettingsPaths::DeviceSetPath(name),
                                    SettingsPaths::LocalSchedulePath(name)}) {
            const QString resolved = QDir::cleanPath(QDir::current().absoluteFilePath(path));
            EXPECT_TRUE(resolved.startsWith(conf + QLatin1Char('/'))) << qPrintable(path);
        }
    }
}

TEST(SettingsPaths, OrdinaryNamesGiveThePlainPaths) {
    EXPECT_EQ(SettingsPaths::LoginPath(), QStringLiteral("../conf/login.ini"));
    EXPECT_EQ(SettingsPaths::SystemSetPath(QStringLiteral("Local mode")),
              QStringLiteral("../conf/Local mode/systemset.ini"));
    EXPECT_EQ(SettingsPaths::DeviceListPath(QStringLiteral("alice")),
              QStringLiteral("../conf/alice/device_list.ini"));
    EXPECT_EQ(SettingsPaths::VideoSessionPath(QStringLiteral("alice")),
              QStringLiteral("../conf/alice/video_session.ini"));
    EXPECT_EQ(SettingsPaths::DeviceSetPath(QStringLiteral("alice")),
              QStringLiteral("../conf/alice/device_set.ini"));
    EXPECT_EQ(SettingsPaths::LocalSchedulePath(QStringLiteral("ABCD1234")),
              QStringLiteral("../conf/ABCD1234.dat"));
}

TEST(DeviceAttribute, FieldsAreCutTo256BytesAndAlwaysTerminated) {
    DeviceAttribute record;
    std::memset(&record, 'x', sizeof record);
    // 'a' then two-byte characters: byte 256 falls inside a character, which must not be split.
    const QString longName = QStringLiteral("a") + QString(200, QChar(0x00E9));
    FillDeviceAttribute(record, longName, CameraUid(QString(300, QLatin1Char('U'))), CameraPassword(QStringLiteral("pw")));

    EXPECT_EQ(std::strlen(record.name), 255u);
    EXPECT_EQ(QString::fromUtf8(record.name), QStringLiteral("a") + QString(127, QChar(0x00E9)));
    EXPECT_EQ(std::strlen(record.uid), 256u);
    EXPECT_EQ(record.uid[256], '\0');
    EXPECT_STREQ(record.password, "pw");
    // Zero-filled behind the text, not just terminated.
    EXPECT_EQ(record.password[200], '\0');
}

} // namespace
