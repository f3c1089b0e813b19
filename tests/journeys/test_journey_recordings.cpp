// Recordings as a person finds them again: two made with the live view's record button, found
// in the recordings browser the device list opens, one played and paused and the other chosen;
// a recording on the camera's card played from the same window; and a recording cut off by a
// killed process, repaired and played after the next start of the program; and an H.265 camera
// watched, recorded and its recording played.

#include "DeviceListDlg.h"
#include "EventListModel.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "Linkvane.h"
#include "PlaybackWidget.h"
#include "ProgramJourney.h"
#include "RecordTestSupport.h"
#include "RecordModeDlg.h"
#include "SessionThread.h"
#include "SystemSetDlg.h"
#include "SystemSetWidget.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "record/RecordPaths.h"
#include "record/RecordingRepair.h"
#include "records/IoTypes.h"

#include <QAudioDevice>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMediaDevices>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 15000;

std::vector<camsim::CameraOptions> OneCamera(const char* name, int cardRecordings,
                                             camsim::VideoCodec codec = camsim::VideoCodec::H264) {
    camsim::CameraOptions options;
    options.name = name;
    options.seedRecordings = cardRecordings;
    options.videoCodec = codec;
    return {options};
}

class RecordingsJourney : public testing::Test {
protected:
    explicit RecordingsJourney(std::vector<camsim::CameraOptions> camera = OneCamera("Porch", 6)) :
        cameras{std::move(camera)} {}
    void TearDown() override { journey.Finish(); }

    std::size_t Count(uint32_t type) {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }
    // The browser the device list's "Video playback" button shows.
    FileBrowseDlg* OpenBrowser() {
        guitest::WhenShown<FileBrowseDlg> shown;
        if (!guitest::WindowDriver(journey.DeviceList()).Click("file_browse") || !shown.Wait(kWaitMs)) {
            ADD_FAILURE() << "the Video playback button showed no recordings browser";
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.Window()));
        return shown.Window();
    }
    // Chooses the kind in the browser's list ("All", "Local", "Remote" videos) and queries.
    void Query(FileBrowseDlg* browser, int kind) {
        auto* type = browser->findChild<QComboBox*>("video_type");
        ASSERT_NE(journey::OpenPopup(type), nullptr);
        ASSERT_TRUE(journey::ClickPopupRow(type, kind));
        ASSERT_EQ(type->currentIndex(), kind);
        ASSERT_TRUE(guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query")));
    }
    static QListView* List(FileBrowseDlg* browser) { return browser->findChild<QListView*>("event_list"); }
    static int Rows(FileBrowseDlg* browser) { return List(browser)->model()->rowCount(); }
    static QString MarkOf(FileBrowseDlg* browser, int row) {
        return List(browser)->model()->index(row, 0).data(EventListModel::MarkRole).toString();
    }
    static void DoubleClickRow(FileBrowseDlg* browser, int row) {
        QListView* list = List(browser);
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        const QPoint middle = list->visualRect(index).center();
        // A view acts on a double-click only on the row that was pressed first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
    }
    // Pictures keep arriving in the browser's playback view.
    static bool PicturesArrive(FileBrowseDlg* browser) {
        PlaybackWidget* view = browser->Playback();
        return QTest::qWaitFor([&] {
            return !view->IsStopped() && !view->PictureSize().isEmpty() && view->PictureSize() != QSize(480, 270);
        }, kWaitMs);
    }

    guitest::EmulatedCameras cameras;
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
};

