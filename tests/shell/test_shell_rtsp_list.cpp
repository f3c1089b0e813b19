// The RTSP cameras of "device_list.ini": kept beside the P2P groups without disturbing them,
// passwords sealed, updated by key, deleted with the gap closed, hand-edited junk left out.

#include "LocalDeviceList.h"
#include "RtspCameraList.h"
#include "SettingsPaths.h"
#include "TestTree.h"

#include <QFile>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the RTSP camera list, which shares its ini file with the P2P cameras but uses its own
// numbered groups and count. Entries made by MakeEntry are saved in one QSettings scope and read
// back through another, so the checks see stored data. One test writes the groups by hand to feed
// Read entries that Save didn't produce, and the last covers the keys that tell RTSP cameras from
// P2P ones.
QString ListPath() {
    return SettingsPaths::DeviceListPath(QStringLiteral("Local mode"));
}

// The name also ends up as the URL's path, so use names that are valid there. The transport flag
// keeps its default; a test that wants UDP sets it afterwards.
RtspCameraList::Entry MakeEntry(const QString& key, const QString& name, const QString& password) {
    RtspCameraList::Entry entry;
    entry.key = key;
    entry.name = name;
    entry.address.url = QStringLiteral("rtsp://127.0.0.1:8554/") + name;
    entry.address.user = QStringLiteral("admin");
    entry.address.password = password;
    return entry;
}

// Returns the keys in the order Read gives them, which lets one comparison cover both content and
// order.
QStringList KeysOnDisk() {
    QSettings settings(ListPath(), QSettings::IniFormat);
    QStringList keys;
    for (const RtspCameraList::Entry& entry : RtspCameraList::Read(settings))
        keys << entry.key;
    return keys;
}

// The last two characters differ on purpose: one test uses them as the camera names.
const QString kA = QStringLiteral("rtsp-00000000000000aa");
const QString kB = QStringLiteral("rtsp-00000000000000bb");
const QString kC = QStringLiteral("rtsp-00000000000000cc");

} // namespace

TEST(RtspCameraList, KeptBesideTheP2PCamerasWithThePasswordSealed) {
    TestTree tree;
    // '@', ':' and '/' all have a meaning inside a URL, so a password pasted into the address
    // unescaped would not come back intact.
    const QString password = QStringLiteral("p@ss:w/rd");
    {
        QSettings settings(ListPath(), QSettings::IniFormat);
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("AAAAAAAAAAAAAAAAAAAA")), QStringLiteral("Hall"),
                              CameraPassword(QStringLiteral("p2p-pw")));
        RtspCameraList::Entry entry = MakeEntry(kA, QStringLiteral("Yard"), password);
        entry.address.udp = true;
        RtspCameraList::Save(settings, entry);
    }
    QSettings settings(ListPath(), QSettings::IniFormat);
    // A program that knows only the P2P groups sees its one camera and nothing else.
    auto records = std::make_unique<DeviceAttribute[]>(999);
    // The RTSP entry must not be counted or returned here, although it lives in the same file.
    ASSERT_EQ(LocalDeviceList::Read(settings, records.get(), 999), 1);
    EXPECT_STREQ(records[0].uid, "AAAAAAAAAAAAAAAAAAAA");

    const QList<RtspCameraList::Entry> entries = RtspCameraList::Read(settings);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].key, kA);
    EXPECT_EQ(entries[0].name, QStringLiteral("Yard"));
    EXPECT_EQ(entries[0].address.password, password);
    EXPECT_TRUE(entries[0].address.udp);

    QFile file(ListPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains(password.toUtf8()));
    // Percent-encoding turns the password into \"p%40ss%3Aw%2Frd\", which the plain search above
    // would miss if it had been stored within the URL.
    EXPECT_FALSE(text.contains(QUrl::toPercentEncoding(password)));
}

