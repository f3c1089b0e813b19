// The browser's folder readings without a window, on real folders: the order of their steps and
// what a new query drops.

#include "LocalListings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = LocalListingQueue::Step::Kind;

// A folder of recordings named for their start; four bytes make each one cut off.
QString Folder(const QTemporaryDir& root, const QString& name, std::initializer_list<const char*> files) {
    const QString folder = root.filePath(name);
    // The folder has to exist first, because opening a QFile for writing does not create missing
    // directories.
    QDir().mkpath(folder);
    for (const char* file : files) {
        QFile out(folder + QLatin1Char('/') + QLatin1String(file));
        if (out.open(QIODevice::WriteOnly)) {
            out.write("RIFF");
        }
    }
    return folder;
}

TEST(LocalListings, StepsFollowTheOrderTheReadingsBeganAndANewQueryDropsTheEarlierOnes) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString front = Folder(root, QStringLiteral("front"),
                                 {"20240301080000.avi", "20240301090000.avi", "20240302100000.avi"});
    const QString back = Folder(root, QStringLiteral("back"), {"20240301120000.avi"});
    // The range takes in both days chosen: the three FRONT files fall on 1 and 2 March and all of
    // them are expected in the first case.
    const QueryRange range = QueryRange::FromChosen(QDate(2024, 3, 1), QDate(2024, 3, 2));

    struct Case {
        const char* name;
        bool newQueryBetween;
        QStringList steps; // camera and kind of each step, in order
    };
    const Case cases[] = {
        {"both readings, piece by piece",
         false,
         {"FRONT piece", "FRONT piece", "FRONT listed", "BACK piece", "BACK listed"}},
        {"a new query between them", true, {"BACK piece", "BACK listed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object, list and counter for each case keep the steps of one case out of the next.
        LocalListings listings;
        QStringList steps;
        int files = 0;
        QObject::connect(&listings, &LocalListings::StepReady, &listings,
                         [&](const LocalListingQueue::Step& step) {
                             // Each step becomes a short text such as "FRONT piece", so one list
                             // comparison checks camera, kind and order together. Any kind other
                             // than Listed is written as a piece.
                             steps.append(step.uid + (step.kind == Kind::Listed ? QStringLiteral(" listed")
                                                                                : QStringLiteral(" piece")));
                             files += static_cast<int>(step.files.size());
                             if (step.kind == Kind::Listed) {
                                 EXPECT_TRUE(step.needsRepair) << "every file is cut off";
                             }
                         });
        // With 2 as the last argument, FRONT's three files are expected as two pieces and BACK's
        // single file as one, each followed by a Listed step.
        listings.List(QStringLiteral("FRONT"), front, range, false, 2);
        if (c.newQueryBetween) {
            // The test runs no event loop between List and this call. The expected steps then hold
            // nothing of FRONT, not even its Listed step.
            listings.NewQuery();
        }
        listings.List(QStringLiteral("BACK"), back, range, false, 2);
        // The steps arrive while qWaitFor runs the event loop. BACK began last and steps keep that
        // order, so its Listed step marks the end of everything expected; after ten seconds
        // without it the test stops.
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.contains(QStringLiteral("BACK listed")); }, 10000));
        EXPECT_EQ(steps, c.steps);
        // Three FRONT files and one BACK file make 4, and BACK alone makes 1. The Listed steps
        // must add no files here, or those already sent in pieces would be counted twice.
        EXPECT_EQ(files, c.newQueryBetween ? 1 : 4);
    }
}

} // namespace