TEST_F(RecordingsJourney, TwoLiveRecordingsFoundPlayedPausedAndSwitchedThenACardRecordingPlayed) {
    ASSERT_TRUE(journey.LogIn());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));
    VideoSessionDlg* live = journey.OpenInLiveView(uid);
    ASSERT_NE(live, nullptr);
    guitest::WindowDriver driver(live);
    // The camera's first picture: its first answers are in by then.
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));

    // ---- Two recordings with the record button, each on this computer.
    const QString folder = record::RecordingFolder(record::SaveDirectory(journey.User()), "Porch");
    for (int i = 0; i < 2; ++i) {
        guitest::WhenShown<RecordModeDlg> mode([i](RecordModeDlg* dialog) {
            if (i == 0) {
                guitest::SaveScreenshot(dialog, "journey_record_mode_dlg_recording_en");
            }
            guitest::WindowDriver choose(dialog);
            if (!choose.ClickText(RecordModeDlg::tr("Local mode")) || !choose.ClickText(RecordModeDlg::tr("Submit"))) {
                dialog->reject();
            }
        });
        ASSERT_TRUE(driver.Click("recording"));
        // Asked only once the camera said it has a card; before that it records here without asking.
        ASSERT_TRUE(driver.Find<QPushButton>("recording")->isChecked());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QFileInfoList files = QDir(folder).entryInfoList({"*.avi"}, QDir::Files, QDir::Time);
            return files.size() == i + 1 && files.first().size() > 30000;
        }, kWaitMs)) << "recording " << i << " did not grow in " << folder.toStdString();
        ASSERT_TRUE(driver.Click("recording"));
        ASSERT_FALSE(driver.Find<QPushButton>("recording")->isChecked());
    }
    const QStringList made = QDir(folder).entryList({"*.avi"}, QDir::Files, QDir::Name);
    ASSERT_EQ(made.size(), 2);
    for (const QString& file : made) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return record::IsCompleteAvi(QDir(folder).filePath(file)); }, kWaitMs))
            << file.toStdString() << " was not finished";
    }

    // ---- The browser lists both; the first plays, pauses, and the second is chosen.
    FileBrowseDlg* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    Query(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) == 2; }, kWaitMs)) << Rows(browser) << " rows";
    guitest::SaveScreenshot(browser, "journey_file_browse_dlg_local_en");
    auto* play = browser->findChild<QPushButton*>("play_video");
    DoubleClickRow(browser, 0);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    const QString first = browser->CurrentEvent()->path;
    ASSERT_TRUE(PicturesArrive(browser)) << "the local recording shows no picture";
    EXPECT_TRUE(play->isChecked());
    EXPECT_FALSE(browser->findChild<QLabel*>("video_name")->text().isEmpty());
    auto* progress = browser->findChild<QSlider*>("play_progress");
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0; }, kWaitMs)) << "the progress never moved";
    guitest::SaveScreenshot(browser, "journey_file_browse_dlg_playing_en");
    ASSERT_TRUE(guitest::WindowDriver(browser).Click("play_video"));
    EXPECT_TRUE(browser->IsPaused());
    EXPECT_FALSE(play->isChecked());
    DoubleClickRow(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return browser->CurrentEvent() && browser->CurrentEvent()->path != first && !browser->IsPaused();
    }, kWaitMs)) << "choosing the other recording did not play it";
    EXPECT_TRUE(play->isChecked());
    ASSERT_TRUE(PicturesArrive(browser));
    ASSERT_TRUE(guitest::WindowDriver(browser).Click("stop_video"));
    EXPECT_FALSE(browser->CurrentEvent().has_value());

    // ---- The camera's card: its recordings are listed and one plays from the camera.
    Query(browser, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) >= 6; }, kWaitMs)) << Rows(browser) << " card rows";
    guitest::SaveScreenshot(browser, "journey_file_browse_dlg_card_en");
    const std::size_t playbackRequests = Count(IoPlaybackReq);
    DoubleClickRow(browser, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(IoPlaybackReq) > playbackRequests; }, kWaitMs))
        << "the camera was not asked to play";
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    EXPECT_FALSE(browser->CurrentEvent()->local);
    ASSERT_TRUE(PicturesArrive(browser)) << "the card recording shows no picture";
    ASSERT_TRUE(guitest::WindowDriver(browser).Click("stop_video"));
}

