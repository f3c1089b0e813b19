// The browser's clip export beyond one marked range of one camera: recordings chosen in the list
// as one clip, the same range from every camera into one folder, and a card recording whose fetch
// is cancelled or loses its link. Real session library, emulated cameras, FFmpeg's own tools.

#include "GuiTestSupport.h"

#include "AccountThread.h"
#include "ClipExportControl.h"
#include "ClipManifest.h"
#include "ClipProbe.h"
#include "FileBrowseDlg.h"
#include "Linkvane.h"
#include "MarkedSlider.h"
#include "RecordTestSupport.h"
#include "record/RecordingList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The recordings browser is driven through its own widgets, with two emulated cameras behind it,
// and the exported clips are judged by what lies on the disk. A test first places recordings with
// Record, lists them with Query where it needs the list, and sets the range with TypeMark or a
// selection. The answer to the file dialog is queued and the spy on ExportFinished created before
// the export button is clicked. The card tests share a helper that returns while the fetch is
// still running, so that they can interrupt it.
constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("alice");
// Ten minutes past midnight today. File names and marks are offsets from it, so
// kMorning.addSecs(5) is 00:10:05.
const QDateTime kMorning(QDate::currentDate(), QTime(0, 10, 0));

class ClipExportBrowse : public ::testing::Test {
protected:
    // The order matters: the user is logged in before the browser is made, and each camera gets
    // its session before the browser is told of it.
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        program.Init().GetAccountThread()->Login(kUser, AccountPassword(QStringLiteral("pw")), true);
        browser = new FileBrowseDlg;
        // The window may delete itself when closed. The QPointer then reads null, and the delete
        // in TearDown does nothing.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->InitWindow();
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            ASSERT_TRUE(program.Session().AddSession(cameras.Uid(i), Name(i), cameras.Password(i)));
            ASSERT_TRUE(program.Session().Reconnect(cameras.Uid(i)));
            browser->AddDevice(CameraUid(cameras.Uid(i)), Name(i));
        }
        // Waits for the first camera alone, the one whose card the tests read; the second takes
        // part through local files.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.Session().IsConnected(cameras.Uid(0)); }, kWaitMs));
        browser->show();
    }
    void TearDown() override { delete browser.data(); }

    // Names both the device in the browser and the folder Record writes to. The two have to match
    // for a local file to count as that camera's.
    static QString Name(std::size_t index) { return QStringLiteral("Cam %1").arg(index); }
    // A recording of camera `index`, its file named for `start` (made in a folder of its own, as
    // the recorder names files by the time they are written).
    QString Record(std::size_t index, const QDateTime& start, double seconds, bool sound = true) {
        // The counter gives each recording a new scratch folder, so that two made within the same
        // second cannot meet under one name.
        const QString scratch = QStringLiteral("scratch %1").arg(m_recorded++);
        const QString recorded = recordtest::recordFile(scratch, 78, 320, 240, seconds, sound);
        EXPECT_FALSE(recorded.isEmpty());
        const QDir folder(QStringLiteral("../temp/video/") + Name(index));
        folder.mkpath(QStringLiteral("."));
        const QString path = folder.filePath(record::RecordingFileName(start));
        // QFile::rename does not overwrite, so two recordings of one camera with the same start
        // fail here instead of replacing one another.
        EXPECT_TRUE(QFile::rename(recorded, path));
        return path;
    }
    // Type 1 lists local files and type 2 the card, so each waits for its own answer alone;
    // another type would wait for both. An ASSERT in here leaves this helper, not the test that
    // called it.
    void Query(int type) {
        browser->findChild<QComboBox*>(QStringLiteral("video_type"))->setCurrentIndex(type);
        // Both spies exist before the click, since an answer may arrive during it. wait() sees new
        // signals alone, which is why the count is looked at first.
        QSignalSpy finished(browser.data(), &FileBrowseDlg::QueryFinished);
        QSignalSpy listed(browser.data(), &FileBrowseDlg::LocalListed);
        browser->findChild<QPushButton*>(QStringLiteral("common_app_small"))->click();
        if (type != 1) {
            ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMs)) << "no card answer";
        }
        if (type != 2) {
            ASSERT_TRUE(listed.count() > 0 || listed.wait(kWaitMs)) << "no local listing";
        }
    }
    QListView* List() { return browser->findChild<QListView*>(QStringLiteral("event_list")); }
    void TypeMark(const char* edit, const QDateTime& time) {
        auto* field = browser->findChild<QLineEdit*>(QString::fromLatin1(edit));
        field->setText(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // setText by itself does not count as finished editing; the Return key makes the window
        // take the time over as a mark.
        QTest::keyClick(field, Qt::Key_Return);
    }
    void Click(const char* button) {
        auto* found = browser->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    QStringList ClipFiles() { return cliptest::FilesIn(out.path()); }
    bool FetchFoldersLeft() {
        // The fetch folders begin with a dot, so they are hidden on Unix and would not be listed
        // without QDir::Hidden.
        return !QDir(QStringLiteral("../temp/video")).entryList({QStringLiteral(".clip-fetch-*")}, QDir::Dirs | QDir::Hidden).isEmpty();
    }

    // Members are destroyed in reverse order, so the cameras outlast the program that talks to
    // them. The browser goes earlier still, in TearDown.
    guitest::EmulatedCameras cameras{2};
    guitest::ProgramUnderTest program;
    // Answers message boxes with Ok, so that a modal box cannot block a test, and keeps their
    // count and last text for the checks.
    guitest::MessageBoxResponder boxes{QMessageBox::Ok};
    guitest::FileDialogResponder dialogs;
    QTemporaryDir out;
    QPointer<FileBrowseDlg> browser;
    int m_recorded = 0;
};

TEST_F(ClipExportBrowse, TheKeysMarkThePlayingPositionAndTheBarShowsTheMarks) {
    Record(0, kMorning, 6.0, false);
    Query(1);
    ASSERT_EQ(List()->model()->rowCount(), 1);
    List()->setCurrentIndex(List()->model()->index(0, 0));
    Click("play_video");
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    auto* bar = browser->findChild<MarkedSlider*>(QStringLiteral("play_progress"));
    // The position has to leave zero before the key is pressed; otherwise the in mark could equal
    // the start and the strict comparison below would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, kWaitMs)) << "the recording does not play";

    browser->setFocus();
    // Sent to the window itself, so that the letter is not typed into one of the time fields.
    QTest::keyClick(browser, Qt::Key_I);

    ASSERT_TRUE(browser->ClipExport()->Marks().In().has_value());
    const QDateTime in = *browser->ClipExport()->Marks().In();
    EXPECT_GT(in, kMorning);
    EXPECT_LE(in, kMorning.addSecs(6));
    EXPECT_EQ(browser->findChild<QLineEdit*>(QStringLiteral("mark_in_time"))->text(),
              in.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ASSERT_TRUE(bar->InMark().has_value()) << "the in mark lies on the recording that plays";
    // The bar runs from 0 to 1000 over the 6000 ms of the recording, so milliseconds divided by 6
    // give the position: 3000 ms lies at 500. The tolerance of 20 is 120 ms.
    EXPECT_NEAR(*bar->InMark(), kMorning.msecsTo(in) / 6.0, 20.0);
    TypeMark("mark_out_time", kMorning.addSecs(5));
    ASSERT_TRUE(bar->OutMark().has_value());
    // 5 s of 6 s is 833 on the bar's scale of 1000.
    EXPECT_NEAR(*bar->OutMark(), 833, 20);
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_clip_marks_en"));
    // A mark that would reverse the range drops the other one, and the bar follows.
    TypeMark("mark_in_time", kMorning.addSecs(5));
    // The in mark now equals the out mark, both at 5 s. An empty range is refused like a reversed
    // one, and the mark typed last is the one that stays.
    EXPECT_FALSE(browser->ClipExport()->Marks().Out().has_value());
    EXPECT_FALSE(bar->OutMark().has_value());
    EXPECT_TRUE(browser->findChild<QLineEdit*>(QStringLiteral("mark_out_time"))->text().isEmpty());
}

TEST_F(ClipExportBrowse, TwoRecordingsChosenInTheListBecomeOneClip) {
    Record(0, kMorning, 4.0);
    // Starts where the first recording ends, so the two make eight seconds without a gap.
    Record(0, kMorning.addSecs(4), 4.0);
    Query(1);
    ASSERT_EQ(List()->model()->rowCount(), 2);
    List()->selectionModel()->select(List()->model()->index(0, 0), QItemSelectionModel::Select);
    // Select adds to the selection, so the first row stays chosen. No marks are set: the selection
    // alone decides what is exported.
    List()->selectionModel()->select(List()->model()->index(1, 0), QItemSelectionModel::Select);
    QSignalSpy finished(browser->ClipExport(), &ClipExportControl::ExportFinished);
    dialogs.QueuePath(QDir(out.path()).filePath(QStringLiteral("both")));

    Click("export_clip");

    ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMs));
    ASSERT_EQ(finished.front().at(0).value<ClipExportJob::Outcome>(), ClipExportJob::Outcome::Done);
    // The path was given without an ending; the export adds .mp4 and writes the manifest beside
    // the clip. The exact list also shows that no temporary file is left.
    EXPECT_EQ(ClipFiles(), (QStringList{QStringLiteral("both.mp4"), QStringLiteral("both.mp4.manifest.json")}));
    const cliptest::ProbedClip probed = cliptest::Probe(QDir(out.path()).filePath(QStringLiteral("both.mp4")));
    EXPECT_NEAR(probed.duration, 8.0, 0.5) << "both recordings whole";
    const ManifestCheck check = CheckManifest(QDir(out.path()).filePath(QStringLiteral("both.mp4.manifest.json")));
    EXPECT_EQ(check.verdict, ManifestCheck::Verdict::Intact) << check.reason.toStdString();
    EXPECT_EQ(check.manifest.sources.size(), 2);
}

