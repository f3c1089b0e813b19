// The live view as a person uses it: three cameras opened from the device list, their tabs,
// one, four and nine tiles, full screen and back, and a tab closed; then one camera steered with
// the pad, a preset set and called from the preset list, the picture adjusted with a slider,
// and listening and talking. Each step is checked where it lands: the tiles' pictures, the
// sessions, the camera's head, settings and received sound.

#include "AdjustColorComboBox.h"
#include "AdjustColorWidget.h"
#include "DeviceListDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "MultiVideoWidget.h"
#include "PresetPointComboBox.h"
#include "ProgramJourney.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoPtzWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMediaDevices>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr int kWaitMs = 15000;

std::vector<camsim::CameraOptions> PanTiltCameras(std::initializer_list<const char*> names) {
    std::vector<camsim::CameraOptions> cameras;
    for (const char* name : names) {
        camsim::CameraOptions options;
        options.name = name;
        options.panTilt = true;
        cameras.push_back(options);
    }
    return cameras;
}

class LiveViewJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    std::size_t Count(std::size_t camera, uint32_t type) {
        const auto commands = cameras.Camera(camera).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }
    // Frames painted from now on, in the tile showing the camera now.
    bool Paints(VideoSessionDlg* live, const QString& uid) {
        VideoWidget* tile = live->Tabs()->FindVideo(uid);
        if (!tile) {
            return false;
        }
        const std::uint64_t before = tile->PaintedFrames();
        return QTest::qWaitFor([&] { return tile->PaintedFrames() > before + 2; }, kWaitMs);
    }
    QString DeviceName(VideoSessionDlg* live) { return live->findChild<QLabel*>("device_name")->text(); }
    void ClickTab(VideoSessionDlg* live, int index) {
        QTabBar* bar = live->Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    guitest::EmulatedCameras cameras{PanTiltCameras({"Hall", "Yard", "Gate"})};
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
};