// Runs a recorder in a process of its own below the program's tree and kills it with SIGKILL once
// its file has grown: the file keeps no index and no trailer, as after a crash of the program.
bool RecordAndKill(const QString& workingDir, const QString& folder) {
    const int pid = recordtest::StartRecorderChild(RECORD_KILL_CHILD, workingDir);
    if (pid <= 0)
        return false;
    const bool grown = QTest::qWaitFor([&] {
        const QFileInfoList files = QDir(folder).entryInfoList({"*.avi"}, QDir::Files);
        return !files.isEmpty() && files.first().size() > 100000;
    }, kWaitMs);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return grown && WIFSIGNALED(status);
}

TEST_F(RecordingsJourney, ARecordingCutByAKilledProcessIsRepairedAndPlaysAfterTheNextStart) {
    // The earlier run: its recorder was killed in the middle of a recording of this camera.
    const QString killed = journey.Program().Path("temp/video/killed");
    ASSERT_TRUE(RecordAndKill(journey.Program().Path("bin"), killed));
    const QString folder = journey.Program().Path("temp/video/Porch");
    ASSERT_TRUE(QDir().rename(killed, folder));
    const QStringList cut = QDir(folder).entryList({"*.avi"}, QDir::Files);
    ASSERT_EQ(cut.size(), 1);
    const QString path = QDir(folder).filePath(cut.first());
    ASSERT_FALSE(record::IsCompleteAvi(path));

    // This start: the browser lists it, repairs it in the background, and then it plays.
    ASSERT_TRUE(journey.LogIn());
    ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(0), SessionThread::Status_Online));
    FileBrowseDlg* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    Query(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) == 1; }, kWaitMs)) << Rows(browser) << " rows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return MarkOf(browser, 0).isEmpty(); }, 2 * kWaitMs))
        << "still marked " << MarkOf(browser, 0).toStdString();
    EXPECT_TRUE(record::IsCompleteAvi(path)) << "the repair did not finish the file in its place";
    guitest::SaveScreenshot(browser, "journey_file_browse_dlg_repaired_en");
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        // The player ends a recording with sound at its first sound packet when nothing can play it.
        GTEST_SKIP() << "no sound output (no sound server): playing the repaired recording left out";
    }
    DoubleClickRow(browser, 0);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    EXPECT_EQ(QFileInfo(browser->CurrentEvent()->path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    ASSERT_TRUE(PicturesArrive(browser)) << "the repaired recording shows no picture";
    ASSERT_TRUE(guitest::WindowDriver(browser).Click("stop_video"));
}

TEST_F(RecordingsJourney, ARecordingGoesToTheFolderChosenInTheSystemSettingsAndIsFoundThere) {
    ASSERT_TRUE(journey.LogIn());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));

    // ---- SW setup, System setup: the folder chosen with Browse, then Submit.
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    guitest::FileDialogResponder files;
    files.QueuePath(chosen.path());
    bool submitted = false;
    guitest::WhenShown<SystemSetDlg> settings([&](SystemSetDlg* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == SystemSetDlg::tr("System setup")) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            }
        }
        guitest::WindowDriver driver(dialog);
        ASSERT_TRUE(driver.ClickText(SystemSetWidget::tr("Browse")));
        EXPECT_EQ(files.Count(), 1) << "Browse opened no folder dialog";
        auto* path = tabs->currentWidget()->findChild<QLineEdit*>();
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(QFileInfo(path->text()).canonicalFilePath(), QFileInfo(chosen.path()).canonicalFilePath());
        guitest::SaveScreenshot(dialog, "journey_system_set_dlg_folder_en");
        submitted = driver.ClickText(SystemSetDlg::tr("Submit"));
    });
    ASSERT_TRUE(guitest::WindowDriver(journey.DeviceList()).Click("system_set"));
    ASSERT_TRUE(settings.Acted());
    ASSERT_TRUE(submitted);

    // ---- A recording made now lands below the chosen folder.
    VideoSessionDlg* live = journey.OpenInLiveView(uid);
    ASSERT_NE(live, nullptr);
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));
    guitest::WhenShown<RecordModeDlg> mode([](RecordModeDlg* dialog) {
        guitest::WindowDriver choose(dialog);
        if (!choose.ClickText(RecordModeDlg::tr("Local mode")) || !choose.ClickText(RecordModeDlg::tr("Submit"))) {
            dialog->reject();
        }
    });
    guitest::WindowDriver driver(live);
    ASSERT_TRUE(driver.Click("recording"));
    // Asked only once the camera said it has a card; before that it records here without asking.
    const QString folder = QDir(chosen.path()).filePath("video/Porch");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QFileInfoList made = QDir(folder).entryInfoList({"*.avi"}, QDir::Files);
        return made.size() == 1 && made.first().size() > 30000;
    }, kWaitMs)) << "no recording below the chosen folder " << folder.toStdString();
    ASSERT_TRUE(driver.Click("recording"));

    // ---- The browser finds it there.
    FileBrowseDlg* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    Query(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) == 1; }, kWaitMs)) << Rows(browser) << " rows";
    ASSERT_EQ(browser->Events(uid).size(), 1);
    EXPECT_EQ(QFileInfo(browser->Events(uid).first().path).canonicalPath(), QFileInfo(folder).canonicalFilePath());
}

