// Clips cut from real recordings (written by the recorder) and checked with ffprobe and ffmpeg.

#include "ClipProbe.h"
#include "RecordTestSupport.h"
#include "export/ClipExport.h"
#include "record/RecordingList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stop_token>

namespace {

using clip::ClipOutcome;
using cliptest::FilesIn;

// Each test records short AVI files, places them on a timeline that begins at this moment, exports
// a range of it and examines both the result and the file written. Record supplies the sources and
// Request turns marks in seconds into absolute times, so a recording's start and the marks must be
// given against the same origin. Sources and clips live in separate temporary folders, which lets
// a test list the clip folder and find anything an export left behind. The codec numbers passed to
// Record are 78 for H.264, 79 for Motion JPEG and 80 for H.265.
const QDateTime kFirstStart = QDateTime(QDate(2026, 12, 30), QTime(10, 0, 0));

// Recordings with start times of the test's choosing: each recorded, then moved into `folder`
// under the name that stands for its start.
class Recordings : public ::testing::Test {
protected:
    // Checks with EXPECT because a function that returns a value cannot use the ASSERT macros; a
    // failed recording is noted and the test runs on. The running number keeps the names of
    // several recordings in one test apart.
    clip::ClipSource Record(uint16_t codec, double seconds, const QDateTime& start) {
        const QString name = QStringLiteral("cam%1").arg(m_count++);
        const QString recorded = recordtest::recordFile(name, codec, 320, 240, seconds, true);
        EXPECT_FALSE(recorded.isEmpty());
        const QString path = m_sources.filePath(record::RecordingFileName(start));
        EXPECT_TRUE(QFile::rename(recorded, path));
        return {path, start};
    }

    // The marks count from kFirstStart, not from the start of a source: 2.3 becomes 10:00:02.300,
    // and a negative value lies before the first recording. The suffix names the target only; the
    // tests pick the one that suits the codec.
    clip::ClipRequest Request(const QList<clip::ClipSource>& sources, double inSeconds, double outSeconds,
                              const QString& suffix = QStringLiteral(".mp4")) const {
        clip::ClipRequest request;
        request.sources = sources;
        request.in = kFirstStart.addMSecs(qint64(inSeconds * 1000));
        request.out = kFirstStart.addMSecs(qint64(outSeconds * 1000));
        request.target = m_clips.filePath(QStringLiteral("clip") + suffix);
        request.cameraName = QStringLiteral("Front door");
        request.uid = QStringLiteral("ABCDEFGHJKLMNPRSTUVW");
        return request;
    }

