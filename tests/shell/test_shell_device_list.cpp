// The local-mode camera list in "device_list.ini": reading with its limit, saving, and deleting
// with the groups moved down.

#include "LocalDeviceList.h"
#include "PasswordForm.h"
#include "SettingsPaths.h"
#include "TestTree.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kServerRecords = 999;

QString deviceListPath() {
    return SettingsPaths::DeviceListPath(QStringLiteral("Local mode"));
}

void writeList(const QStringList& uids) {
    QSettings settings(deviceListPath(), QSettings::IniFormat);
    settings.clear();
    settings.setValue(QStringLiteral("groups"), uids.size());
    for (int i = 0; i < uids.size(); ++i) {
        settings.beginGroup(QStringLiteral("group%1").arg(i));
        settings.setValue(QStringLiteral("uid"), uids[i]);
        settings.setValue(QStringLiteral("name"), QStringLiteral("Camera ") + uids[i]);
        settings.setValue(QStringLiteral("password"), PasswordForm::Encode(QStringLiteral("pw-") + uids[i]));
        settings.endGroup();
    }
}

// What a fresh reader finds on disk.
struct OnDisk {
    int groups = 0;
    QStringList uids;
    QStringList names;
    QStringList passwords;
    QStringList groupNames;
};

OnDisk readBack() {
    QSettings settings(deviceListPath(), QSettings::IniFormat);
    OnDisk disk;
    disk.groups = settings.value(QStringLiteral("groups"), 0).toInt();
    disk.groupNames = settings.childGroups();
    disk.groupNames.sort();
    auto records = std::make_unique<DeviceAttribute[]>(kServerRecords);
    const int count = LocalDeviceList::Read(settings, records.get(), kServerRecords);
    for (int i = 0; i < count; ++i) {
        disk.uids << QString::fromLatin1(records[i].uid);
        disk.names << QString::fromUtf8(records[i].name);
        disk.passwords << QString::fromLatin1(records[i].password);
    }
    return disk;
}

TEST(LocalDeviceList, ThousandGroupsLoadTheFirst998) {
    TestTree tree;
    {
        QSettings settings(deviceListPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("groups"), 1000);
        for (int i = 0; i < 1000; ++i) {
            settings.setValue(QStringLiteral("group%1/uid").arg(i), QStringLiteral("UID%1").arg(i));
            settings.setValue(QStringLiteral("group%1/name").arg(i), QStringLiteral("Kamera %1 ü").arg(i));
        }
    }
    QSettings settings(deviceListPath(), QSettings::IniFormat);
    auto records = std::make_unique<DeviceAttribute[]>(kServerRecords);
    ASSERT_EQ(LocalDeviceList::Read(settings, records.get(), kServerRecords), 998);
    EXPECT_STREQ(records[0].uid, "UID0");
    EXPECT_STREQ(records[997].uid, "UID997");
    EXPECT_EQ(QString::fromUtf8(records[997].name), QStringLiteral("Kamera 997 ü"));
    EXPECT_STREQ(records[997].password, "");
}

TEST(LocalDeviceList, MissingOrNegativeCountIsAnEmptyList) {
    TestTree tree;
    auto records = std::make_unique<DeviceAttribute[]>(kServerRecords);
    QSettings settings(deviceListPath(), QSettings::IniFormat);
    EXPECT_EQ(LocalDeviceList::Read(settings, records.get(), kServerRecords), 0);
    settings.setValue(QStringLiteral("groups"), -5);
    EXPECT_EQ(LocalDeviceList::Read(settings, records.get(), kServerRecords), 0);
}

TEST(LocalDeviceList, SaveUpdatesTheCameraInPlaceOrAppendsIt) {
    TestTree tree;
    writeList({QStringLiteral("AAA"), QStringLiteral("BBB")});
    {
        QSettings settings(deviceListPath(), QSettings::IniFormat);
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("BBB")), QStringLiteral("Garden"),
                              CameraPassword(QStringLiteral("new")));
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("CCC")), QStringLiteral("Door"),
                              CameraPassword(QStringLiteral("door-pw")));
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("bbb")), QStringLiteral("Case differs"), CameraPassword(QString()));
    }
    const OnDisk disk = readBack();
    EXPECT_EQ(disk.groups, 4);
    EXPECT_EQ(disk.uids, (QStringList{"AAA", "BBB", "CCC", "bbb"}));
    EXPECT_EQ(disk.names[1], QStringLiteral("Garden"));
    EXPECT_EQ(disk.passwords[1], QStringLiteral("new"));
    EXPECT_EQ(disk.names[2], QStringLiteral("Door"));
    EXPECT_EQ(disk.passwords[2], QStringLiteral("door-pw"));

    QSettings raw(deviceListPath(), QSettings::IniFormat);
    EXPECT_TRUE(PasswordForm::IsSealed(raw.value(QStringLiteral("group2/password")).toString()));
}

