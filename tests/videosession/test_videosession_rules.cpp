// The video session window's rules that need no window: pad zones, snapshot and preset files,
// drop payloads, and the display record's fields.

#include "DisplayFields.h"
#include "DropPayload.h"
#include "PresetPictures.h"
#include "PtzZone.h"
#include "SessionFiles.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PtzZone, ZonesOfA132PixelPad) {
    struct Case {
        int x, y;
        PtzZone zone;
    };
    // The pad divides into thirds at 44 and 88, and the lines themselves belong to the outer
    // zones, so the centre runs from 45 to 87. Where two zones meet the table fixes the winner:
    // 44,44 is Left rather than Up, 88,44 is Up rather than Right, and 88,88 is Right rather than
    // Down. At 0,43 the point is in the left column but above the middle row, which makes it a
    // corner.
    const Case cases[] = {
        {10, 60, PtzZone_Left},   {60, 10, PtzZone_Up},     {100, 60, PtzZone_Right},
        {60, 100, PtzZone_Down},  {60, 60, PtzZone_Center}, {10, 10, PtzZone_None},
        {120, 120, PtzZone_None}, {44, 44, PtzZone_Left},   // boundary: the first test wins
        {88, 44, PtzZone_Up},     {88, 88, PtzZone_Right},  {44, 88, PtzZone_Left},
        {45, 45, PtzZone_Center}, {87, 87, PtzZone_Center}, {0, 43, PtzZone_None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtzZoneAt(c.x, c.y, 132), c.zone) << c.x << "," << c.y;
    }
}

class SnapshotFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

// Reserving a name also creates the file. That is how the second call, given the same time, finds
// the plain name taken and moves on to _1, and the third to _2.
TEST_F(SnapshotFiles, TwoSnapshotsInOneSecondAreTwoFiles) {
    const QString folder = liveview::SnapshotFolder(dir.path(), QStringLiteral("Front door"));
    EXPECT_EQ(folder, dir.path() + "/photo/Front door/");
    // A fixed time makes the name predictable: 2026-12-16 15:04:05 becomes 20261216150405.
    const QDateTime taken(QDate(2026, 12, 16), QTime(15, 4, 5));
    QString error;
    const QString first = liveview::ReserveSnapshotFile(folder, taken, &error);
    const QString second = liveview::ReserveSnapshotFile(folder, taken, &error);
    const QString third = liveview::ReserveSnapshotFile(folder, taken, &error);
    EXPECT_EQ(QFileInfo(first).fileName(), "20261216150405.png");
    EXPECT_EQ(QFileInfo(second).fileName(), "20261216150405_1.png");
    EXPECT_EQ(QFileInfo(third).fileName(), "20261216150405_2.png");
    EXPECT_TRUE(QFileInfo::exists(second));
}

// Slashes become underscores, so a camera name cannot add folder levels. The name ".." has no
// slash but would still mean the parent folder, so its dots are replaced too. An empty base folder
// falls back to ../temp.
TEST_F(SnapshotFiles, NamesFromOutsideStayOneFolder) {
    EXPECT_EQ(liveview::SnapshotFolder(dir.path(), QStringLiteral("../../etc")), dir.path() + "/photo/.._.._etc/");
    EXPECT_EQ(liveview::SnapshotFolder(dir.path(), QStringLiteral("..")), dir.path() + "/photo/__/");
    EXPECT_EQ(liveview::SnapshotFolder(QString(), QStringLiteral("a/b")), "../temp/photo/a_b/");
    EXPECT_EQ(liveview::PresetPicturePath(QStringLiteral("../x"), 3), "../temp/PresetPoint/.._x_3.png");
    // A uid of 20 characters has to appear whole in the file name; a shortened one could make two
    // cameras share a picture.
    EXPECT_EQ(liveview::PresetPicturePath(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 0),
              "../temp/PresetPoint/ABCDEFGHIJKLMNOPQRST_0.png");
}