TEST_F(LiveViewJourney, ThreeCamerasInTabsOneFourAndNineTilesFullScreenAndOneTabClosed) {
    ASSERT_TRUE(journey.LogIn());
    VideoSessionDlg* live = nullptr;
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(i), SessionThread::Status_Online));
        live = journey.OpenInLiveView(cameras.Uid(i));
        ASSERT_NE(live, nullptr);
        ASSERT_TRUE(Paints(live, cameras.Uid(i))) << cameras.Name(i).toStdString() << " shows no picture";
    }
    guitest::WindowDriver driver(live);
    TabVideoWidget* tabs = live->Tabs();

    // ---- One tab per camera, named by it; the last opened is the current one.
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->tabText(i + 1), cameras.Name(std::size_t(i)));
    }
    EXPECT_EQ(DeviceName(live), "Gate");
    // Four tiles right away: the camera the panel names is the marked one.
    ASSERT_TRUE(driver.Click("four_dev"));
    for (VideoWidget* tile : tabs->SplitPage()->Tiles()) {
        EXPECT_EQ(tile->IsSelected(), tile == tabs->GetCurrentVideo())
            << "tile " << tabs->SplitPage()->Tiles().indexOf(tile) << " marked wrongly";
    }
    EXPECT_EQ(tabs->GetCurrentVideo()->GetUID().toStdString(), cameras.Uid(2).toStdString());
    EXPECT_EQ(DeviceName(live), "Gate");
    ASSERT_TRUE(driver.Click("single_dev"));
    ClickTab(live, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceName(live) == "Yard"; }, kWaitMs)) << DeviceName(live).toStdString();
    EXPECT_EQ(tabs->GetCurrentVideo()->GetUID(), cameras.Uid(1));

    // ---- Four and nine tiles show every camera at once, each with its own picture.
    for (const auto& [button, tiles] : {std::pair{"four_dev", 4}, std::pair{"nine_dev", 9}}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.Click(button));
        ASSERT_EQ(tabs->currentIndex(), 0);
        MultiVideoWidget* grid = tabs->SplitPage();
        ASSERT_EQ(grid->Tiles().size(), tiles);
        // The camera the panel names is the one whose tile is marked.
        EXPECT_EQ(DeviceName(live), "Yard");
        VideoWidget* current = tabs->GetCurrentVideo();
        EXPECT_EQ(current->GetUID(), cameras.Uid(1));
        for (VideoWidget* tile : grid->Tiles()) {
            EXPECT_EQ(tile->IsSelected(), tile == current) << "tile " << grid->Tiles().indexOf(tile) << " of "
                                                           << tile->GetUID().toStdString();
        }
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            EXPECT_EQ(grid->FindVideo(cameras.Uid(i)), tabs->FindVideo(cameras.Uid(i)));
            EXPECT_TRUE(Paints(live, cameras.Uid(i))) << cameras.Name(i).toStdString();
        }
        guitest::SaveScreenshot(live, QStringLiteral("journey_video_session_dlg_%1_en").arg(tiles));
    }

    // ---- Full screen shows the grid alone; Escape brings it back into the window.
    MultiVideoWidget* grid = tabs->SplitPage();
    ASSERT_TRUE(driver.Click("full_screen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isFullScreen(); }, kWaitMs));
    EXPECT_TRUE(Paints(live, cameras.Uid(1)));
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->isFullScreen() && grid->isVisible(); }, kWaitMs));
    EXPECT_TRUE(live->isVisible());

    // ---- Back to one tile: a double-click on it takes the screen, Escape returns.
    ASSERT_TRUE(driver.Click("single_dev"));
    VideoWidget* single = tabs->GetCurrentVideo();
    ASSERT_NE(single, nullptr);
    ASSERT_FALSE(single->GetUID().isEmpty());
    QTest::mouseDClick(single, Qt::LeftButton, {}, single->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return single->isFullScreen(); }, kWaitMs));
    QTest::keyClick(single, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !single->isFullScreen(); }, kWaitMs));

    // ---- Closing the middle camera's tab ends that camera only.
    const int yardTab = tabs->TabUids().indexOf(cameras.Uid(1));
    ASSERT_EQ(yardTab, 2);
    ASSERT_TRUE(journey::CloseTabByButton(tabs, yardTab));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->FindVideo(cameras.Uid(1)) == nullptr; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !journey.Session().IsPlaying(cameras.Uid(1)); }, kWaitMs));
    EXPECT_EQ(tabs->TabUids().join(',').toStdString(),
              (QStringList{QString(), cameras.Uid(0), cameras.Uid(2)}).join(',').toStdString())
        << "closing one tab closed others";
    for (std::size_t i : {std::size_t(0), std::size_t(2)}) {
        EXPECT_TRUE(journey.Session().IsPlaying(cameras.Uid(i))) << cameras.Name(i).toStdString() << " stopped";
        // A camera's picture shows on its own tab, once that is in front.
        const int tab = tabs->TabUids().indexOf(cameras.Uid(i));
        if (tab > 0) {
            ClickTab(live, tab);
            EXPECT_TRUE(Paints(live, cameras.Uid(i))) << cameras.Name(i).toStdString() << " shows no picture";
        }
    }
    EXPECT_TRUE(journey.Session().IsConnected(cameras.Uid(1))) << "the session stays; only the video ends";
}