TEST_F(ClipExportBrowse, TheSameRangeOfEveryCameraGoesIntoOneFolder) {
    Record(0, kMorning, 4.0);
    Record(1, kMorning, 4.0);
    TypeMark("mark_in_time", kMorning.addSecs(1));
    TypeMark("mark_out_time", kMorning.addSecs(3));
    QSignalSpy finished(browser->ClipExport(), &ClipExportControl::ExportFinished);
    // A folder this time, not a file: the export names the clips itself.
    dialogs.QueuePath(out.path());

    Click("export_all_cameras");

    ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMs));
    ASSERT_EQ(finished.front().at(0).value<ClipExportJob::Outcome>(), ClipExportJob::Outcome::Done);
    const QStringList clips = finished.front().at(1).toStringList();
    ASSERT_EQ(clips.size(), 2);
    // Two clips with a manifest each make four files.
    EXPECT_EQ(ClipFiles().size(), 4) << ClipFiles().join(QLatin1Char(' ')).toStdString();
    for (std::size_t i = 0; i < 2; ++i) {
        const QString clip = clips.at(static_cast<qsizetype>(i));
        // Clips come in the order of the cameras, and each name starts with its camera's. The
        // manifest's uid below ties the clip to the right device.
        EXPECT_TRUE(QFileInfo(clip).fileName().startsWith(Name(i) + QLatin1Char(' '))) << clip.toStdString();
        EXPECT_TRUE(clip.endsWith(QLatin1String(".mp4")));
        const ManifestCheck check = CheckManifest(ManifestFileFor(clip));
        EXPECT_EQ(check.verdict, ManifestCheck::Verdict::Intact) << check.reason.toStdString();
        EXPECT_EQ(check.manifest.uid, cameras.Uid(i));
        // The marks lie 2 s apart; a second either way is allowed for where the cut falls.
        EXPECT_NEAR(cliptest::Probe(clip).duration, 2.0, 1.0);
    }
    EXPECT_TRUE(boxes.WaitForCount(1));
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("2 clips were exported")));
}