TEST(RtspCameraList, SaveUpdatesByKeyAndDeleteClosesTheGap) {
    TestTree tree;
    {
        QSettings settings(ListPath(), QSettings::IniFormat);
        for (const QString& key : {kA, kB, kC})
            RtspCameraList::Save(settings, MakeEntry(key, key.right(2), QStringLiteral("pw")));
        // kB is already present, so this replaces its name and password in place; the order
        // checked below stays kA, kB, kC.
        RtspCameraList::Save(settings, MakeEntry(kB, QStringLiteral("renamed"), QStringLiteral("pw2")));
    }
    EXPECT_EQ(KeysOnDisk(), (QStringList{kA, kB, kC}));
    {
        QSettings settings(ListPath(), QSettings::IniFormat);
        EXPECT_EQ(RtspCameraList::Read(settings).at(1).name, QStringLiteral("renamed"));
        EXPECT_TRUE(RtspCameraList::Delete(settings, kA));
        // The key is gone after the first call, so a repeated delete reports false.
        EXPECT_FALSE(RtspCameraList::Delete(settings, kA));
        // kB and kC have moved to rtsp0 and rtsp1; the vacated last group must be removed, not
        // just left outside the count.
        EXPECT_FALSE(settings.childGroups().contains(QStringLiteral("rtsp2")));
    }
    EXPECT_EQ(KeysOnDisk(), (QStringList{kB, kC}));
    QSettings settings(ListPath(), QSettings::IniFormat);
    // Index 0 is now kB, and its updated password has moved along with it.
    EXPECT_EQ(RtspCameraList::Read(settings).at(0).address.password, QStringLiteral("pw2"));
}

TEST(RtspCameraList, HandEditedEntriesThatCannotBeOpenedAreLeftOut) {
    TestTree tree;
    struct Case {
        const char* key;
        const char* url;
    };
    // Only the first and last rows survive. The others fail on the scheme, on a key that has the
    // form of a P2P UID, and on an empty URL.
    const Case cases[] = {
        {"rtsp-00000000000000aa", "rtsp://127.0.0.1/ok"},
        {"rtsp-00000000000000bb", "http://127.0.0.1/ok"},
        {"AAAAAAAAAAAAAAAAAAAA", "rtsp://127.0.0.1/ok"},
        {"rtsp-00000000000000cc", ""},
        {"rtsp-00000000000000dd", "rtsp://user:pw@127.0.0.1/moved"},
    };
    {
        QSettings settings(ListPath(), QSettings::IniFormat);
        // Raw keys are written because the test needs entries as a person might leave them in the
        // file, without going through Save.
        settings.setValue(QStringLiteral("rtsp_groups"), int(std::size(cases)));
        for (int i = 0; i < int(std::size(cases)); ++i) {
            settings.setValue(QStringLiteral("rtsp%1/key").arg(i), QString::fromLatin1(cases[i].key));
            settings.setValue(QStringLiteral("rtsp%1/url").arg(i), QString::fromLatin1(cases[i].url));
        }
    }
    QSettings settings(ListPath(), QSettings::IniFormat);
    const QList<RtspCameraList::Entry> entries = RtspCameraList::Read(settings);
    // Entries left out make no gap in the result, so the fifth row is found at index 1.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].key, QString::fromLatin1(cases[0].key));
    // Credentials edited into the address reach the fields, never the URL shown.
    EXPECT_EQ(entries[1].address.url, QStringLiteral("rtsp://127.0.0.1/moved"));
    EXPECT_EQ(entries[1].address.user, QStringLiteral("user"));
}

TEST(RtspCameraList, NewKeysAreKeysAndNeverP2PUids) {
    const QString first = RtspCameraList::NewKey();
    EXPECT_TRUE(RtspCameraList::IsRtspKey(first));
    EXPECT_NE(first, RtspCameraList::NewKey());
    EXPECT_FALSE(RtspCameraList::IsRtspKey(QStringLiteral("AAAAAAAAAAAAAAAAAAAA")));
    // Right in shape but in upper case: the key check is case-sensitive.
    EXPECT_FALSE(RtspCameraList::IsRtspKey(QStringLiteral("RTSP-00000000000000AA")));
}
