// A clip handed out as evidence: marks typed to the second in the recordings browser, "Export
// clip…", a file name chosen in the file dialog, and the clip with its signed manifest, which
// ffprobe opens, ffmpeg decodes for the marked time, and sightbox-verify accepts until one byte of
// either file changes; the same from a recording on the camera's card, fetched through remote
// playback first.

#include "ClipExportControl.h"
#include "DeviceListDlg.h"
#include "ClipManifest.h"
#include "ClipProbe.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "ProgramJourney.h"
#include "RecordTestSupport.h"
#include "SessionThread.h"
#include "record/RecordingList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 20000;

std::vector<camsim::CameraOptions> OneCamera() {
    camsim::CameraOptions options;
    options.name = "Porch";
    options.seedRecordings = 3;
    return {options};
}

int Verify(const QString& manifest, QString* output) {
    QProcess verify;
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(QStringLiteral(SIGHTBOX_VERIFY), {manifest});
    verify.waitForFinished(30000);
    *output = QString::fromLocal8Bit(verify.readAll());
    return verify.exitStatus() == QProcess::NormalExit ? verify.exitCode() : -1;
}

void FlipByte(const QString& path, qint64 offset) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(offset);
    char byte = 0;
    ASSERT_EQ(file.read(&byte, 1), 1);
    byte = static_cast<char>(byte ^ 0x01);
    file.seek(offset);
    ASSERT_EQ(file.write(&byte, 1), 1);
}

class ClipExportJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    FileBrowseDlg* OpenBrowser() {
        guitest::WhenShown<FileBrowseDlg> shown;
        if (!guitest::WindowDriver(journey.DeviceList()).Click("file_browse") || !shown.Wait(kWaitMs)) {
            ADD_FAILURE() << "the Video playback button showed no recordings browser";
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.Window()));
        return shown.Window();
    }
    void Query(FileBrowseDlg* browser, int kind) {
        auto* type = browser->findChild<QComboBox*>("video_type");
        ASSERT_NE(journey::OpenPopup(type), nullptr);
        ASSERT_TRUE(journey::ClickPopupRow(type, kind));
        ASSERT_TRUE(guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query")));
    }
    static int Rows(FileBrowseDlg* browser) { return browser->findChild<QListView*>("event_list")->model()->rowCount(); }
    // Types a mark to the second, as a person does: all of the edit's text replaced, then Enter.
    static void TypeMark(FileBrowseDlg* browser, const char* edit, const QDateTime& time) {
        auto* field = browser->findChild<QLineEdit*>(edit);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Exports the marked range to `target` through the button and the file dialog.
    QStringList Export(FileBrowseDlg* browser, const QString& target, const char* screenshot) {
        QSignalSpy finished(browser->ClipExport(), &ClipExportControl::ExportFinished);
        const int dialogs = files.Count();
        files.QueuePath(target);
        EXPECT_TRUE(guitest::WindowDriver(browser).Click("export_clip"));
        EXPECT_EQ(files.Count(), dialogs + 1) << "no file dialog";
        if (screenshot != nullptr) {
            guitest::SaveScreenshot(browser, QString::fromLatin1(screenshot));
        }
        if (!(finished.count() > 0 || finished.wait(kWaitMs * 2))) {
            ADD_FAILURE() << "the export did not end";
            return {};
        }
        EXPECT_EQ(finished.front().at(0).value<ClipExportJob::Outcome>(), ClipExportJob::Outcome::Done);
        return finished.front().at(1).toStringList();
    }
    // The clip opens and decodes for the marked time (the lead before the in mark is not shown),
    // and sightbox-verify accepts it until a byte of the clip or of the manifest changes.
    static void CheckClip(const QString& clip, double seconds) {
        const cliptest::ProbedClip probed = cliptest::Probe(clip);
        ASSERT_TRUE(probed.opened) << clip.toStdString();
        EXPECT_EQ(probed.videoCodec, QLatin1String("h264"));
        EXPECT_GE(probed.duration, seconds - 0.2);
        EXPECT_LE(probed.duration, seconds + 1.0) << "one key-frame interval at most";
        QString errors;
        EXPECT_TRUE(cliptest::DecodesCleanly(clip, &errors)) << errors.toStdString();
        const QString manifest = ManifestFileFor(clip);
        QString said;
        EXPECT_EQ(Verify(manifest, &said), 0) << said.toStdString();
        FlipByte(clip, QFileInfo(clip).size() / 2);
        EXPECT_EQ(Verify(manifest, &said), 1) << said.toStdString();
        FlipByte(clip, QFileInfo(clip).size() / 2);
        EXPECT_EQ(Verify(manifest, &said), 0) << said.toStdString();
        FlipByte(manifest, QFileInfo(manifest).size() / 2);
        EXPECT_EQ(Verify(manifest, &said), 1) << said.toStdString();
    }

    guitest::EmulatedCameras cameras{OneCamera()};
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
    guitest::FileDialogResponder files;
    QTemporaryDir out;
};

TEST_F(ClipExportJourney, AClipOfALocalAndOfACardRecordingIsExportedAndVerified) {
    ASSERT_TRUE(journey.LogIn());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));
    // A recording of this camera on this computer, as its recorder writes it.
    const QString recording = recordtest::recordFile(QStringLiteral("Porch"), 78, 320, 240, 6.0, true);
    ASSERT_FALSE(recording.isEmpty());
    const QDateTime start = record::RecordingStart(QFileInfo(recording).fileName());

    FileBrowseDlg* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    Query(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) == 1; }, kWaitMs)) << Rows(browser) << " rows";

    // ---- Marks typed to the second; the clip of the local recording.
    TypeMark(browser, "mark_in_time", start.addSecs(2));
    TypeMark(browser, "mark_out_time", start.addSecs(4));
    ASSERT_TRUE(browser->ClipExport()->Marks().IsComplete());
    EXPECT_EQ(*browser->ClipExport()->Marks().In(), start.addSecs(2));
    guitest::SaveScreenshot(browser, QStringLiteral("journey_clip_export_marks_en"));
    const QStringList local = Export(browser, QDir(out.path()).filePath(QStringLiteral("porch local.mp4")),
                                     "journey_clip_export_running_en");
    ASSERT_EQ(local.size(), 1);
    EXPECT_TRUE(journey.Boxes().WaitForCount(1)) << "no word on the finished export";
    EXPECT_TRUE(journey.Boxes().LastText().contains(QDir::toNativeSeparators(local.front())));
    CheckClip(local.front(), 2.0);

    // ---- A recording on the camera's card: fetched first, then the same.
    Query(browser, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) >= 3; }, kWaitMs)) << Rows(browser) << " card rows";
    const QList<Event> onCard = browser->Events(uid);
    ASSERT_FALSE(onCard.isEmpty());
    const QDateTime cardStart = onCard.front().StartTime();
    TypeMark(browser, "mark_in_time", cardStart.addSecs(1));
    TypeMark(browser, "mark_out_time", cardStart.addSecs(3));
    // The stem given without a suffix: the camera's codec decides it once the recording has come.
    const QStringList card = Export(browser, QDir(out.path()).filePath(QStringLiteral("porch card")), nullptr);
    ASSERT_EQ(card.size(), 1);
    EXPECT_TRUE(card.front().endsWith(QLatin1String("porch card.mp4"))) << card.front().toStdString();
    const ManifestCheck manifest = CheckManifest(ManifestFileFor(card.front()));
    ASSERT_EQ(manifest.manifest.sources.size(), 1);
    EXPECT_EQ(manifest.manifest.sources.front().file, record::RecordingFileName(cardStart)) << "named as on the card";
    EXPECT_EQ(manifest.manifest.sources.front().start, cardStart);
    CheckClip(card.front(), 2.0);
    // Nothing of the fetched copy stays behind once the export is over.
    const QString saveRoot = QDir::current().filePath(QStringLiteral("../temp/video"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return QDir(saveRoot).entryList({QStringLiteral(".clip-fetch-*")}, QDir::Dirs | QDir::Hidden).isEmpty();
    }, kWaitMs));
}

} // namespace