// A card recording that is being fetched: cancelled from the window, or its camera's link lost.
class CardFetch : public ClipExportBrowse {
protected:
    // Starts the export of a long range of the first card recording; returns once it is fetched
    // and the window shows its progress.
    void StartCardExport(QSignalSpy& finished) {
        Query(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return List()->model()->rowCount() > 0; }, kWaitMs));
        // The card's recordings have their own times, so the marks are taken from the first one
        // and not from kMorning.
        const QDateTime start = browser->Events(cameras.Uid(0)).front().StartTime();
        TypeMark("mark_in_time", start.addSecs(1));
        // A range of 24 seconds keeps the fetch busy long enough for the caller to interrupt it.
        TypeMark("mark_out_time", start.addSecs(25));
        dialogs.QueuePath(QDir(out.path()).filePath(QStringLiteral("card")));
        Click("export_clip");
        auto* progress = browser->findChild<QProgressBar*>(QStringLiteral("export_progress"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible() && progress->value() > 0; }, kWaitMs))
            << "the card recording never came";
        EXPECT_TRUE(QTest::qWaitFor([&] { return FetchFoldersLeft(); }, kWaitMs)) << "the copy is fetched beside the recordings";
        // The caller made the spy before the export began, so an export that ended too early shows
        // here.
        EXPECT_EQ(finished.count(), 0);
    }
};

