// Whole exports as the browser starts them: repair, clip, digests and the signed manifest, for
// one camera or several; a cancel leaves nothing. The signing key lives in a private key folder.

#include "ClipExportJob.h"
#include "ClipManifest.h"
#include "ClipProbe.h"
#include "ClipSigningKey.h"
#include "FileDigest.h"
#include "RecordTestSupport.h"
#include "record/RecordingRepair.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <sys/stat.h>

namespace {

using Outcome = ClipExportJob::Outcome;
using cliptest::FilesIn;

// The recordings here all begin at this moment, so the export marks are plain offsets into them
// and several cameras cover the same time.
const QDateTime kStart = QDateTime(QDate(2026, 12, 30), QTime(10, 0, 0));

// Gives each test its own folders for keys, recordings and clips. With the clips kept apart from
// the recordings, a listing of that folder shows just what an export left behind.
class ExportJobs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_keys.isValid() && m_clips.isValid() && m_sourceDir.isValid());
        // Has to be set before the first request for the signing key, or the key would be looked
        // for in the user's real folder.
        qputenv("SIGHTBOX_KEY_DIR", m_keys.path().toLocal8Bit());
    }
    // The folder goes away with the fixture, so the variable must not outlive it and point later
    // tests at a missing path.
    void TearDown() override { qunsetenv("SIGHTBOX_KEY_DIR"); }

    // The file name comes from kStart alone, so a camera can have one recording per test: a second
    // would get the same path, and QFile::rename does not overwrite. The state is given as
    // Complete, and a test that cuts the file has to change it.
    record::RecordingFile Record(const QString& camera, double seconds) {
        const QString recorded = recordtest::recordFile(camera, 78, 320, 240, seconds, true);
        EXPECT_FALSE(recorded.isEmpty());
        QDir(m_sourceDir.path()).mkpath(camera);
        const QString path = QDir(m_sourceDir.path()).filePath(camera + QLatin1Char('/') + record::RecordingFileName(kStart));
        EXPECT_TRUE(QFile::rename(recorded, path));
        return {path, kStart, record::RecordingState::Complete};
    }

    // The identifier is padded to 20 characters: "porch" gives UID, PORCH and twelve X. Clips are
    // named after the camera, so two cameras of one plan never share a target.
    ClipExportItem Item(const QString& camera, const QList<record::RecordingFile>& sources) const {
        return {camera, QStringLiteral("UID") + camera.toUpper().leftJustified(17, QLatin1Char('X')), sources,
                QDir(m_clips.path()).filePath(camera + QStringLiteral(".mp4"))};
    }

    // Runs the job to its end; `onProgress` runs on the worker at each step.
    Outcome Run(ClipExportPlan plan, const std::function<void(ClipExportJob&, int)>& onProgress = {}) {
        ClipExportJob job(std::move(plan));
        // Written by the worker while the test's thread polls them, hence atomic.
        std::atomic<bool> finished{false};
        std::atomic<int> outcome{-1};
        // The direct connection calls onProgress inside the worker's own step. A queued call would
        // arrive after the worker had moved on, and a cancel could come too late.
        QObject::connect(
            &job, &ClipExportJob::Progress, &job, [&](int permille) { if (onProgress) onProgress(job, permille); },
            Qt::DirectConnection);
        QObject::connect(
            &job, &ClipExportJob::Finished, &job,
            [&](Outcome result, QString) {
                // The outcome has to be stored before the flag, because the waiting thread reads
                // it as soon as the flag is set and could otherwise return the initial -1.
                outcome = static_cast<int>(result);
                finished = true;
            },
            Qt::DirectConnection);
        job.Start();
        EXPECT_TRUE(recordtest::WaitFor([&] { return finished.load(); }));
        return static_cast<Outcome>(outcome.load());
    }

    recordtest::WorkingTree m_tree;
    QTemporaryDir m_keys;
    QTemporaryDir m_clips;
    QTemporaryDir m_sourceDir;
};

