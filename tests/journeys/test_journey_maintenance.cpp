// A person looks after a camera from the maintenance page of its device properties: gives it a new
// password (the camera takes it, the program logs in with it from then on and the device list
// keeps it, on the account server or in the local list), restarts it (the device list shows it
// go and come back) and uploads new firmware chosen in the file dialog (a progress dialog runs to
// its end, the camera gets the file byte for byte and restarts).

#include "SettingsJourney.h"

#include "DeviceListDlg.h"
#include "DeviceSetDlg.h"
#include "DeviceWidget.h"
#include "Linkvane.h"
#include "LocalDeviceList.h"
#include "MaintenanceWidget.h"
#include "SessionThread.h"
#include "SettingsPaths.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using journeytest::kWaitMs;
using journeytest::SettingsJourney;

class Maintenance : public SettingsJourney {
protected:
    // Opens the maintenance page and runs `act` there.
    bool OnMaintenancePage(const std::function<void(DeviceSetDlg*, guitest::WindowDriver&)>& act) {
        return RunProperties([&](DeviceSetDlg* window) {
            ASSERT_TRUE(OpenPage(window, PageRow(window, "Maintenance")));
            guitest::WindowDriver driver(window->MaintenancePage());
            act(window, driver);
        });
    }
};

class PasswordChange : public Maintenance, public testing::WithParamInterface<bool> {
protected:
    bool UseLocalMode() const override { return GetParam(); }
};

TEST_P(PasswordChange, TheCameraTakesItTheNextLoginUsesItAndTheListKeepsIt) {
    const QString oldPassword = cameras.Password(0);
    const QString newPassword = QStringLiteral("n3w-door-pass");
    ASSERT_TRUE(OnMaintenancePage([&](DeviceSetDlg* window, guitest::WindowDriver& page) {
        page.Type("old_password", oldPassword);
        page.Type("new_password", newPassword);
        ClickButton(window, DeviceSetDlg::tr("OK"));
    }));
    EXPECT_TRUE(journey.Boxes().Texts().isEmpty()) << journey.Boxes().Texts().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Camera().password() == newPassword.toStdString(); }, kWaitMs))
        << "the camera still has " << Camera().password();
    // The program takes the password once the camera's answer arrived; a camera gone before it
    // answered leaves the program with the old one (and a log line that says so).
    ASSERT_TRUE(QTest::qWaitFor([&] { return journey.DeviceList()->ItemOf(CameraUid(Uid()))->GetPassword().text() == newPassword; },
                                kWaitMs))
        << "the device list never took the new password";

    // The camera drops every session: the program logs in again, with the new password.
    {
        journeytest::StatusTrail trail(journey, Uid());
        Camera().dropSessions();
        EXPECT_TRUE(trail.WaitWentAwayAndCameBack()) << trail.Texts().join(" > ").toStdString();
    }

    // The list kept it: after a refresh from the account server (or the local list) the rows
    // hold what is stored there, and the camera is reached with it again.
    if (UseLocalMode()) {
        QSettings stored(SettingsPaths::DeviceListPath(journey.User()), QSettings::IniFormat);
        DeviceAttribute records[4]{};
        const int count = LocalDeviceList::Read(stored, records, 4);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(QString::fromLatin1(records[0].password), newPassword);
        EXPECT_EQ(QString::fromLatin1(records[1].password), cameras.Password(1));
    }
    QPushButton* refresh = journey.DeviceList()->RefreshButton();
    ASSERT_TRUE(guitest::WindowDriver::Click(refresh));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refresh->isEnabled(); }, kWaitMs)) << "the refresh never ended";
    journeytest::StatusTrail trail(journey, Uid());
    Camera().dropSessions();
    EXPECT_TRUE(trail.WaitWentAwayAndCameBack()) << trail.Texts().join(" > ").toStdString();
    EXPECT_FALSE(trail.Texts().contains(DeviceWidget::StatusLabel(SessionThread::Status_InvalidPassword)));
    EXPECT_TRUE(journey.WaitForStatus(cameras.Uid(1), SessionThread::Status_Online));
}

