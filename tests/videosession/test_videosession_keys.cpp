// The video session window's keys against emulated pan/tilt cameras on loopback: the arrow keys on
// a focused tile move its camera until released, the layouts and full screen follow their keys,
// and the keys keep reaching the current tile in full screen.

#include "AdjustColorComboBox.h"
#include "AdjustColorWidget.h"
#include "GuiTestSupport.h"
#include "Linkvane.h"
#include "MultiVideoWidget.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"

#include <QApplication>
#include <QDir>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kWaitMs = 10000;

std::vector<camsim::CameraOptions> PanTiltCameras(int count) {
    std::vector<camsim::CameraOptions> cameras(static_cast<std::size_t>(count));
    for (auto& camera : cameras) {
        camera.panTilt = true;
    }
    return cameras;
}

class VideoSessionKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            ASSERT_TRUE(Session().AddSession(cameras.Uid(i), cameras.Name(i), cameras.Password(i)));
            ASSERT_TRUE(Session().Reconnect(cameras.Uid(i)));
        }
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsConnected(cameras.Uid(i)); }, kWaitMs));
        }
        window = new VideoSessionDlg(&Session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->InitWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            window->OpenVideo(CameraUid(cameras.Uid(i)), cameras.Name(i));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(i) && Tile(i)->AcceptedFrames() > 0; }, kWaitMs));
        }
    }
    void TearDown() override { delete window.data(); }

    Linkvane& Session() { return program.Session(); }
    VideoWidget* Tile(std::size_t i) const { return window->Tabs()->FindVideo(cameras.Uid(i)); }
    std::vector<std::uint8_t> Controls(std::size_t i) { return cameras.Camera(i).recentPtzControls(); }
    std::size_t Count(std::size_t i, uint32_t type) {
        const auto commands = cameras.Camera(i).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }
    // Waits until the camera's last pan/tilt controls are `tail`.
    bool EndsWith(std::size_t i, std::vector<std::uint8_t> tail) {
        return QTest::qWaitFor([&] {
            const auto all = Controls(i);
            return all.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), all.rbegin());
        }, kWaitMs);
    }
    // The widget the keys go to now.
    QWidget* Keys() const { return QApplication::focusWidget() ? QApplication::focusWidget() : window.data(); }
    static void Send(QWidget* widget, QEvent::Type type, Qt::Key key, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(widget, &event);
    }

    guitest::EmulatedCameras cameras{PanTiltCameras(2)};
    guitest::ProgramUnderTest program;
    guitest::MessageBoxResponder boxes{QMessageBox::No};
    QPointer<VideoSessionDlg> window;
};

TEST_F(VideoSessionKeys, AnArrowOnTheFocusedTileMovesItsCameraUntilItsReleaseOrTheFocusLeaves) {
    VideoWidget* tile = Tile(1);
    window->Tabs()->SetCurrentVideo(tile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->hasFocus(); }, kWaitMs));
    const struct {
        Qt::Key key;
        ENUM_PTZCMD move;
    } arrows[] = {{Qt::Key_Up, PTZ_UP}, {Qt::Key_Down, PTZ_DOWN}, {Qt::Key_Left, PTZ_LEFT}, {Qt::Key_Right, PTZ_RIGHT}};
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.key);
        Send(tile, QEvent::KeyPress, arrow.key, false);
        ASSERT_TRUE(EndsWith(1, {std::uint8_t(arrow.move)}));
        // A held key repeats its press and its release; the camera hears of neither.
        const std::size_t sent = Controls(1).size();
        Send(tile, QEvent::KeyRelease, arrow.key, true);
        Send(tile, QEvent::KeyPress, arrow.key, true);
        Send(tile, QEvent::KeyRelease, arrow.key, false);
        ASSERT_TRUE(EndsWith(1, {std::uint8_t(arrow.move), PTZ_STOP}));
        EXPECT_EQ(Controls(1).size(), sent + 1) << "only the stop after the move";
    }
    EXPECT_TRUE(Controls(0).empty()) << "the other camera moved";

    // A second arrow takes over: releasing the first stops nothing, releasing the second stops.
    Send(tile, QEvent::KeyPress, Qt::Key_Up, false);
    Send(tile, QEvent::KeyPress, Qt::Key_Left, false);
    Send(tile, QEvent::KeyRelease, Qt::Key_Up, false);
    ASSERT_TRUE(EndsWith(1, {PTZ_UP, PTZ_LEFT}));
    Send(tile, QEvent::KeyRelease, Qt::Key_Left, false);
    ASSERT_TRUE(EndsWith(1, {PTZ_UP, PTZ_LEFT, PTZ_STOP}));

    // The focus leaves while an arrow is held: its release goes elsewhere, so the move stops now.
    Send(tile, QEvent::KeyPress, Qt::Key_Right, false);
    ASSERT_TRUE(EndsWith(1, {PTZ_RIGHT}));
    window->Tabs()->SetCurrentVideo(Tile(0));
    ASSERT_TRUE(EndsWith(1, {PTZ_RIGHT, PTZ_STOP}));
    EXPECT_TRUE(Controls(0).empty()) << "the stop went to the camera that got the focus";
}

