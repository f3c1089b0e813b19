#pragma once

// What the device-settings journeys share: emulated cameras whose stored settings differ from
// the factory values in every field a page shows (so that a page showing defaults, or another
// camera's values, is told apart), the camera's stored settings read back as the emulator keeps
// them, and a logged-in program whose live view shows the first camera, from which the person
// opens "Device properties".
//
//   class MyJourney : public journeytest::SettingsJourney {};
//   TEST_F(MyJourney, ...) {
//       RunProperties([&](DeviceSetDlg* window) { OpenPage(window, 1); ...; Click(window, "Cancel"); });
//   }

#include "GuiTestSupport.h"
#include "ProgramJourney.h"

#include "settings/SettingsState.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class DeviceSetDlg;
class VideoSessionDlg;

namespace journeytest {

inline constexpr int kWaitMs = 15000;

// The settings every page of the first camera starts from (on top of the factory ones).
void SeedSettings(camsim::SettingsState& state);
// Two cameras, "Front door" with SeedSettings and "Garden" with the factory settings, whose state
// lives below `root`; quick to reboot.
std::vector<camsim::CameraOptions> SeededCameras(const QString& root);

// The settings as the camera keeps them in its state folder.
camsim::SettingsState Stored(camsim::Camera& camera);
// The names of the records that differ; the camera's running clock (date and time of the clock
// record, its offset) is left out.
QStringList Differences(const camsim::SettingsState& expected, const camsim::SettingsState& actual);
// Waits until the camera keeps `expected`; the names of the records still differing, empty when
// it does.
std::string WaitStored(camsim::Camera& camera, const camsim::SettingsState& expected, int timeoutMs = kWaitMs);

// Commands the camera received from now on.
class CommandLog {
public:
    explicit CommandLog(camsim::Camera& camera);
    // Posts a read that no window sends unasked and waits until it arrived: everything posted
    // before it has arrived as well. Returns what came before it.
    std::vector<uint32_t> UntilFlushed(Linkvane& session, const QString& uid);

private:
    camsim::Camera& m_camera;
    std::uint64_t m_mark;
};

// The texts the camera's row in the device list showed, in order, from construction on: the row's
// text each time the session told the list of a new status (a quick reconnect passes through
// several within one turn of the event loop, between two paints).
class StatusTrail {
public:
    StatusTrail(guitest::ProgramJourney& journey, QString uid);
    QStringList Texts() const { return m_texts; }
    // The row showed Offline or Connecting and then Online.
    bool WentAwayAndCameBack() const;
    bool WaitWentAwayAndCameBack(int timeoutMs = kWaitMs) const;

private:
    void Look();

    guitest::ProgramJourney& m_journey;
    QString m_uid;
    QStringList m_texts;
    QObject m_receiver;
};

// Runs `act` in the modal dialog of type T that the next click opens (the click's own call
// returns once the dialog has ended).
template <class T> bool InDialog(const std::function<void()>& click, const std::function<void(T*)>& act) {
    guitest::WhenShown<T> shown([&](T* dialog) {
        act(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the journey left the " << dialog->metaObject()->className() << " open";
            dialog->reject();
        }
    });
    click();
    EXPECT_TRUE(shown.Acted()) << "no " << T::staticMetaObject.className() << " opened";
    return shown.Acted();
}

class SettingsJourney : public testing::Test {
protected:
    SettingsJourney();
    void SetUp() override;
    void TearDown() override;
    // Logs in in local mode instead of with the account server.
    virtual bool UseLocalMode() const { return false; }

    // Clicks "Device properties" in the live view's side panel until the settings window opens
    // (the camera's capabilities may still be on their way: the program says so and the person
    // clicks again), waits until every page is filled and runs `act` in it. The window is modal,
    // so `act` must close it; a window left open fails the test and is closed. False when no
    // window opened.
    bool RunProperties(const std::function<void(DeviceSetDlg*)>& act);

    // Clicks the page's row in the page list; false (and a failure) when the page did not show.
    static bool OpenPage(DeviceSetDlg* window, int row);
    // The row of the page of that (untranslated) name, -1 when the window has none.
    static int PageRow(DeviceSetDlg* window, const char* page);
    // Clicks the one visible button of the window showing the (untranslated, DeviceSetDlg) text.
    static bool ClickButton(QWidget* window, const QString& text);

    QString Uid() const { return cameras.Uid(0); }
    camsim::Camera& Camera() { return cameras.Camera(0); }

    QTemporaryDir cameraState;
    guitest::EmulatedCameras cameras;
    guitest::AccountServer server;
    guitest::ProgramJourney journey;
    QPointer<VideoSessionDlg> live;
};

} // namespace journeytest
