// A camera setting changed without a mouse: from the live view's "Device properties" (Tab, Space)
// through every page of the settings window (Down in the page list), the infrared switch of the
// video page toggled with Space and kept with Return. Every page is checked for controls that Tab
// cannot reach, picture buttons without a name and text fields without a label.

#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceSetDlg.h"
#include "GuiTestSupport.h"
#include "KeyboardSteps.h"
#include "ProgramJourney.h"
#include "SessionThread.h"
#include "SettingsJourney.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using journeytest::kWaitMs;
using keyboard::Active;
using keyboard::Describe;
using keyboard::ExpectKeyboardReady;
using keyboard::Focused;
using keyboard::Press;
using keyboard::TabTo;

class KeyboardSettingsJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    QTemporaryDir cameraState;
    guitest::EmulatedCameras cameras{journeytest::SeededCameras(cameraState.path())};
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
};

TEST_F(KeyboardSettingsJourney, EveryPageIsReachableAndASettingIsChangedAndKept) {
    ASSERT_TRUE(journey.LogInWithKeys());
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(i), SessionThread::Status_Online));
    }
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(Active(list));
    guitest::WhenShown<VideoSessionDlg> shown;
    Press(list, Qt::Key_Down);
    Press(list, Qt::Key_Return);
    ASSERT_TRUE(shown.Wait(kWaitMs));
    VideoSessionDlg* live = shown.Window();
    ASSERT_TRUE(Active(live));
    const QString uid = live->Tabs()->GetCurrentVideo()->GetUID();
    const std::size_t index = uid == cameras.Uid(0) ? 0 : 1;
    ASSERT_EQ(cameras.Uid(index), uid);
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));

    camsim::SettingsState expected = journeytest::Stored(cameras.Camera(index));
    expected.display.closeInfrared = expected.display.closeInfrared == 0 ? 1 : 0;
    bool changed = false;
    const auto change = [&](DeviceSetDlg* window) {
        QPointer<DeviceSetDlg> guard(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard && guard->AllPagesFilled(); }, kWaitMs));
        ASSERT_TRUE(Active(window));
        // Each page in turn, with the page list's arrow keys.
        QListWidget* pages = window->PageList();
        ASSERT_TRUE(TabTo(window, pages)) << "Tab never reaches the page list";
        int videoPage = -1;
        for (int row = 0; row < pages->count(); ++row) {
            if (row > 0) {
                Press(window, Qt::Key_Down);
            }
            ASSERT_EQ(window->PageStack()->currentIndex(), row) << "Down did not show page " << row;
            SCOPED_TRACE(pages->item(row)->text().toStdString());
            ExpectKeyboardReady(window);
            if (pages->item(row)->text() == DeviceSetDlg::tr("Video setup")) {
                videoPage = row;
            }
        }
        ASSERT_GE(videoPage, 0);
        while (window->PageStack()->currentIndex() > videoPage) {
            Press(window, Qt::Key_Up);
        }
        auto* infrared = window->findChild<QCheckBox*>("close_infrared");
        ASSERT_NE(infrared, nullptr);
        ASSERT_TRUE(TabTo(window, infrared));
        const bool before = infrared->isChecked();
        Press(window, Qt::Key_Space);
        guitest::SaveScreenshot(window, "journey_keyboard_settings_focus_en");
        ASSERT_NE(infrared->isChecked(), before) << "Space did not toggle " << Describe(infrared).toStdString();
        // Return on a check box takes the window's default button, OK.
        Press(window, Qt::Key_Return);
        changed = QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, kWaitMs);
    };
    guitest::WhenShown<DeviceSetDlg> settings([&](DeviceSetDlg* window) {
        QPointer<DeviceSetDlg> guard(window);
        change(window);
        // A failed step leaves the modal window open; the journey must not wait on it forever.
        if (guard && guard->isVisible()) {
            guard->reject();
        }
    });
    auto* properties = live->findChild<QPushButton*>("device_set");
    ASSERT_TRUE(TabTo(live, properties));
    // Until the camera's capabilities are in, the program asks to wait and the person tries again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (!settings.Acted()) {
            Press(live, Qt::Key_Space);
        }
        return settings.Acted();
    }, kWaitMs)) << "Space on Device properties never opened the settings window";
    ASSERT_TRUE(changed) << "Return did not close the settings window";
    EXPECT_EQ(journeytest::WaitStored(cameras.Camera(index), expected), "");
}

} // namespace
