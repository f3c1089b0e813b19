// The browsers' background repairs without a window, on a real recording cut off in the middle:
// one repair per folder, and a browser that waits for a folder gets it mended whatever the
// browsers that let go of it did.

#include "RecordTestSupport.h"
#include "RepairTracker.h"
#include "record/RecordingRepair.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const CameraUid kCamera(QStringLiteral("UIDFILE0000000000001"));

class RepairTrackers : public ::testing::Test {
protected:
    void SetUp() override {
        path = recordtest::recordFile(QStringLiteral("cut"), 78, 320, 240, 2.0, false);
        ASSERT_FALSE(path.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        cut = whole.left(whole.size() * 2 / 3);
        folder = tree.videoFolder(QStringLiteral("cut"));
    }
    void WriteCut() {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(cut), cut.size());
    }

    recordtest::WorkingTree tree;
    QString path;
    QString folder;
    QByteArray cut;
};

TEST_F(RepairTrackers, ABrowserStillWaitingGetsTheFolderMendedAfterAnotherLetGo) {
    struct Case {
        const char* name;
        bool secondWaitsBeforeTheFirstLetsGo; // else it comes while the first one's repair stops
    };
    const Case cases[] = {{"both wait, then one lets go", true}, {"one lets go, then another comes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCut();
        ASSERT_FALSE(record::IsCompleteAvi(path));
        recordtest::HeldRepair held;
        auto first = std::make_unique<RepairTracker>();
        RepairTracker second;
        QList<QString> repaired;
        QObject::connect(&second, &RepairTracker::Repaired, &second,
                         [&](const CameraUid& uid, const QString& where) {
                             EXPECT_EQ(uid, kCamera);
                             repaired.append(where);
                         });
        first->Repair(kCamera, folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.Reached(); }, 10000)) << "the repair did not begin";
        if (c.secondWaitsBeforeTheFirstLetsGo) {
            second.Repair(kCamera, folder);
        }
        first.reset(); // its window closed
        if (!c.secondWaitsBeforeTheFirstLetsGo) {
            second.Repair(kCamera, folder);
        }
        EXPECT_EQ(RepairTracker::InProgress(), 1) << "one repair per folder";
        EXPECT_TRUE(second.Waiting());

        held.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !repaired.isEmpty(); }, 30000))
            << "the second never heard the end";
        EXPECT_EQ(repaired, QList<QString>{folder});
        EXPECT_TRUE(record::IsCompleteAvi(path));
        EXPECT_FALSE(second.Waiting());
        EXPECT_EQ(RepairTracker::InProgress(), 0);
    }
}

} // namespace
