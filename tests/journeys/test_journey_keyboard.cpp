// The program without a mouse: log in, open a camera from the list, switch layouts, full screen
// and back, pan and tilt, snapshot and record it, find the recording in the browser and play,
// pause and go on playing it. Only key events, each sent to the widget that has the focus, with
// Tab moving the focus; windows the program opens get the focus the window manager gives them.
// Every window passed is also checked for controls that Tab cannot reach and picture buttons
// without a name.

#include "AddDeviceDlg.h"
#include "AlarmMsgDlg.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "KeyboardSteps.h"
#include "LiveViewOpener.h"
#include "PlaybackWidget.h"
#include "ProgramJourney.h"
#include "LoginDlg.h"
#include "RecordModeDlg.h"
#include "SearchDeviceDlg.h"
#include "SessionThread.h"
#include "SystemSetDlg.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "record/RecordPaths.h"
#include "record/RecordingRepair.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int kWaitMs = 15000;

using keyboard::Active;
using keyboard::Describe;
using keyboard::ExpectKeyboardReady;
using keyboard::Focused;
using keyboard::Press;
using keyboard::TabTo;

bool EndsWith(const std::vector<std::uint8_t>& all, std::vector<std::uint8_t> tail) {
    return all.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), all.rbegin());
}

std::vector<camsim::CameraOptions> OnePanTiltCamera() {
    camsim::CameraOptions options;
    options.name = "Hall";
    options.panTilt = true;
    options.seedRecordings = 0;
    return {options};
}

class KeyboardJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    guitest::EmulatedCameras cameras{OnePanTiltCamera()};
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
};

TEST_F(KeyboardJourney, LogInWatchSteerRecordAndPlayTheRecordingBackWithKeysOnly) {
    ASSERT_TRUE(journey.LogInWithKeys());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));

    // ---- The device list: the camera list has the keys; Down chooses the camera, Return opens it.
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(Active(list));
    ExpectKeyboardReady(list);
    ASSERT_EQ(Focused(list), static_cast<QWidget*>(list->ListView())) << Describe(Focused(list)).toStdString();
    guitest::WhenShown<VideoSessionDlg> shown;
    Press(list, Qt::Key_Down);
    Press(list, Qt::Key_Return);
    ASSERT_TRUE(shown.Wait(kWaitMs)) << "Return on the camera showed no live view";
    VideoSessionDlg* live = shown.Window();
    ASSERT_TRUE(Active(live));
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focused(live) == tile; }, kWaitMs))
        << "the opened camera's tile does not have the keys: " << Describe(Focused(live)).toStdString();
    ExpectKeyboardReady(live);
    guitest::SaveScreenshot(live, "journey_keyboard_live_en");

    // ---- Layouts: four, nine and back to one; the camera keeps its tile and the keys.
    for (const auto& [key, split] : {std::pair{Qt::Key_4, 4}, std::pair{Qt::Key_9, 9}, std::pair{Qt::Key_1, 1}}) {
        Press(live, key, Qt::ControlModifier);
        ASSERT_EQ(live->Tabs()->GetSplitCount(), split);
        tile = live->Tabs()->FindVideo(uid);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focused(live) == tile; }, kWaitMs)) << "after Ctrl+" << split;
    }

    // ---- Pan and tilt: an arrow held moves the camera, its release stops it.
    QTest::keyPress(Focused(live), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return EndsWith(cameras.Camera(0).recentPtzControls(), {PTZ_RIGHT}); }, kWaitMs))
        << "controls: " << testing::PrintToString(cameras.Camera(0).recentPtzControls()) << " active: "
        << (QApplication::activeWindow() ? Describe(QApplication::activeWindow()).toStdString() : "none");
    QTest::keyRelease(Focused(live), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return EndsWith(cameras.Camera(0).recentPtzControls(), {PTZ_RIGHT, PTZ_STOP}); },
                                kWaitMs));

    // ---- Full screen with F11; Escape brings the tile back with the keys on it, and no question.
    const int boxes = journey.Boxes().Count();
    Press(live, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, kWaitMs)) << "F11 left the tile in the window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focused(tile) == tile; }, kWaitMs));
    Press(tile, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->isWindow(); }, kWaitMs)) << "Escape did not leave full screen";
    EXPECT_TRUE(live->isVisible());
    EXPECT_EQ(journey.Boxes().Count(), boxes) << "leaving full screen asked " << journey.Boxes().LastText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focused(live) == tile; }, kWaitMs));

    // Leaving full screen hands the activation back to the window; the keys wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == live && tile->hasFocus(); }, kWaitMs));

    // ---- A snapshot and a recording, each with its key.
    const QString photos = record::SaveDirectory(journey.User()) + "/photo/Hall";
    Press(live, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(photos).entryList({"*.png"}, QDir::Files).isEmpty(); }, kWaitMs))
        << "Ctrl+S saved no picture in " << photos.toStdString();
    // A camera with a card asks where to record; the dialog's default is this computer.
    guitest::WhenShown<RecordModeDlg> mode([](RecordModeDlg* dialog) {
        EXPECT_TRUE(Active(dialog));
        Press(dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible()) << "Return did not choose";
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    const QString folder = record::RecordingFolder(record::SaveDirectory(journey.User()), "Hall");
    auto* record = live->findChild<QPushButton*>("recording");
    Press(live, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return record->isChecked(); }, kWaitMs)) << "Ctrl+R did not start recording";
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QFileInfoList files = QDir(folder).entryInfoList({"*.avi"}, QDir::Files);
        return files.size() == 1 && files.first().size() > 30000;
    }, kWaitMs)) << "no recording grew in " << folder.toStdString();
    ASSERT_TRUE(Active(live));
    Press(live, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !record->isChecked(); }, kWaitMs)) << "Ctrl+R did not stop recording";
    const QStringList made = QDir(folder).entryList({"*.avi"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString path = QDir(folder).filePath(made.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return record::IsCompleteAvi(path); }, kWaitMs)) << "the recording was not finished";

    // ---- Escape closes the live view (its question answered Yes); the list has the keys again.
    Press(live, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !liveview::VideoSession() || !liveview::VideoSession()->isVisible(); },
                                kWaitMs));
    ASSERT_TRUE(Active(list));

    // ---- The browser: Tab to "Video playback", Space opens it.
    auto* playbackButton = list->findChild<QPushButton*>("file_browse");
    ASSERT_TRUE(TabTo(list, playbackButton));
    guitest::SaveScreenshot(list, "journey_keyboard_list_focus_en");
    guitest::WhenShown<FileBrowseDlg> browserShown;
    Press(list, Qt::Key_Space);
    ASSERT_TRUE(browserShown.Wait(kWaitMs)) << "Space on Video playback showed no browser";
    FileBrowseDlg* browser = browserShown.Window();
    ASSERT_TRUE(Active(browser));
    ExpectKeyboardReady(browser);

    // Local videos (Down in the closed list), Query, then the recording chosen and played.
    auto* kind = browser->findChild<QComboBox*>("video_type");
    ASSERT_TRUE(TabTo(browser, kind));
    Press(browser, Qt::Key_Down);
    ASSERT_EQ(kind->currentIndex(), 1);
    auto* query = browser->findChild<QPushButton*>("common_app_small");
    ASSERT_TRUE(TabTo(browser, query));
    Press(browser, Qt::Key_Space);
    auto* rows = browser->findChild<QListView*>("event_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->model()->rowCount() == 1; }, kWaitMs))
        << rows->model()->rowCount() << " rows";
    ASSERT_TRUE(TabTo(browser, rows));
    if (!rows->currentIndex().isValid()) {
        Press(browser, Qt::Key_Down);
    }
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        // The player ends a recording with sound at its first sound packet when nothing can play it.
        GTEST_SKIP() << "no sound output (no sound server): playing the recording left out";
    }
    Press(browser, Qt::Key_Return);
    ASSERT_TRUE(browser->CurrentEvent().has_value()) << "Return on the recording played nothing";
    EXPECT_EQ(QFileInfo(browser->CurrentEvent()->path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    PlaybackWidget* view = browser->Playback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsStopped() && !view->PictureSize().isEmpty(); }, kWaitMs))
        << "the recording shows no picture";

    // Home on the progress bar goes back to the start, as a drag there does.
    auto* progress = browser->findChild<QSlider*>("play_progress");
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 100; }, kWaitMs)) << "the progress never moved";
    ASSERT_TRUE(TabTo(browser, progress));
    const int reached = progress->value();
    Press(browser, Qt::Key_Home);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() > 0 && progress->value() < reached; }, kWaitMs))
        << "Home did not seek: the progress is at " << progress->value() << " of " << reached;

    // Space on the picture pauses and goes on.
    ASSERT_TRUE(TabTo(browser, view));
    Press(browser, Qt::Key_Space);
    EXPECT_TRUE(browser->IsPaused());
    Press(browser, Qt::Key_Space);
    EXPECT_FALSE(browser->IsPaused());
    guitest::SaveScreenshot(browser, "journey_keyboard_browser_en");
    Press(browser, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->isVisible(); }, kWaitMs));
}