TEST(LocalDeviceList, SaveIntoAnEmptyFileCreatesTheUserFolder) {
    TestTree tree;
    ASSERT_FALSE(QFileInfo::exists(SettingsPaths::UserDir(QStringLiteral("Local mode"))));
    {
        QSettings settings(deviceListPath(), QSettings::IniFormat);
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("AAA")), QStringLiteral("Hall"), CameraPassword(QStringLiteral("pw")));
    }
    const OnDisk disk = readBack();
    EXPECT_EQ(disk.groups, 1);
    EXPECT_EQ(disk.uids, QStringList{QStringLiteral("AAA")});
}

TEST(LocalDeviceList, DeleteMovesHigherGroupsDown) {
    struct Case {
        const char* what;
        QStringList before;
        QString uid;
        QStringList after;
    };
    const Case cases[] = {
        {"first", {"A", "B", "C"}, "A", {"B", "C"}},
        {"middle", {"A", "B", "C"}, "B", {"A", "C"}},
        {"last", {"A", "B", "C"}, "C", {"A", "B"}},
        {"only", {"A"}, "A", {}},
        {"first of duplicates", {"A", "B", "A"}, "A", {"B", "A"}},
    };
    for (const Case& c : cases) {
        TestTree tree;
        writeList(c.before);
        {
            QSettings settings(deviceListPath(), QSettings::IniFormat);
            EXPECT_TRUE(LocalDeviceList::Delete(settings, CameraUid(c.uid))) << c.what;
        }
        const OnDisk disk = readBack();
        EXPECT_EQ(disk.groups, c.after.size()) << c.what;
        EXPECT_EQ(disk.uids, c.after) << c.what;
        QStringList expectedGroups;
        for (int i = 0; i < c.after.size(); ++i) {
            expectedGroups << QStringLiteral("group%1").arg(i);
            EXPECT_EQ(disk.names[i], QStringLiteral("Camera ") + c.after[i]) << c.what;
            EXPECT_EQ(disk.passwords[i], QStringLiteral("pw-") + c.after[i]) << c.what;
        }
        EXPECT_EQ(disk.groupNames, expectedGroups) << c.what << ": no group left above the list";
    }
}

TEST(LocalDeviceList, DeleteOfAnUnknownCameraChangesNothing) {
    TestTree tree;
    writeList({QStringLiteral("A"), QStringLiteral("B")});
    {
        QSettings settings(deviceListPath(), QSettings::IniFormat);
        EXPECT_FALSE(LocalDeviceList::Delete(settings, CameraUid(QStringLiteral("Z"))));
    }
    EXPECT_EQ(readBack().uids, (QStringList{"A", "B"}));
}

// Groups moved by a delete carry their passwords across in the sealed form, also those that an
// earlier version stored in the hexadecimal form.
TEST(LocalDeviceList, DeleteRewritesMovedLegacyPasswordsSealed) {
    TestTree tree;
    writeList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    {
        QSettings settings(deviceListPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("group2/password"),
                          QString::fromLatin1(QByteArray("pw-C").toBase64().toHex()));
    }
    {
        QSettings settings(deviceListPath(), QSettings::IniFormat);
        ASSERT_TRUE(LocalDeviceList::Delete(settings, CameraUid(QStringLiteral("A"))));
    }
    QSettings raw(deviceListPath(), QSettings::IniFormat);
    EXPECT_TRUE(PasswordForm::IsSealed(raw.value(QStringLiteral("group1/password")).toString()));
    EXPECT_EQ(readBack().passwords, (QStringList{"pw-B", "pw-C"}));
}

} // namespace