TEST_F(ExportJobs, ACrashCutRecordingIsRepairedAndTheClipCarriesASignedManifest) {
    record::RecordingFile source = Record(QStringLiteral("porch"), 5.0);
    // Cut as a killed recorder leaves it: no index at the end, sizes that do not match.
    ASSERT_TRUE(QFile::resize(source.path, QFileInfo(source.path).size() * 7 / 10));
    // Record() reported the file as complete. The plan has to carry the new state, as the job gets
    // it from here.
    source.state = record::RecordingState::Interrupted;
    // Makes sure the cut really broke the file; without this the check after the export would pass
    // with no repair done.
    ASSERT_FALSE(record::IsCompleteAvi(source.path));
    const ClipExportItem item = Item(QStringLiteral("porch"), {source});

    ASSERT_EQ(Run({{item}, kStart.addMSecs(1500), kStart.addMSecs(3000)}), Outcome::Done);

    // The recording itself is repaired in its place, not a temporary copy of it.
    EXPECT_TRUE(record::IsCompleteAvi(source.path));
    const ManifestCheck check = CheckManifest(ManifestFileFor(item.target), PublicKeyText(ClipSigningKey::Get().publicKey()));
    ASSERT_EQ(check.verdict, ManifestCheck::Verdict::Intact) << check.reason.toStdString();
    EXPECT_EQ(check.manifest.uid, item.uid);
    EXPECT_EQ(check.manifest.in, kStart.addMSecs(1500));
    ASSERT_EQ(check.manifest.sources.size(), 1);
    // Taken after the export, so it matches only if the job computed its digest after the repair.
    // A digest of the cut file would fit no file that still exists.
    const auto sourceDigest = DigestFile(source.path);
    ASSERT_TRUE(sourceDigest.has_value());
    EXPECT_EQ(check.manifest.sources.front().sha256, sourceDigest->Hex()) << "the digest of the repaired file";
    EXPECT_EQ(check.manifest.sources.front().size, sourceDigest->size);
    const cliptest::ProbedClip probed = cliptest::Probe(item.target);
    // For a range of 1.5 s the clip may last 1.4 to 2.5 s. The limits are uneven because some
    // extra footage is acceptable and missing footage is not.
    EXPECT_GE(probed.duration, 1.5 - 0.1);
    EXPECT_LE(probed.duration, 1.5 + 1.0);
}

