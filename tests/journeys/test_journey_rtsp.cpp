// An RTSP camera as a person adds and uses it in local mode: typed into the add dialog (an
// address with the credentials in it refused with the reason), online beside the P2P camera,
// watched in the live view, recorded with the record button, and its recording found in the
// browser and played; a second one with a wrong password shows as such.

#include "AddDeviceDlg.h"
#include "CameraRoster.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "EventListModel.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "PlaybackWidget.h"
#include "ProgramJourney.h"
#include "RecordModeDlg.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"

#include <QComboBox>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 15000;

camsim::RtspServerOptions Authenticated() {
    camsim::RtspServerOptions options;
    options.password = "rtsp-pass";
    return options;
}

std::vector<camsim::CameraOptions> OneCamera() {
    camsim::CameraOptions options;
    options.name = "Hall";
    options.seedRecordings = 0;
    return {options};
}

class RtspJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    // Adds the camera through the dialog the device list's add button opens; a first address,
    // when given, is submitted before the right one and its refusal recorded.
    void AddThroughDialog(const QString& name, const QString& password, const QString& firstAddress = QString()) {
        guitest::WhenShown<AddDeviceDlg> add([&](AddDeviceDlg* dialog) {
            auto* kind = dialog->findChild<QComboBox*>("kindBox");
            if (!kind || !journey::OpenPopup(kind) || !journey::ClickPopupRow(kind, 1)) {
                ADD_FAILURE() << "the add dialog offers no RTSP camera";
                dialog->reject();
                return;
            }
            guitest::SaveScreenshot(dialog, "journey_add_device_dlg_rtsp_en");
            guitest::WindowDriver driver(dialog);
            journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Device name:")), name);
            journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("User:")), "admin");
            journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Password:")), password);
            QLineEdit* address = journey::EditBesideLabel(dialog, AddDeviceDlg::tr("RTSP address:"));
            if (!firstAddress.isEmpty()) {
                journey::TypeInto(address, firstAddress);
                driver.ClickText(AddDeviceDlg::tr("Submit"));
                refusal = journey.Boxes().LastText();
            }
            journey::TypeInto(address, Url());
            driver.ClickText(AddDeviceDlg::tr("Submit"));
        });
        ASSERT_TRUE(guitest::WindowDriver(journey.DeviceList()).Click("add_device"));
        ASSERT_TRUE(add.Wait(kWaitMs));
    }
    QString Url() { return QString::fromStdString(cameras.Emulator().rtsp()->url("/camera1")); }
    // The key the list gave the camera of this name.
    QString KeyOf(const QString& name) {
        for (const CameraRoster::Camera& camera : journey.DeviceList()->Roster().Cameras())
            if (camera.name == name)
                return camera.uid.text();
        return QString();
    }
    FileBrowseDlg* OpenBrowser() {
        guitest::WhenShown<FileBrowseDlg> shown;
        if (!guitest::WindowDriver(journey.DeviceList()).Click("file_browse") || !shown.Wait(kWaitMs)) {
            ADD_FAILURE() << "the Video playback button showed no recordings browser";
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown.Window()));
        return shown.Window();
    }

    guitest::EmulatedCameras cameras{OneCamera(), 0, Authenticated()};
    guitest::ProgramJourney journey{cameras, nullptr};
    QString refusal;
};

TEST_F(RtspJourney, AnRtspCameraIsAddedWatchedRecordedAndItsRecordingPlayed) {
    ASSERT_TRUE(journey.LogInLocally());
    ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(0), SessionThread::Status_Online));

    // ---- Added through the dialog; the address with the credentials inside is refused first.
    const QString withCredentials = QString(Url()).replace("rtsp://", "rtsp://admin:rtsp-pass@");
    AddThroughDialog("Yard", "rtsp-pass", withCredentials);
    EXPECT_EQ(refusal, AddDeviceDlg::tr("Enter the user and the password in their own fields, not in the address."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !KeyOf("Yard").isEmpty(); }, kWaitMs))
        << journey.Boxes().Texts().join(" | ").toStdString();
    const QString yard = KeyOf("Yard");
    ASSERT_TRUE(journey.WaitForStatus(yard, SessionThread::Status_Online));
    EXPECT_EQ(journey.DeviceList()->ListView()->count(), 2);

    // ---- A wrong password says so on its row.
    AddThroughDialog("Gate", "not-it");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !KeyOf("Gate").isEmpty(); }, kWaitMs));
    EXPECT_TRUE(journey.WaitForStatus(KeyOf("Gate"), SessionThread::Status_InvalidPassword));

    // ---- Watched in the live view and recorded with the record button.
    VideoSessionDlg* live = journey.OpenInLiveView(yard);
    ASSERT_NE(live, nullptr);
    VideoWidget* tile = live->Tabs()->FindVideo(yard);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 2; }, kWaitMs));
    guitest::WhenShown<RecordModeDlg> mode([](RecordModeDlg* dialog) {
        guitest::WindowDriver choose(dialog);
        if (!choose.ClickText(RecordModeDlg::tr("Local mode")) || !choose.ClickText(RecordModeDlg::tr("Submit")))
            dialog->reject();
    });
    guitest::WindowDriver driver(live);
    ASSERT_TRUE(driver.Click("recording"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Find<QPushButton>("recording")->isChecked(); }, kWaitMs));
    const std::uint64_t painted = tile->PaintedFrames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > painted + 25; }, kWaitMs));
    ASSERT_TRUE(driver.Click("recording"));
    ASSERT_FALSE(driver.Find<QPushButton>("recording")->isChecked());

    // ---- Found in the browser among this computer's recordings, and played.
    FileBrowseDlg* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    auto* cameraList = browser->findChild<QListWidget*>("device_list");
    ASSERT_NE(cameraList, nullptr);
    const QList<QListWidgetItem*> yardRows = cameraList->findItems("Yard", Qt::MatchExactly);
    ASSERT_EQ(yardRows.size(), 1);
    QTest::mouseClick(cameraList->viewport(), Qt::LeftButton, {}, cameraList->visualItemRect(yardRows.first()).center());
    ASSERT_EQ(cameraList->currentItem(), yardRows.first());
    auto* type = browser->findChild<QComboBox*>("video_type");
    ASSERT_NE(journey::OpenPopup(type), nullptr);
    ASSERT_TRUE(journey::ClickPopupRow(type, 1));
    ASSERT_TRUE(guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query")));
    auto* list = browser->findChild<QListView*>("event_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }, kWaitMs))
        << list->model()->rowCount() << " rows";
    const QModelIndex row = list->model()->index(0, 0);
    const QPoint middle = list->visualRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    PlaybackWidget* view = browser->Playback();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !view->IsStopped() && !view->PictureSize().isEmpty() && view->PictureSize() != QSize(480, 270);
    }, kWaitMs)) << "the recording shows no picture";
    ASSERT_TRUE(guitest::WindowDriver(browser).Click("stop_video"));
}

} // namespace