TEST_F(LiveViewJourney, PadPresetPictureAdjustmentListenAndTalkReachTheCamera) {
    ASSERT_TRUE(journey.LogIn());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));
    VideoSessionDlg* live = journey.OpenInLiveView(uid);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(Paints(live, uid));
    guitest::WindowDriver driver(live);
    camsim::Camera& camera = cameras.Camera(0);

    // ---- The pad: the head turns right while the arrow is held and stops on release.
    auto* pad = driver.Find<VideoPtzWidget>("ptz_widget");
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->isEnabled(); }, kWaitMs)) << "pan/tilt never offered";
    const auto rightArrow = QPoint(pad->width() - 10, pad->height() / 2);
    const auto leftArrow = QPoint(10, pad->height() / 2);
    const double panBefore = camera.ptzPosition().pan;
    QTest::mousePress(pad, Qt::LeftButton, {}, rightArrow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.ptzPosition().pan > panBefore; }, kWaitMs));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, rightArrow);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto controls = camera.recentPtzControls();
        return !controls.empty() && controls.back() == PTZ_STOP;
    }, kWaitMs));

    // ---- Preset 2 set from the preset list's own button stores this position and its picture.
    auto* presets = driver.Find<PresetPointComboBox>("preset_point");
    ASSERT_NE(presets, nullptr);
    QWidget* popup = journey::OpenPopup(presets);
    ASSERT_NE(popup, nullptr);
    guitest::SaveScreenshot(popup->window(), "journey_preset_point_list_en");
    auto* rows = qobject_cast<QListWidget*>(presets->view());
    ASSERT_NE(rows, nullptr);
    QWidget* row = rows->itemWidget(rows->item(1));
    ASSERT_NE(row, nullptr);
    const std::size_t ptzBefore = Count(0, IoPtzCommand);
    ASSERT_TRUE(guitest::WindowDriver(row).Click("set_point"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoPtzCommand) > ptzBefore; }, kWaitMs));
    EXPECT_EQ(camera.recentPtzControls().back(), PTZ_SET_POINT);
    const QString picture = journey.Program().Path("temp/PresetPoint/" + uid + "_1.png");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(picture); }, kWaitMs)) << picture.toStdString();
    presets->hidePopup();
    // The window is active again before the pad is pressed, as it is by the time a person's
    // mouse got there; its late activation change would otherwise end the press at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presets->view()->isVisible(); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitForWindowActive(live));
    const auto stored = camera.ptzPosition();

    // Away with the pad, then preset 2 chosen from the list brings the head back. On a loaded
    // machine the closed popup's activation change can still arrive after the press, and the pad
    // lets go (it stops the head when its window loses activation); a person presses again.
    const auto movedAway = [&] { return camera.ptzPosition().pan < stored.pan - 0.01; };
    for (int attempt = 0; attempt < 3 && !movedAway(); ++attempt) {
        const std::size_t sent = Count(0, IoPtzCommand);
        QTest::mousePress(pad, Qt::LeftButton, {}, leftArrow);
        // Either the head moves, or the pad sent its move and its stop.
        if (!QTest::qWaitFor([&] { return movedAway() || Count(0, IoPtzCommand) >= sent + 2; }, kWaitMs)) {
            break; // the pad sent nothing: the assertion below says so
        }
        if (!movedAway()) {
            QTest::mouseRelease(pad, Qt::LeftButton, {}, leftArrow);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor(movedAway, kWaitMs));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, leftArrow);
    ASSERT_NE(journey::OpenPopup(presets), nullptr);
    ASSERT_TRUE(journey::ClickPopupRow(presets, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto now = camera.ptzPosition();
        return std::abs(now.pan - stored.pan) < 0.01 && std::abs(now.tilt - stored.tilt) < 0.01;
    }, kWaitMs)) << "calling preset 2 did not bring the head back";

    // ---- Picture adjustment: the brightness slider dragged in the list reaches the camera, and
    // the camera keeps it when asked afresh.
    auto* adjust = driver.Find<AdjustColorComboBox>("adjust_color");
    ASSERT_NE(adjust, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return adjust->count() == 5; }, kWaitMs));
    AdjustColorWidget* brightness = adjust->Row(0);
    ASSERT_NE(brightness, nullptr);
    SMsgAVIoctrlGetVideoDisplayResp before{};
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return journey.Session().CopyCache(uid, journey.Session().GetVideoDisplay(uid), &before) &&
               brightness->Value() == before.brightness && before.brightness != 0;
    }, kWaitMs));
    ASSERT_NE(journey::OpenPopup(adjust), nullptr);
    guitest::SaveScreenshot(adjust->view()->window(), "journey_adjust_color_list_en");
    const int wanted = before.brightness > 20 ? before.brightness - 15 : before.brightness + 15;
    const std::size_t sets = Count(0, IoSetVideoDisplayReq);
    ASSERT_TRUE(journey::DragSlider(brightness->findChild<QSlider*>("slider_color"), wanted));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSetVideoDisplayReq) == sets + 1; }, kWaitMs))
        << "the slider's release sent no adjustment";
    adjust->hidePopup();
    // The session thread emits the answer; a spy's wait can miss a signal from another thread
    // that comes before its loop runs, so the answers are counted here.
    std::atomic<int> replies{0};
    const QMetaObject::Connection counted = QObject::connect(
        journey.Session().GetSession(uid), &SessionThread::UpdateVideoDisplay, journey.Session().GetSession(uid),
        [&replies](QString, const SMsgAVIoctrlGetVideoDisplayResp*) { ++replies; }, Qt::DirectConnection);
    ASSERT_TRUE(journey.Session().PostIOCtrl(uid, IoGetVideoDisplayReq, nullptr, 0));
    const bool answered = QTest::qWaitFor([&] { return replies.load() > 0; }, kWaitMs);
    QObject::disconnect(counted);
    ASSERT_TRUE(answered);
    SMsgAVIoctrlGetVideoDisplayResp after{};
    ASSERT_TRUE(journey.Session().CopyCache(uid, journey.Session().GetVideoDisplay(uid), &after));
    EXPECT_EQ(after.brightness, wanted);
    EXPECT_EQ(after.contrast, before.contrast) << "another value changed too";

    // ---- The quality slider dragged towards fluency reaches the camera on its release.
    auto* quality = driver.Find<QSlider>("slider_quality");
    ASSERT_NE(quality, nullptr);
    const int fluent = std::min(quality->maximum(), quality->value() + 2);
    const std::size_t qualitySets = Count(0, IoSetStreamCtrlReq);
    ASSERT_TRUE(journey::DragSlider(quality, fluent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSetStreamCtrlReq) == qualitySets + 1; }, kWaitMs))
        << "the quality slider's release sent nothing";

    // ---- Listen and talk: with sound devices the sound goes both ways; without, the buttons
    // stay dark.
    auto* listenButton = driver.Find<QPushButton>("listenning");
    auto* talkButton = driver.Find<QPushButton>("talking");
    const bool output = !QMediaDevices::defaultAudioOutput().isNull();
    const bool input = !QMediaDevices::defaultAudioInput().isNull();
    std::atomic<int> heard{0};
    if (ListenThread* listen = journey.Session().GetListen(uid)) {
        QObject::connect(listen, &ListenThread::RecvAudioData, listen,
                         [&heard](const void*, const char*, int) { ++heard; }, Qt::DirectConnection);
    }
    ASSERT_TRUE(driver.Click("listenning"));
    if (output) {
        EXPECT_TRUE(listenButton->isChecked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.load() > 10; }, kWaitMs)) << "no sound arrived";
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !listenButton->isChecked(); }, kWaitMs))
            << "listening is lit without a sound output";
    }
    ASSERT_TRUE(driver.Click("talking"));
    if (input) {
        EXPECT_TRUE(talkButton->isChecked());
        EXPECT_FALSE(listenButton->isChecked()) << "listen and talk exclude each other";
        ASSERT_TRUE(QTest::qWaitFor([&] { return camera.counters().talkFrames > 0; }, kWaitMs))
            << "no talk audio reached the camera";
        guitest::SaveScreenshot(live, "journey_video_session_dlg_talking_en");
        ASSERT_TRUE(driver.Click("talking"));
        EXPECT_FALSE(talkButton->isChecked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSpeakerStop) >= 1; }, kWaitMs));
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !talkButton->isChecked(); }, kWaitMs))
            << "talking is lit without a sound input";
    }
}

} // namespace