TEST_F(ExportJobs, ACutRecordingThatHeldNoVideoIsLeftOut) {
    // Killed before its first picture: the repair removes it, and the export goes on without it.
    record::RecordingFile empty = Record(QStringLiteral("early"), 2.0);
    QFile file(empty.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // In an AVI file the pictures lie in the list marked "movi", so the first place of this mark
    // tells where the headers end.
    const qsizetype media = file.readAll().indexOf("movi");
    file.close();
    // A mark that is not found gives -1, and the resize below would then leave 3 bytes instead of
    // the headers.
    ASSERT_GT(media, 0);
    ASSERT_TRUE(QFile::resize(empty.path, media + 4)); // the headers, and no packet
    empty.state = record::RecordingState::Interrupted;
    // Recorded under another camera name than the cut file, since both start at kStart and would
    // need the same path in one folder.
    const record::RecordingFile whole = Record(QStringLiteral("porch"), 3.0);
    const ClipExportItem item = Item(QStringLiteral("porch"), {empty, whole});

    ASSERT_EQ(Run({{item}, kStart, kStart.addSecs(2)}), Outcome::Done);

    EXPECT_FALSE(QFileInfo::exists(empty.path));
    const ManifestCheck check = CheckManifest(ManifestFileFor(item.target));
    EXPECT_EQ(check.verdict, ManifestCheck::Verdict::Intact) << check.reason.toStdString();
    // The removed recording must not be listed as a source, as nobody could compare its digest
    // with a file any more.
    ASSERT_EQ(check.manifest.sources.size(), 1);
    EXPECT_EQ(check.manifest.sources.front().file, QFileInfo(whole.path).fileName());
}

TEST_F(ExportJobs, TheSameRangeOfSeveralCamerasGivesAClipAndAManifestEach) {
    const auto first = Item(QStringLiteral("yard"), {Record(QStringLiteral("yard"), 3.0)});
    const auto second = Item(QStringLiteral("gate"), {Record(QStringLiteral("gate"), 3.0)});

    ASSERT_EQ(Run({{first, second}, kStart.addSecs(1), kStart.addSecs(2)}), Outcome::Done);

    // The whole listing is compared, so a leftover working file fails the test too. It is ordered
    // by name, which puts gate first although yard comes first in the plan.
    EXPECT_EQ(FilesIn(m_clips.path()),
              (QStringList{QStringLiteral("gate.mp4"), QStringLiteral("gate.mp4.manifest.json"),
                           QStringLiteral("yard.mp4"), QStringLiteral("yard.mp4.manifest.json")}));
    for (const auto& item : {first, second}) {
        const ManifestCheck check = CheckManifest(ManifestFileFor(item.target));
        EXPECT_EQ(check.verdict, ManifestCheck::Verdict::Intact) << check.reason.toStdString();
        EXPECT_EQ(check.manifest.cameraName, item.cameraName);
    }
}

TEST_F(ExportJobs, ACancelLeavesNoFileOfAnyCamera) {
    const auto first = Item(QStringLiteral("yard"), {Record(QStringLiteral("yard"), 3.0)});
    const auto second = Item(QStringLiteral("gate"), {Record(QStringLiteral("gate"), 3.0)});

    // Cancelled while the second camera's clip is written: the first one's files go as well.
    const Outcome outcome = Run({{first, second}, kStart, kStart.addSecs(3)}, [](ClipExportJob& job, int permille) {
        // Progress runs to 1000 over both cameras. With two recordings of equal length the second
        // one's share begins near 500, so beyond 600 the first clip is already finished. Cancel is
        // called from the worker itself and may be called again at later steps.
        if (permille > 600) {
            job.Cancel();
        }
    });

    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_TRUE(FilesIn(m_clips.path()).isEmpty()) << FilesIn(m_clips.path()).join(QLatin1Char(' ')).toStdString();
}

TEST_F(ExportJobs, TheSigningKeyIsKeptSealedInAPrivateFileAndStaysTheSame) {
    const SigningKey first = ClipSigningKey::Get();
    ASSERT_TRUE(first.isValid());
    // The second request must find the stored key instead of making a new one, or manifests would
    // carry a different public key each time.
    EXPECT_EQ(ClipSigningKey::Get().publicKey(), first.publicKey());
    const QString path = QDir(m_keys.path()).filePath(QStringLiteral("clip-signing.key"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask removes the file type bits from the mode. What remains must be reading and writing
    // for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A key file that does not open is neither used nor replaced: recipients know the old key.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray sealed = file.readAll();
    // Flipping one bit always changes the byte, whatever it was, and keeps the length, so the
    // write below replaces the whole content.
    sealed[sealed.size() - 1] = static_cast<char>(sealed.back() ^ 1);
    // Reading left the position at the end, and without going back the bytes would be appended.
    file.seek(0);
    file.write(sealed);
    file.close();
    EXPECT_FALSE(ClipSigningKey::Get().isValid());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Compared with the changed bytes, so a freshly made key written over the file would be
    // noticed.
    EXPECT_EQ(again.readAll(), sealed);
}

TEST_F(ExportJobs, WithoutASigningKeyNothingIsExported) {
    const auto item = Item(QStringLiteral("yard"), {Record(QStringLiteral("yard"), 2.0)});
    // The key folder is no folder of this user's keys.
    qputenv("SIGHTBOX_KEY_DIR", "/proc/self");

    // The job ends with an outcome of its own here and leaves no clip either, since a clip without
    // a manifest could not be checked.
    EXPECT_EQ(Run({{item}, kStart, kStart.addSecs(1)}), Outcome::NoSigningKey);
    EXPECT_TRUE(FilesIn(m_clips.path()).isEmpty());
}

} // namespace