class H265RecordingsJourney : public RecordingsJourney {
protected:
    H265RecordingsJourney() : RecordingsJourney(OneCamera("Garage", 0, camsim::VideoCodec::Hevc)) {}
};

TEST_F(H265RecordingsJourney, AnH265CameraIsWatchedRecordedFoundAndPlayed) {
    ASSERT_TRUE(journey.LogIn());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));
    VideoSessionDlg* live = journey.OpenInLiveView(uid);
    ASSERT_NE(live, nullptr);
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_NE(tile, nullptr);
    // Pictures keep coming, not only the first one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 10; }, kWaitMs))
        << "the H.265 tile painted " << tile->PaintedFrames() << " pictures";
    guitest::SaveScreenshot(live, "journey_video_session_dlg_h265_en");

    // ---- A short recording with the record button, on this computer.
    guitest::WhenShown<RecordModeDlg> mode([](RecordModeDlg* dialog) {
        guitest::WindowDriver choose(dialog);
        if (!choose.ClickText(RecordModeDlg::tr("Local mode")) || !choose.ClickText(RecordModeDlg::tr("Submit"))) {
            dialog->reject();
        }
    });
    guitest::WindowDriver driver(live);
    const QString folder = record::RecordingFolder(record::SaveDirectory(journey.User()), "Garage");
    ASSERT_TRUE(driver.Click("recording"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QFileInfoList files = QDir(folder).entryInfoList({"*.avi"}, QDir::Files);
        return files.size() == 1 && files.first().size() > 30000;
    }, kWaitMs)) << "no H.265 recording grew in " << folder.toStdString();
    ASSERT_TRUE(driver.Click("recording"));
    ASSERT_FALSE(driver.Find<QPushButton>("recording")->isChecked());
    const QStringList made = QDir(folder).entryList({"*.avi"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString path = QDir(folder).filePath(made.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return record::IsCompleteAvi(path); }, kWaitMs)) << "the recording was not finished";
    const recordtest::FileFacts facts = recordtest::readFile(path);
    EXPECT_EQ(facts.videoCodec, "hevc");
    EXPECT_GT(facts.videoPackets, 0);

    // ---- The browser lists it and its playback view shows the camera's pictures.
    FileBrowseDlg* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    Query(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(browser) == 1; }, kWaitMs)) << Rows(browser) << " rows";
    DoubleClickRow(browser, 0);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    EXPECT_EQ(QFileInfo(browser->CurrentEvent()->path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    ASSERT_TRUE(PicturesArrive(browser)) << "the H.265 recording shows no picture";
    EXPECT_EQ(browser->Playback()->PictureSize(), QSize(facts.width, facts.height));
    guitest::SaveScreenshot(browser, "journey_file_browse_dlg_h265_playing_en");
    ASSERT_TRUE(guitest::WindowDriver(browser).Click("stop_video"));
}

} // namespace