    recordtest::WorkingTree m_tree;
    QTemporaryDir m_sourceDir;
    QTemporaryDir m_clipDir;
    // Built from the temporary folders' paths, so these two must stay declared after them.
    QDir m_sources{m_sourceDir.path()};
    QDir m_clips{m_clipDir.path()};
    int m_count = 0;
};

TEST_F(Recordings, H264WithSoundIsAFastStartMp4FromTheKeyFrameBeforeTheInMark) {
    const auto source = Record(78, 6.0, kFirstStart);
    const auto request = Request({source}, 2.3, 4.6);

    const clip::ClipResult result = clip::ExportClip(request);

    ASSERT_EQ(result.outcome, ClipOutcome::Written) << result.detail.toStdString();
    // Key frames come once a second: the one at 2 s opens the clip.
    EXPECT_NEAR(result.leadSeconds, 0.3, 0.05);
    // The recorder's PCM sound becomes AAC in an MP4, so it is encoded anew while the video keeps
    // its codec.
    EXPECT_TRUE(result.audioEncoded);
    const cliptest::ProbedClip probed = cliptest::Probe(request.target);
    ASSERT_TRUE(probed.opened);
    EXPECT_TRUE(probed.format.contains(QLatin1String("mp4")));
    EXPECT_EQ(probed.videoCodec, QLatin1String("h264"));
    EXPECT_EQ(probed.audioCodec, QLatin1String("aac"));
    // The lead before the in mark is hidden by the edit list: 2.3 s play, within a key frame interval.
    EXPECT_GE(probed.duration, 2.3 - 0.1);
    // The upper bound leaves room for one key frame interval, a second, in case the lead is
    // counted in the container's duration.
    EXPECT_LE(probed.duration, 2.3 + 1.0);
    EXPECT_NEAR(probed.startTime, 0.0, 0.05) << "players start at the in mark";
    // The first 19 characters are the date and time to the second, 2026-12-30T10:00:02 when local
    // time is UTC; fractions and the zone mark may be written differently.
    EXPECT_EQ(probed.creationTime.left(19), request.in.toUTC().toString(Qt::ISODate).left(19));
    EXPECT_EQ(probed.title, request.cameraName);
    EXPECT_TRUE(probed.comment.contains(request.uid));
    QString errors;
    EXPECT_TRUE(cliptest::DecodesCleanly(request.target, &errors)) << errors.toStdString();
    EXPECT_TRUE(cliptest::IndexAtFront(request.target));
    // The listing includes hidden files, so a temporary file left beside the clip would fail here.
    EXPECT_EQ(FilesIn(m_clips.path()), QStringList{QStringLiteral("clip.mp4")});
    EXPECT_EQ(result.bytes, QFileInfo(request.target).size());
    // Readable by whoever the clip is handed to, as any new file of the user's.
    EXPECT_TRUE(QFileInfo(request.target).permissions().testFlag(QFileDevice::ReadOther));
}

TEST_F(Recordings, ARecordingWithoutIndexIsCutFromTheKeyFrameBeforeTheInMarkToo) {
    // As a recording still being written is: no index at its end to seek with.
    const auto source = Record(78, 5.0, kFirstStart);
    // Cutting off the last tenth removes the index at the end of the AVI. About four and a half of
    // the five seconds remain, enough to reach the out mark at 3.6 s.
    ASSERT_TRUE(QFile::resize(source.path, QFileInfo(source.path).size() * 9 / 10));
    const auto request = Request({source}, 2.3, 3.6);

    const clip::ClipResult result = clip::ExportClip(request);

    ASSERT_EQ(result.outcome, ClipOutcome::Written) << result.detail.toStdString();
    EXPECT_NEAR(result.leadSeconds, 0.3, 0.05);
    EXPECT_NEAR(cliptest::Probe(request.target).duration, 1.3, 0.1);
    QString errors;
    EXPECT_TRUE(cliptest::DecodesCleanly(request.target, &errors)) << errors.toStdString();
}

TEST_F(Recordings, H265IsAnMp4TooTaggedForEveryPlayer) {
    const auto source = Record(80, 3.0, kFirstStart);
    ASSERT_EQ(clip::ContainerFor(source.path), clip::ClipContainer::Mp4);
    const auto request = Request({source}, 1.0, 2.5);

    const clip::ClipResult result = clip::ExportClip(request);

    ASSERT_EQ(result.outcome, ClipOutcome::Written) << result.detail.toStdString();
    const cliptest::ProbedClip probed = cliptest::Probe(request.target);
    EXPECT_EQ(probed.videoCodec, QLatin1String("hevc"));
    // FFmpeg tags HEVC in MP4 as hev1 unless told otherwise, and some players refuse that.
    EXPECT_EQ(probed.videoTag, QLatin1String("hvc1"));
    EXPECT_NEAR(probed.duration, 1.5, 0.1);
    QString errors;
    EXPECT_TRUE(cliptest::DecodesCleanly(request.target, &errors)) << errors.toStdString();
}

TEST_F(Recordings, AnIndexThatOutgrowsItsRoomIsMovedToTheFrontAfterwards) {
    const auto source = Record(78, 4.0, kFirstStart);
    const auto request = Request({source}, 0.5, 3.5);
    // Far too little for the index of a three-second clip, which forces the path where the index
    // cannot be written into the space kept for it.
    clip::SetIndexRoomForTest(512);

    const clip::ClipResult result = clip::ExportClip(request);
    // Reset before the first assertion, because a failed ASSERT leaves the test at once and the
    // tiny room would carry over into later tests.
    clip::SetIndexRoomForTest(0);

    ASSERT_EQ(result.outcome, ClipOutcome::Written) << result.detail.toStdString();
    EXPECT_TRUE(cliptest::IndexAtFront(request.target));
    QString errors;
    EXPECT_TRUE(cliptest::DecodesCleanly(request.target, &errors)) << errors.toStdString();
    EXPECT_EQ(FilesIn(m_clips.path()), QStringList{QStringLiteral("clip.mp4")});
}

TEST_F(Recordings, MotionJpegWithSoundIsMatroskaWithTheSoundCopied) {
    const auto source = Record(79, 3.0, kFirstStart);
    ASSERT_EQ(clip::ContainerFor(source.path), clip::ClipContainer::Matroska);
    const auto request = Request({source}, 1.0, 2.5, QStringLiteral(".mkv"));

    const clip::ClipResult result = clip::ExportClip(request);

    ASSERT_EQ(result.outcome, ClipOutcome::Written) << result.detail.toStdString();
    // Matroska can hold the recorded PCM as it is, so nothing is encoded; the codec check below
    // expects the same samples format.
    EXPECT_FALSE(result.audioEncoded);
    EXPECT_LT(result.leadSeconds, 0.05); // every picture is a key frame
    const cliptest::ProbedClip probed = cliptest::Probe(request.target);
    EXPECT_TRUE(probed.format.contains(QLatin1String("matroska")));
    EXPECT_EQ(probed.videoCodec, QLatin1String("mjpeg"));
    EXPECT_EQ(probed.audioCodec, QLatin1String("pcm_s16le"));
    EXPECT_NEAR(probed.duration, 1.5, 0.15);
    EXPECT_EQ(probed.cameraUid, request.uid);
    QString errors;
    EXPECT_TRUE(cliptest::DecodesCleanly(request.target, &errors)) << errors.toStdString();
}

TEST_F(Recordings, ARangeOverTwoRecordingsIsOneClip) {
    const auto first = Record(78, 4.0, kFirstStart);
    // Starts exactly where the first recording ends. The range from 3 s to 6 s takes one second
    // from the first and two from the second, three in all.
    const auto second = Record(78, 4.0, kFirstStart.addSecs(4));
    const auto request = Request({first, second}, 3.0, 6.0);

    const clip::ClipResult result = clip::ExportClip(request);

    ASSERT_EQ(result.outcome, ClipOutcome::Written) << result.detail.toStdString();
    const cliptest::ProbedClip probed = cliptest::Probe(request.target);
    EXPECT_GE(probed.duration, 3.0 - 0.1);
    EXPECT_LE(probed.duration, 3.0 + 1.0);
    QString errors;
    EXPECT_TRUE(cliptest::DecodesCleanly(request.target, &errors)) << errors.toStdString();
}

// The recording covers 0 s to 2 s. Two ranges miss it entirely; the other two lie inside it but
// have no length or run backwards, and must end the same way, without even an empty file in the
// folder.
TEST_F(Recordings, NoClipWithoutVideoBetweenTheMarks) {
    const auto source = Record(78, 2.0, kFirstStart);
    const struct {
        const char* what;
        double in;
        double out;
    } ranges[] = {
        {"before the recording", -10.0, -5.0},
        {"after the recording", 5.0, 9.0},
        {"out before in", 1.5, 0.5},
        {"empty", 1.0, 1.0},
    };
    for (const auto& range : ranges) {
        const clip::ClipResult result = clip::ExportClip(Request({source}, range.in, range.out));
        EXPECT_EQ(result.outcome, ClipOutcome::NothingInRange) << range.what;
        EXPECT_TRUE(FilesIn(m_clips.path()).isEmpty()) << range.what;
    }
}

TEST_F(Recordings, AStoppedExportLeavesNothingAndKeepsAFileOfTheSameName) {
    const auto source = Record(78, 4.0, kFirstStart);
    const auto request = Request({source}, 0.5, 3.5);
    {
        // The inner scope closes this file before the export starts, so its contents are on disk
        // by then.
        QFile earlier(request.target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier clip");
    }
    std::stop_source stop;

    const clip::ClipResult result = clip::ExportClip(request, stop.get_token(), [&](int permille) {
        // Progress is in thousandths, so the stop comes once a tenth is done, with the export
        // already under way rather than before it began.
        if (permille > 100) {
            stop.request_stop();
        }
    });

    EXPECT_EQ(result.outcome, ClipOutcome::Stopped);
    EXPECT_EQ(FilesIn(m_clips.path()), QStringList{QStringLiteral("clip.mp4")});
    QFile earlier(request.target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The old contents show that the target is not touched until a clip is complete.
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier clip"));
}

TEST_F(Recordings, ASourceThatIsNoRecordingFailsAndLeavesNothing) {
    // The name spells out kFirstStart like a real recording's, so only the contents can give the
    // file away.
    const QString fake = m_sources.filePath(QStringLiteral("20261230100000.avi"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a recording at all");
    // Closing writes out the buffered text, so the export reads these bytes and not an empty file.
    file.close();

    const clip::ClipResult result = clip::ExportClip(Request({{fake, kFirstStart}}, 0.0, 2.0));

    EXPECT_EQ(result.outcome, ClipOutcome::UnreadableSource);
    EXPECT_TRUE(FilesIn(m_clips.path()).isEmpty());
}

} // namespace