TEST_F(SnapshotFiles, UnwritableFolderIsAnErrorNotAName) {
    // A plain file named photo stops the folder from being created whatever rights the test runs
    // with, which removing write permission would not do for root.
    QFile blocker(dir.filePath("photo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QString error;
    EXPECT_TRUE(liveview::ReserveSnapshotFile(liveview::SnapshotFolder(dir.path(), "cam"), QDateTime::currentDateTime(), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// The keys differ in camera or in preset number only, so clearing UID1's preset 4 shows whether
// its neighbours UID1/0 and UID2/0 survive.
TEST(PresetStore, StoresAndClearsOneKeyPerPreset) {
    QTemporaryDir dir;
    liveview::PresetStore store(dir.filePath("video_session.ini"));
    ASSERT_TRUE(store.Store(CameraUid("UID1"), 0, "../temp/PresetPoint/UID1_0.png"));
    ASSERT_TRUE(store.Store(CameraUid("UID1"), 4, "../temp/PresetPoint/UID1_4.png"));
    ASSERT_TRUE(store.Store(CameraUid("UID2"), 0, "../temp/PresetPoint/UID2_0.png"));
    EXPECT_EQ(store.Picture(CameraUid("UID1"), 4), "../temp/PresetPoint/UID1_4.png");
    ASSERT_TRUE(store.Clear(CameraUid("UID1"), 4));
    EXPECT_TRUE(store.Picture(CameraUid("UID1"), 4).isEmpty());
    EXPECT_EQ(store.Picture(CameraUid("UID1"), 0), "../temp/PresetPoint/UID1_0.png");
    EXPECT_EQ(store.Picture(CameraUid("UID2"), 0), "../temp/PresetPoint/UID2_0.png");
    // Reading the file through plain QSettings pins the key's spelling, which files already on
    // disk depend on.
    QSettings raw(dir.filePath("video_session.ini"), QSettings::IniFormat);
    EXPECT_EQ(raw.value("UID1/PresetPoint0").toString(), "../temp/PresetPoint/UID1_0.png");
}

// A hover reads nothing once the preset's picture is known; saving or clearing the preset makes
// the next hover read it again, and a preset without a picture shows the default.
TEST(PresetPictures, KeepsWhatItReadUntilThePresetChanges) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("video_session.ini");
    // The picture's size serves as its identity in this test: 40x30 is the first preset picture,
    // 20x10 its replacement and 8x6 the default. Writing the same name again overwrites the file.
    const auto write = [&](const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    };
    const CameraUid cam(QStringLiteral("UID1"));
    const QString fallback = write("default.png", {8, 6});
    const QString preset = write("UID1_2.png", {40, 30});
    liveview::PresetStore store(ini);
    ASSERT_TRUE(store.Store(cam, 2, preset));
    liveview::PresetPictures pictures;

    EXPECT_EQ(pictures.Picture(ini, cam, 2, fallback).size(), QSize(40, 30));
    EXPECT_EQ(pictures.Picture(ini, cam, 3, fallback).size(), QSize(8, 6)) << "none stored";
    // The file changes under the same name, as a preset saved again does.
    write("UID1_2.png", {20, 10});
    EXPECT_EQ(pictures.Picture(ini, cam, 2, fallback).size(), QSize(40, 30)) << "kept, not read again";
    pictures.Invalidate(cam, 2);
    EXPECT_EQ(pictures.Picture(ini, cam, 2, fallback).size(), QSize(20, 10));

    // Preset 3 gets the path of preset 2's file, which by now holds the 20x10 picture. It was
    // answered with the default before, so it needs Invalidate() to be looked up again.
    ASSERT_TRUE(store.Store(cam, 3, preset));
    pictures.Invalidate(cam, 3);
    EXPECT_EQ(pictures.Picture(ini, cam, 3, fallback).size(), QSize(20, 10));
    ASSERT_TRUE(store.Clear(cam, 3));
    pictures.Invalidate(cam, 3);
    EXPECT_EQ(pictures.Picture(ini, cam, 3, fallback).size(), QSize(8, 6));
    // Another user's file keeps nothing of this one's.
    EXPECT_EQ(pictures.Picture(dir.filePath("other.ini"), cam, 2, fallback).size(), QSize(8, 6));
}

TEST(DropPayload, OnlySmallCleanPayloadsOfRegisteredCamerasCount) {
    const auto registered = [](const QString& uid) { return uid == "KNOWN"; };
    QByteArray truncated = liveview::MakeDropPayload(CameraUid("KNOWN"), "Front door");
    // A QString is streamed as a length followed by two bytes per character, so cutting three
    // bytes leaves the name shorter than its length says while the uid is still whole.
    truncated.chop(3);
    QByteArray oversized;
    {
        QDataStream stream(&oversized, QIODevice::WriteOnly);
        // The uid is a registered one and the stream is well formed, so size is the only ground
        // for refusing it.
        stream << QString("KNOWN") << QString(3000, QChar('n'));
    }
    QByteArray hugeLength; // claims a 2 GB string
    // QDataStream reads these four bytes, highest first, as the length 2147483632, and no data
    // follows them. A parser that reserved memory before checking would ask for all of it.
    hugeLength.append("\x7f\xff\xff\xf0", 4);
    struct Case {
        const char* what;
        QByteArray payload;
        bool accepted;
    };
    const Case cases[] = {
        {"camera of the list", liveview::MakeDropPayload(CameraUid("KNOWN"), "Front door"), true},
        {"unknown camera", liveview::MakeDropPayload(CameraUid("OTHER"), "x"), false},
        {"empty uid", liveview::MakeDropPayload(CameraUid(""), "x"), false},
        {"truncated", truncated, false},
        {"oversized", oversized, false},
        {"lying length", hugeLength, false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const auto camera = liveview::ParseDropPayload(c.payload, registered);
        EXPECT_EQ(camera.has_value(), c.accepted) << c.what;
        if (camera) {
            EXPECT_EQ(camera->uid.text(), "KNOWN");
            EXPECT_EQ(camera->name, "Front door");
        }
    }
}

TEST(DisplayFields, EachNameChangesExactlyItsTwoBytes) {
    // Item i of kDisplayItems is expected at byte 2 + 2i, so the order of that table matters here,
    // and an item added to it needs an offset in this list.
    const int offsets[] = {2, 4, 6, 8, 10};
    for (std::size_t i = 0; i < liveview::kDisplayItems.size(); ++i) {
        SMsgAVIoctrlVideoDisplay record{};
        // Neither 0x22 nor 0x33 equals the fill value 0x11, so both bytes of a written field show
        // up as changed whatever the byte order.
        std::memset(static_cast<void*>(&record), 0x11, sizeof record);
        SMsgAVIoctrlVideoDisplay before = record;
        liveview::SetDisplayValue(record, liveview::kDisplayItems[i].field, 0x2233);
        const auto* a = reinterpret_cast<const unsigned char*>(&before);
        const auto* b = reinterpret_cast<const unsigned char*>(&record);
        for (int byte = 0; byte < 16; ++byte) {
            const bool inField = byte == offsets[i] || byte == offsets[i] + 1;
            EXPECT_EQ(a[byte] != b[byte], inField) << liveview::kDisplayItems[i].name << " byte " << byte;
        }
        EXPECT_EQ(liveview::DisplayValue(record, liveview::kDisplayItems[i].field), 0x2233);
    }
}

} // namespace