// Some cameras restart their service as soon as they have a new password. The program's session
// may then log in again (with the password it has) before the program has taken the camera's
// answer; the camera refuses it and the session stops. The program takes the new password a
// moment later and must then reach the camera with it, without the person doing anything.
TEST_P(PasswordChange, ACameraThatRestartsAtOnceIsReachedWithTheNewPassword) {
    const QString newPassword = QStringLiteral("n3w-door-pass");
    SessionThread* session = journey.Session().GetSession(Uid());
    ASSERT_NE(session, nullptr);
    std::atomic<bool> answered{false};
    QObject::connect(session, &SessionThread::SetPwdResult, session, [&](const QString&, int) { answered = true; },
                     Qt::DirectConnection);
    journeytest::StatusTrail trail(journey, Uid());
    ASSERT_TRUE(OnMaintenancePage([&](DeviceSetDlg* window, guitest::WindowDriver& page) {
        page.Type("old_password", cameras.Password(0));
        page.Type("new_password", newPassword);
        ClickButton(window, DeviceSetDlg::tr("OK"));
        // Without returning to the event loop (a busy program): the answer arrives on the
        // session's thread, the camera restarts, the session logs in again with the old
        // password and stops on the refusal.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(answered) << "the camera never answered the password change";
        Camera().dropSessions();
        while (!session->isFinished() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(session->isFinished()) << "the session did not stop on the refused login";
    }));
    EXPECT_EQ(Camera().password(), newPassword.toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return trail.Texts().contains(DeviceWidget::StatusLabel(SessionThread::Status_InvalidPassword)); },
                                kWaitMs)) << trail.Texts().join(" > ").toStdString();
    EXPECT_TRUE(journey.WaitForStatus(Uid(), SessionThread::Status_Online)) << trail.Texts().join(" > ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, PasswordChange, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "LocalList" : "AccountServer";
                         });

TEST_F(Maintenance, RebootShowsTheCameraGoAndComeBackInTheDeviceList) {
    const auto reboots = Camera().counters().reboots.load();
    journeytest::StatusTrail trail(journey, Uid());
    ASSERT_TRUE(OnMaintenancePage([&](DeviceSetDlg* window, guitest::WindowDriver& page) {
        ASSERT_TRUE(page.ClickText(MaintenanceWidget::tr("Reboot")));
        EXPECT_EQ(journey.Boxes().Texts(), QStringList{MaintenanceWidget::tr("Are you sure you want to restart the device?")});
        EXPECT_TRUE(trail.WaitWentAwayAndCameBack()) << trail.Texts().join(" > ").toStdString();
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
    EXPECT_EQ(Camera().counters().reboots.load(), reboots + 1);
    EXPECT_TRUE(trail.WentAwayAndCameBack());
}

TEST_F(Maintenance, FirmwareChosenInTheFileDialogUploadsWithProgressAndTheCameraRestarts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray image(250 * 1000 + 17, Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>((i * 131 + i / 997) & 0xFF);
    }
    const QString path = folder.filePath(QStringLiteral("camera-v1.2.5.csf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(image), image.size());
    }
    guitest::FileDialogResponder dialogs;
    dialogs.QueuePath(path);
    const auto uploads = Camera().counters().firmwareUploads.load();
    journeytest::StatusTrail trail(journey, Uid());
    ASSERT_TRUE(OnMaintenancePage([&](DeviceSetDlg* window, guitest::WindowDriver& page) {
        ASSERT_TRUE(page.ClickText(MaintenanceWidget::tr("Browse")));
        EXPECT_EQ(dialogs.Titles(), QStringList{MaintenanceWidget::tr("Choose firmware")});
        EXPECT_EQ(page.Find<QLineEdit>("firmware_path")->text(), path);
        MaintenanceWidget* maintenance = window->MaintenancePage();
        // The progress as the person sees it, from its first appearance on.
        int maximum = -1;
        int highest = -1;
        QTimer watch;
        watch.setInterval(1);
        QPointer<QProgressDialog> watched;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            QProgressDialog* progress = maintenance->UpgradeProgress();
            if (!progress || progress == watched) {
                return;
            }
            watched = progress;
            maximum = progress->maximum();
            highest = progress->value();
            // QProgressDialog has no signal of its own for its value: its bar has.
            if (auto* bar = progress->findChild<QProgressBar*>()) {
                QObject::connect(bar, &QProgressBar::valueChanged, &watch,
                                 [&](int value) { highest = std::max(highest, value); });
            }
            guitest::SaveScreenshot(progress, "tour_upgrade_progress_en");
        });
        watch.start();
        ASSERT_TRUE(page.ClickText(MaintenanceWidget::tr("Update")));
        ASSERT_TRUE(journey.Boxes().WaitForCount(1));
        EXPECT_TRUE(journey.Boxes().LastText().startsWith("Update process:")) << journey.Boxes().LastText().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Camera().counters().firmwareUploads.load() == uploads + 1; }, kWaitMs));
        EXPECT_TRUE(Camera().lastFirmwareImage() == std::vector<std::uint8_t>(image.begin(), image.end()))
            << "the camera got other bytes than the file holds";
        EXPECT_TRUE(QTest::qWaitFor([&] { return maintenance->UpgradeProgress() == nullptr; }, kWaitMs))
            << "the progress dialog stayed";
        EXPECT_EQ(maximum, 250) << "one step per 1000 bytes";
        EXPECT_EQ(highest, maximum) << "the progress never reached its end";
        EXPECT_TRUE(trail.WaitWentAwayAndCameBack()) << trail.Texts().join(" > ").toStdString();
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
    EXPECT_TRUE(journey.Boxes().Texts().filter("failed").isEmpty()) << journey.Boxes().Texts().join(" | ").toStdString();
}

} // namespace