TEST_F(CardFetch, ACancelKeepsNothing) {
    // What a killed program left of an earlier fetch goes as well.
    QDir(QStringLiteral("../temp/video")).mkpath(QStringLiteral(".clip-fetch-0000000000000001"));
    // Matches the pattern FetchFoldersLeft looks for, so the wait at the end covers this folder as
    // well as the one of the cancelled fetch.
    QFile leftover(QStringLiteral("../temp/video/.clip-fetch-0000000000000001/20270101000000.avi"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QSignalSpy finished(browser->ClipExport(), &ClipExportControl::ExportFinished);
    StartCardExport(finished);
    // Meanwhile the card's recordings do not play: the export has the camera's playback channel.
    List()->setCurrentIndex(List()->model()->index(1, 0));
    Click("play_video");
    // Clicking play must leave no current event while the fetch is using the channel.
    EXPECT_FALSE(browser->CurrentEvent().has_value());

    Click("export_cancel");

    ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMs));
    EXPECT_EQ(finished.front().at(0).value<ClipExportJob::Outcome>(), ClipExportJob::Outcome::Cancelled);
    EXPECT_TRUE(ClipFiles().isEmpty());
    // Polled, because the folders may go a little after the export reports its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FetchFoldersLeft(); }, kWaitMs));
    EXPECT_EQ(boxes.Count(), 0) << "a cancel needs no word";
    EXPECT_FALSE(browser->findChild<QProgressBar*>(QStringLiteral("export_progress"))->isVisible());
}

TEST_F(CardFetch, ALinkThatDropsSaysSoAndKeepsNothing) {
    QSignalSpy finished(browser->ClipExport(), &ClipExportControl::ExportFinished);
    StartCardExport(finished);

    // Cuts the connection from the camera's side in the middle of the fetch.
    cameras.Camera(0).dropSessions();

    ASSERT_TRUE(finished.count() > 0 || finished.wait(kWaitMs));
    // Any outcome but Done will do; what counts is that the message names the cause and that no
    // partial clip stays behind.
    EXPECT_NE(finished.front().at(0).value<ClipExportJob::Outcome>(), ClipExportJob::Outcome::Done);
    EXPECT_TRUE(boxes.WaitForCount(1));
    EXPECT_TRUE(boxes.LastText().contains(QLatin1String("link dropped"))) << boxes.LastText().toStdString();
    EXPECT_TRUE(ClipFiles().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FetchFoldersLeft(); }, kWaitMs));
}

} // namespace
