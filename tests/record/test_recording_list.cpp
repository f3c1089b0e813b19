// The listing of a camera's local recordings: which names count, which days, in what order, and
// that it reads back exactly what the recorder's naming rule writes.

#include "RecordTestSupport.h"
#include "RecordThread.h"
#include "record/RecordPaths.h"
#include "record/RecordingList.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The failed check returns from this helper alone, and the calling test goes on. The default four
// bytes make a file that exists but is no complete AVI.
void touch(const QString& path, const QByteArray& bytes = "RIFF") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QStringList names(const QList<record::RecordingFile>& files) {
    QStringList out;
    for (const auto& file : files) {
        out << QFileInfo(file.path).fileName();
    }
    return out;
}

TEST(RecordingList, NamesThatAreRecordings) {
    struct Case {
        const char* name;
        bool recording;
    };
    // A name counts when it is exactly fourteen digits forming a real date and time, then .avi in
    // either case. The false ones miss by one digit more or less, a letter, a sign that a number
    // parser would accept, month 13, 30 February, hour 24 or minute 60. 29 February passes because
    // 2024 is a leap year.
    const Case cases[] = {
        {"20240301120000.avi", true},       {"20240301120000.AVI", true},
        {"x.avi", false},                   {"20240301120000.avi.repair", false},
        {"2024030112000.avi", false},       {"202403011200000.avi", false},
        {"2024030112000a.avi", false},      {"20241301120000.avi", false},
        {"+2024030112000.avi", false},      {"20240301120000.mp4", false},
        {"20240230120000.avi", false},      {"20240301240000.avi", false},
        {"20240301126000.avi", false},      {"20240229235959.avi", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record::RecordingStart(QString::fromLatin1(c.name)).isValid(), c.recording) << c.name;
    }
    EXPECT_EQ(record::RecordingStart(QStringLiteral("20240301120000.avi")),
              QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0)));
}

TEST(RecordingList, ListsOneFolderByDayRangeSortedIgnoringCase) {
    recordtest::WorkingTree tree;
    const QString folder = tree.videoFolder(QStringLiteral("cam"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The range runs from 1 March up to but not including 8 March. So 20240307235959 is in,
    // 20240308000000 is out by one second, and 20240229235959 falls just before the start.
    for (const char* name : {"20240302000000.avi", "20240301120000.avi", "20240301120000.AVI", "x.avi",
                             "20240301130000.avi.repair", "20240229235959.avi", "20240308000000.avi",
                             "20240307235959.avi"}) {
        touch(folder + QLatin1Char('/') + QString::fromLatin1(name));
    }
    // A directory may carry a perfectly valid recording name inside the range and still must not
    // be listed.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/20240303000000.avi")));

    const auto files = record::ListRecordings(folder, QDate(2024, 3, 1), QDate(2024, 3, 8));
    const QStringList listed = names(files);
    EXPECT_EQ(listed.size(), 4) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains("20240301120000.avi"));
    EXPECT_TRUE(listed.contains("20240301120000.AVI"));
    // The first two entries have the same start and differ in the case of the extension, so their
    // mutual order is left open. From the third on the order is fixed by time.
    EXPECT_EQ(listed.mid(2), (QStringList{"20240302000000.avi", "20240307235959.avi"}));
    for (const auto& file : files) {
        EXPECT_TRUE(file.path.startsWith(folder + QLatin1Char('/')));
        // Four bytes of "RIFF" are no whole AVI.
        EXPECT_EQ(file.state, record::RecordingState::Interrupted);
    }
    EXPECT_TRUE(record::ListRecordings(folder + QStringLiteral("/missing"), QDate(2024, 3, 1), QDate(2024, 3, 8)).isEmpty());

    // In pieces: the same files in the same order, and a stop after the first piece ends it.
    QList<int> sizes;
    QStringList joined;
    // Four files in pieces of at most three arrive as three and one; joined, they must equal the
    // list fetched in one go.
    record::ListRecordingsInPieces(folder, QDate(2024, 3, 1), QDate(2024, 3, 8), 3, [&](QList<record::RecordingFile> piece) {
        sizes.append(static_cast<int>(piece.size()));
        joined += names(piece);
        return true;
    });
    EXPECT_EQ(sizes, (QList<int>{3, 1}));
    EXPECT_EQ(joined, listed);
    int calls = 0;
    // Pieces of one would take four calls for these files. The false returned by the first must
    // prevent the other three.
    record::ListRecordingsInPieces(folder, QDate(2024, 3, 1), QDate(2024, 3, 8), 1, [&](QList<record::RecordingFile>) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
}

TEST(RecordingList, ReadsBackTheRecordersNamesAndMarksTheFileBeingWritten) {
    recordtest::WorkingTree tree;
    // A camera name with a separator stays one folder, the same one for recorder and listing.
    const QString folder = record::RecordingFolder(record::SaveDirectory(QString()), QStringLiteral("a/b"));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/video/a_b")));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime opened(QDate(2024, 3, 1), QTime(8, 9, 10));
    // The file has to be created between the two calls, because the second name depends on the
    // first being taken: 08:09:10 is used, so the next becomes 08:09:11.
    touch(record::NewRecordingPath(folder, opened));
    touch(record::NewRecordingPath(folder, opened));
    // The last day is excluded, so a single day is asked for with the following day as the end.
    const auto moved = record::ListRecordings(folder, opened.date(), opened.date().addDays(1));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0].start, opened);
    EXPECT_EQ(moved[1].start, opened.addSecs(1));

    RecordThread recorder(QStringLiteral("UIDLIST0000000000001"));
    recorder.SetFolderName(QStringLiteral("a/b"));
    recorder.SetHaveAudio(false);
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.fps = 25;
    quality.resolution = 2;
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();
    recordtest::feed(recorder, recordtest::videoFrames(78, 320, 240, 25, 1.0), {});
    ASSERT_TRUE(recordtest::waitDrained(recorder));
    const QDate today = QDate::currentDate();
    // Yesterday is included in case midnight passes between the opening of the file and the
    // reading of the date. The two files of March 2024 in the same folder lie outside the range,
    // which leaves one.
    auto listed = record::ListRecordings(folder, today.addDays(-1), today.addDays(1));
    ASSERT_EQ(listed.size(), 1);
    // Listed while the recorder still has the file open. The same query after StopRecord must
    // report it as complete, so the state follows the writer and not the name.
    EXPECT_EQ(listed[0].state, record::RecordingState::Recording);
    recorder.StopRecord(true);
    listed = record::ListRecordings(folder, today.addDays(-1), today.addDays(1));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].state, record::RecordingState::Complete);
}

} // namespace