TEST_F(VideoSessionKeys, LayoutAndFullScreenKeysAndTheArrowsStillReachTheCurrentTileInFullScreen) {
    QTest::keyClick(Keys(), Qt::Key_4, Qt::ControlModifier);
    ASSERT_EQ(window->Tabs()->GetSplitCount(), 4);
    MultiVideoWidget* grid = window->Tabs()->SplitPage();
    VideoWidget* current = window->Tabs()->GetCurrentVideo();
    ASSERT_FALSE(current->GetUID().isEmpty());
    const std::size_t camera = current->GetUID() == cameras.Uid(0) ? 0 : 1;

    QTest::keyClick(Keys(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isFullScreen(); }, kWaitMs)) << "F11 left the grid in the window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Keys() == current; }, kWaitMs)) << "the keys are not on the current tile";
    QTest::keyPress(Keys(), Qt::Key_Down);
    ASSERT_TRUE(EndsWith(camera, {PTZ_DOWN}));
    QTest::keyRelease(Keys(), Qt::Key_Down);
    ASSERT_TRUE(EndsWith(camera, {PTZ_DOWN, PTZ_STOP}));
    // The window's keys do not reach the full-screen grid; its snapshot key does.
    const QString photos = program.Path("temp/photo/" + cameras.Name(camera));
    QTest::keyClick(Keys(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(photos).entryList({"*.png"}, QDir::Files).isEmpty(); }, kWaitMs))
        << "Ctrl+S in full screen saved no picture in " << photos.toStdString();
    // The key that entered full screen leaves it; the window asks nothing.
    QTest::keyClick(Keys(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->isWindow(); }, kWaitMs)) << "F11 did not leave full screen";
    EXPECT_EQ(boxes.Count(), 0) << boxes.LastText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window && Keys() == current; }, kWaitMs))
        << "back in the window, the keys are not on the current tile";

    QTest::keyClick(Keys(), Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(window->Tabs()->GetSplitCount(), 9);
    QTest::keyClick(Keys(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->Tabs()->GetSplitCount(), 1);
    EXPECT_TRUE(window->isVisible());
}

// Sliders that act on release act on each key step; a key that changes nothing sends nothing.
TEST_F(VideoSessionKeys, TheQualitySliderAndThePictureRowsStepWithTheirKeys) {
    const QString uid = window->Tabs()->GetCurrentVideo()->GetUID();
    const std::size_t camera = uid == cameras.Uid(0) ? 0 : 1;
    auto* quality = window->findChild<QSlider*>("slider_quality");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quality->value() == 12; }, kWaitMs));
    quality->setFocus();
    // Everything the opening posted has arrived once a read posted after it has (no window here
    // reads the schedule).
    const std::size_t marks = Count(camera, IoGetRecordScheduleReq);
    ASSERT_TRUE(Session().PostIOCtrl(uid, IoGetRecordScheduleReq, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(camera, IoGetRecordScheduleReq) > marks; }, kWaitMs));
    const std::size_t sets = Count(camera, IoSetStreamCtrlReq);
    const struct {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Right, 13}, {Qt::Key_End, 14}, {Qt::Key_End, 14}, {Qt::Key_Left, 13}, {Qt::Key_Home, 10}};
    std::size_t changes = 0;
    int previous = quality->value();
    for (const auto& step : steps) {
        QTest::keyClick(quality, step.key);
        changes += step.value != previous ? 1 : 0;
        previous = step.value;
        ASSERT_EQ(quality->value(), step.value);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            SMsgAVIoctrlSetStreamCtrlReq cached{};
            return Count(camera, IoSetStreamCtrlReq) >= sets + changes &&
                   Session().CopyCache(uid, Session().GetStreamCtrl(uid), &cached) && cached.value == step.value;
        }, kWaitMs)) << "the camera was not set to " << step.value;
    }
    EXPECT_EQ(Count(camera, IoSetStreamCtrlReq), sets + changes) << "a key that changed nothing sent something";

    // The picture list opened with the keyboard: Right raises the chosen row's value by one.
    auto* adjust = window->findChild<AdjustColorComboBox*>("adjust_color");
    ASSERT_TRUE(QTest::qWaitFor([&] { return adjust->count() == 5; }, kWaitMs));
    SMsgAVIoctrlGetVideoDisplayResp before{};
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Session().CopyCache(uid, Session().GetVideoDisplay(uid), &before) && before.brightness != 0;
    }, kWaitMs));
    adjust->setFocus();
    QTest::keyClick(adjust, Qt::Key_F4);
    QAbstractItemView* rows = adjust->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->isVisible(); }, kWaitMs)) << "F4 did not open the list";
    rows->setCurrentIndex(rows->model()->index(0, 0));
    ASSERT_EQ(adjust->Row(0)->Name(), "Brightness");
    const std::size_t displaySets = Count(camera, IoSetVideoDisplayReq);
    QTest::keyClick(rows, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(camera, IoSetVideoDisplayReq) == displaySets + 1; }, kWaitMs));
    EXPECT_EQ(adjust->Row(0)->Value(), before.brightness + 1);
    QTest::keyClick(rows, Qt::Key_Escape);
}

} // namespace