// Opens the window with the device list's button (Tab, Space), checks it and closes it with Escape.
template <class T> void CheckOpenedFromTheList(DeviceListDlg* list, const char* button, std::function<void(T*)> more = {}) {
    SCOPED_TRACE(button);
    guitest::WhenShown<T> shown([&](T* window) {
        if (Active(window)) {
            ExpectKeyboardReady(window);
            if (more) {
                more(window);
            }
        }
        Press(window, Qt::Key_Escape);
        if (window->isVisible()) {
            ADD_FAILURE() << "Escape did not close it";
            window->reject();
        }
    });
    ASSERT_TRUE(TabTo(list, list->findChild<QPushButton*>(button)));
    Press(list, Qt::Key_Space);
    ASSERT_TRUE(shown.Wait(kWaitMs)) << "Space showed no window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.Window() || !shown.Window()->isVisible(); }, kWaitMs))
        << "Escape did not close it";
    ASSERT_TRUE(Active(list));
}

TEST_F(KeyboardJourney, TheLoginAndEveryWindowOfTheDeviceListAreUsableWithKeys) {
    journey.InspectLogin([](LoginDlg* dialog) {
        if (Active(dialog)) {
            ExpectKeyboardReady(dialog);
        }
    });
    ASSERT_TRUE(journey.LogInWithKeys());
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(Active(list));
    CheckOpenedFromTheList<AddDeviceDlg>(list, "add_device");
    CheckOpenedFromTheList<SearchDeviceDlg>(list, "search_dev");
    CheckOpenedFromTheList<AlarmMsgDlg>(list, "alarm_msg");
    // Every page of the system settings, chosen with the arrow keys on the tab bar.
    CheckOpenedFromTheList<SystemSetDlg>(list, "system_set", [](SystemSetDlg* window) {
        auto* tabs = window->findChild<QTabWidget*>();
        ASSERT_TRUE(TabTo(window, tabs->tabBar())) << "Tab never reaches the pages";
        for (int page = 1; page < tabs->count(); ++page) {
            Press(window, Qt::Key_Right);
            ASSERT_EQ(tabs->currentIndex(), page);
            ExpectKeyboardReady(window);
        }
    });
}

} // namespace
