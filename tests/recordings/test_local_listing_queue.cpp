// The local listings between their workers and the list: order, holding a relist until it is
// whole, dropping what an older query listed, and when a repair is due.

#include "LocalListingQueue.h"

#include <gtest/gtest.h>

namespace {

using Kind = LocalListingQueue::Step::Kind;
using record::RecordingFile;
using record::RecordingState;

// These tests play both sides of the queue on one thread: the handle from Begin delivers batches
// and then ends, as a worker would, while Take pulls out the resulting steps as the list would.
// Each Deliver of a current listing turns into one Piece step and its End into one Listed step, so
// the number and order of Take calls matter in every test. Begin fixes a listing's place in line,
// and StartGeneration separates the listings of an older query from those that follow.
QList<RecordingFile> Files(std::initializer_list<const char*> names,
                           RecordingState state = RecordingState::Complete) {
    QList<RecordingFile> files;
    for (const char* name : names) {
        files.append({QString::fromLatin1(name), QDateTime(QDate(2026, 5, 4), QTime(10, 0)), state});
    }
    return files;
}

// Comparing paths alone checks both the content and the order of a batch; date and state are left
// out.
QStringList Paths(const QList<RecordingFile>& files) {
    QStringList paths;
    for (const RecordingFile& file : files) {
        paths.append(file.path);
    }
    return paths;
}

TEST(LocalListingQueue, AQueryListingFillsPieceByPieceAndReplacesTheOldRowsOnce) {
    LocalListingQueue queue;
    auto listing = queue.Begin(QStringLiteral("CAM-1"), false);
    EXPECT_EQ(queue.Take().kind, Kind::None) << "nothing read yet";

    listing->Deliver(Files({"/r/a.avi", "/r/b.avi"}));
    listing->Deliver(Files({"/r/c.avi"}));
    // Two deliveries stay two steps and are not merged. Only the first carries replaceLocal: if
    // the second did too, the list would end with c.avi alone instead of a, b and c.
    LocalListingQueue::Step first = queue.Take();
    EXPECT_EQ(first.kind, Kind::Piece);
    EXPECT_TRUE(first.replaceLocal);
    EXPECT_EQ(Paths(first.files), QStringList({"/r/a.avi", "/r/b.avi"}));
    LocalListingQueue::Step second = queue.Take();
    EXPECT_FALSE(second.replaceLocal);
    EXPECT_EQ(Paths(second.files), QStringList({"/r/c.avi"}));
    // The listing is still open here, so HasWork speaks of steps ready to be taken, not of
    // listings that have yet to end.
    EXPECT_FALSE(queue.HasWork());

    listing->End();
    const LocalListingQueue::Step end = queue.Take();
    EXPECT_EQ(end.kind, Kind::Listed);
    EXPECT_FALSE(end.replaceLocal) << "the pieces replaced the rows already";
    EXPECT_FALSE(end.needsRepair);
    EXPECT_FALSE(end.afterRepair);
    EXPECT_EQ(queue.Take().kind, Kind::None);
}

TEST(LocalListingQueue, AnEmptyFolderStillClearsTheRowsOfTheListingBefore) {
    LocalListingQueue queue;
    // With no delivery there is no piece to carry replaceLocal, so the Listed step must carry it;
    // otherwise the earlier rows would stay on show for an empty folder.
    queue.Begin(QStringLiteral("CAM-1"), false)->End();
    const LocalListingQueue::Step end = queue.Take();
    EXPECT_EQ(end.kind, Kind::Listed);
    EXPECT_TRUE(end.replaceLocal);
    EXPECT_TRUE(end.files.isEmpty());
}

TEST(LocalListingQueue, ACutOffRecordingAsksForOneRepairAndTheRelistComesWhole) {
    LocalListingQueue queue;
    auto listing = queue.Begin(QStringLiteral("CAM-1"), false);
    listing->Deliver(Files({"/r/a.avi"}));
    listing->Deliver(Files({"/r/b.avi"}, RecordingState::Interrupted));
    listing->End();
    // These two calls use up the pieces, one for each delivery, so that the third Take returns the
    // Listed step, where the repair flag is read.
    queue.Take();
    queue.Take();
    EXPECT_TRUE(queue.Take().needsRepair);

    // Passing true marks this listing as the one made after a repair. It changes two things below:
    // the files are held back until the end, and an interrupted file no longer asks for a repair.
    auto relist = queue.Begin(QStringLiteral("CAM-1"), true);
    relist->Deliver(Files({"/r/a.avi"}));
    relist->Deliver(Files({"/r/b.avi"}, RecordingState::Interrupted)); // the repair could not mend it
    const LocalListingQueue::Step held = queue.Take();
    EXPECT_EQ(held.kind, Kind::Piece);
    EXPECT_TRUE(held.files.isEmpty()) << "the rows change only once the relist is whole";
    EXPECT_FALSE(held.replaceLocal);
    // This takes the second held piece; without it the next Take would return that piece and not
    // the Listed step.
    queue.Take();
    relist->End();
    const LocalListingQueue::Step end = queue.Take();
    EXPECT_EQ(end.kind, Kind::Listed);
    EXPECT_TRUE(end.replaceLocal);
    EXPECT_TRUE(end.afterRepair);
    EXPECT_EQ(Paths(end.files), QStringList({"/r/a.avi", "/r/b.avi"}));
    EXPECT_FALSE(end.needsRepair) << "a file the repair could not mend is not tried again";
}

TEST(LocalListingQueue, ListingsAreTakenInTheOrderTheyBeganAndOlderQueriesAreDropped) {
    LocalListingQueue queue;
    // This handle begins before StartGeneration and the other two after it, so it alone belongs to
    // the older query while still holding the first place in line.
    auto old = queue.Begin(QStringLiteral("CAM-OLD"), false);
    queue.StartGeneration();
    auto first = queue.Begin(QStringLiteral("CAM-1"), false);
    auto second = queue.Begin(QStringLiteral("CAM-2"), false);

    // The second listing finishes before the first has delivered anything, so steps handed out by
    // order of completion would show CAM-2 first and fail the checks below.
    second->Deliver(Files({"/r2/a.avi"}));
    second->End();
    first->Deliver(Files({"/r1/a.avi"}));
    EXPECT_FALSE(queue.HasWork()) << "the old listing has not ended: the others wait behind it";
    EXPECT_EQ(queue.Take().kind, Kind::None);

    old->Deliver(Files({"/old/a.avi"}));
    // Ending the old listing is what frees its place. The very next Take already yields CAM-1, so
    // the dropped listing leaves no empty step for the caller to skip.
    old->End();
    const LocalListingQueue::Step step = queue.Take();
    EXPECT_EQ(step.uid, QStringLiteral("CAM-1")) << "the old query's pieces and end have no effect";
    EXPECT_EQ(Paths(step.files), QStringList({"/r1/a.avi"}));
    EXPECT_EQ(queue.Take().kind, Kind::None) << "the second waits for the first to end";

    first->End();
    // CAM-1's piece was taken above, so this is its Listed step. It lets CAM-2 through, whose
    // piece and Listed step were waiting complete.
    EXPECT_EQ(queue.Take().uid, QStringLiteral("CAM-1"));
    EXPECT_EQ(queue.Take().uid, QStringLiteral("CAM-2"));
    const LocalListingQueue::Step last = queue.Take();
    EXPECT_EQ(last.kind, Kind::Listed);
    EXPECT_EQ(last.uid, QStringLiteral("CAM-2"));
    EXPECT_FALSE(queue.HasWork());
}

} // namespace
