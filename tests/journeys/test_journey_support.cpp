// The journey support itself: both logins end in the device list with the cameras online, and
// the run's faults that a person does not see (a precondition warning in a log, a connection Qt
// could not make) are found.

#include "AppLog.h"
#include "DeviceListDlg.h"
#include "GuiTestSupport.h"
#include "ProgramJourney.h"
#include "SessionThread.h"
#include "VideoSessionDlg.h"

#include <gtest/gtest.h>

namespace {

// Runs the journey helpers against two emulated cameras and checks that they report what happened.
// The bool parameter selects the login: true logs in locally and starts no account server, false
// starts one and goes through it, and both must reach the same device list, online cameras and
// live view without a message box. A separate test provokes one asserted log line and two failed
// Qt connections and expects each of them to be found.
class JourneySupportLogin : public testing::TestWithParam<bool> {};

TEST_P(JourneySupportLogin, EndsInTheDeviceListWithTheCamerasOnlineAndOpensTheLiveView) {
    const bool local = GetParam();
    guitest::EmulatedCameras cameras(2);
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    // Declared before the journey, which only gets the bare pointer, so the server is destroyed
    // after it. Null stands for local mode.
    std::unique_ptr<guitest::AccountServer> server = local ? nullptr : std::make_unique<guitest::AccountServer>();
    guitest::ProgramJourney journey(cameras, server.get());
    ASSERT_TRUE(local ? journey.LogInLocally() : journey.LogIn());
    ASSERT_NE(journey.DeviceList(), nullptr);
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        EXPECT_TRUE(journey.WaitForStatus(cameras.Uid(i), SessionThread::Status_Online));
    }
    VideoSessionDlg* live = journey.OpenInLiveView(cameras.Uid(1));
    ASSERT_NE(live, nullptr);
    journey.Finish();
    EXPECT_TRUE(journey.Boxes().Texts().isEmpty()) << journey.Boxes().Texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, JourneySupportLogin, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "LocalMode" : "AccountServer";
                         });

TEST(JourneySupport, FindsAssertedLogLinesAndBrokenConnections) {
    guitest::ProgramUnderTest program;
    ASSERT_TRUE(program.Started());
    const QString log = program.Path("log");
    EXPECT_TRUE(guitest::AssertedLogLines(log).isEmpty()) << guitest::AssertedLogLines(log).join('\n').toStdString();
    // The list was empty just before, so the single line found next must come from this call.
    APP_ASSERTED();
    const QStringList asserted = guitest::AssertedLogLines(log);
    ASSERT_EQ(asserted.size(), 1);
    EXPECT_TRUE(asserted.first().contains("test_journey_support.cpp")) << asserted.first().toStdString();

    // Must exist before the two bad connects below, as it is expected to hold exactly their
    // messages in that order.
    guitest::ConnectionWarnings warnings;
    QObject sender;
    // SIGNAL and SLOT names are resolved at run time, so a wrong one compiles and shows up only as
    // a warning and an invalid connection.
    EXPECT_FALSE(QObject::connect(&sender, SIGNAL(noSuchSignal()), &sender, SLOT(deleteLater())));
    EXPECT_FALSE(QObject::connect(&sender, SIGNAL(destroyed()), &sender, SLOT(noSuchSlot())));
    ASSERT_EQ(warnings.Messages().size(), 2) << warnings.Messages().join('\n').toStdString();
    EXPECT_TRUE(warnings.Messages().at(0).contains("No such signal"));
    EXPECT_TRUE(warnings.Messages().at(1).contains("No such slot"));
}

} // namespace
