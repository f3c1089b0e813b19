// One person's first minutes with the program, through its own start-up and wiring: the login
// dialog against the account server, the device list with the account's emulated cameras, a
// double-click that opens one of them in the live view, and there a pan, a snapshot, a
// recording and listening. Each step is checked where its effect lands: the camera's head and
// command log, the picture file, the AVI file, the sound arriving.

#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceWidget.h"
#include "GuiTestSupport.h"
#include "Linkvane.h"
#include "ListenThread.h"
#include "LiveViewOpener.h"
#include "LoginDlg.h"
#include "RecordModeDlg.h"
#include "TabVideoWidget.h"
#include "VideoPtzWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "WireOpeners.h"
#include "SessionThread.h"
#include "record/RecordPaths.h"
#include "records/IoTypes.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr int kWaitMs = 10000;
const QString kUser = QStringLiteral("journey@example.com");
const QString kPassword = QStringLiteral("secret-9");

std::vector<camsim::CameraOptions> PanTiltCameras() {
    std::vector<camsim::CameraOptions> cameras(2);
    cameras[0].name = "Front door";
    cameras[1].name = "Garden";
    for (auto& camera : cameras) {
        camera.panTilt = true;
    }
    return cameras;
}

bool EndsWith(const std::vector<std::uint8_t>& all, std::initializer_list<std::uint8_t> tail) {
    return all.size() >= tail.size() && std::equal(tail.begin(), tail.end(), all.end() - std::ptrdiff_t(tail.size()));
}

class Journey : public testing::Test {
protected:
    Journey() {
        // The program reads where its account server is when the start-up manager is made.
        server.PointProgramAtIt();
        program = std::make_unique<guitest::ProgramUnderTest>();
    }
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
        ASSERT_TRUE(program->Started());
        ASSERT_TRUE(server.AddUser(kUser, kPassword));
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            ASSERT_TRUE(server.AddCamera(kUser, cameras.Uid(i), cameras.Name(i), cameras.Password(i)));
        }
        WireOpeners();
    }
    void TearDown() override {
        // The live view has no parent; it goes before the program's session library does.
        delete liveview::VideoSession();
    }

    Linkvane& Session() { return program->Session(); }

    std::size_t Count(std::size_t camera, uint32_t type) {
        const auto commands = cameras.Camera(camera).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }

    guitest::EmulatedCameras cameras{PanTiltCameras()};
    guitest::AccountServer server;
    // Sound frames the client received, counted on the listening thread; outlives the program,
    // which stops that thread.
    std::atomic<int> heard{0};
    std::unique_ptr<guitest::ProgramUnderTest> program;
    guitest::MessageBoxResponder boxes{QMessageBox::Yes};
};

TEST_F(Journey, LogInOpenACameraFromTheListAndPanSnapRecordListen) {
    // ---- Log in, as start-up shows the dialog.
    guitest::WhenShown<LoginDlg> login([&](LoginDlg* dialog) {
        guitest::WindowDriver driver(dialog);
        driver.Type("user_name", kUser);
        driver.Type("password", kPassword);
        driver.Click("login_btn");
        // A refused login keeps the dialog open and start-up waiting: end it instead of hanging.
        QTimer::singleShot(3 * kWaitMs, dialog, [dialog] {
            if (dialog->isVisible()) {
                dialog->OnClickedCancel();
            }
        });
    });
    ASSERT_TRUE(program->Init().StartWindows()) << boxes.Texts().join(" | ").toStdString();
    ASSERT_TRUE(login.Acted());
    EXPECT_EQ(program->Init().GetUserName(), kUser);

    // ---- The main window lists the account's cameras, and they connect.
    auto* list = qobject_cast<DeviceListDlg*>(program->Init().GetMainWindow());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const QString uid = cameras.Uid(0);
    const QString name = cameras.Name(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowOf(CameraUid(uid)) >= 0 && list->RowOf(CameraUid(cameras.Uid(1))) >= 0; }, kWaitMs));
    EXPECT_EQ(list->ItemOf(CameraUid(uid))->GetName(), name);
    // The row says "Online" before it first hears of the session too: the session says whether
    // the camera is reached, the row says so once the news arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Session().IsConnected(uid) &&
               list->ItemOf(CameraUid(uid))->StatusText() == DeviceWidget::StatusLabel(SessionThread::Status_Online);
    }, kWaitMs)) << list->ItemOf(CameraUid(uid))->StatusText().toStdString();

    // ---- A double-click on the row opens the camera in the live view, playing.
    guitest::WhenShown<VideoSessionDlg> shown;
    ASSERT_TRUE(guitest::WindowDriver::DoubleClickRow(list->ListView(), list->RowOf(CameraUid(uid))));
    ASSERT_TRUE(shown.Wait());
    VideoSessionDlg* live = shown.Window();
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live, liveview::VideoSession()) << "the window the openers made, not another";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(live));
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(live->Tabs()->GetCurrentVideo(), tile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs)) << "no picture painted";
    guitest::WindowDriver driver(live);
    EXPECT_TRUE(driver.Find<QPushButton>("play")->isChecked());
    EXPECT_EQ(driver.Find<QLabel>("device_name")->text(), name);
    // A second double-click shows the same camera; nothing new starts.
    const std::size_t videoStarts = Count(0, IoVideoStart);
    ASSERT_TRUE(guitest::WindowDriver::DoubleClickRow(list->ListView(), list->RowOf(CameraUid(uid))));
    EXPECT_EQ(live->Tabs()->FindVideo(uid), tile);
    EXPECT_EQ(Count(0, IoVideoStart), videoStarts);

    // ---- Pan: the pad's right arrow moves the head while held and stops it on release.
    auto* pad = driver.Find<VideoPtzWidget>("ptz_widget");
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->isEnabled(); }, kWaitMs)) << "pan/tilt never offered";
    const double panBefore = cameras.Camera(0).ptzPosition().pan;
    const QPoint right(pad->width() - 10, pad->height() / 2);
    QTest::mousePress(pad, Qt::LeftButton, {}, right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.Camera(0).ptzPosition().pan > panBefore; }, kWaitMs));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return EndsWith(cameras.Camera(0).recentPtzControls(), {PTZ_RIGHT, PTZ_STOP}); },
                                kWaitMs));

    // ---- Snapshot: a PNG of the camera's picture below the save folder, named in the tile.
    const QString photos = program->Path("temp/photo/" + name);
    ASSERT_TRUE(driver.Click("snapshot"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->GetStatusText().startsWith("Save to disk: "); }, kWaitMs))
        << tile->GetStatusText().toStdString();
    const QString snapshot = tile->GetStatusText().mid(QStringLiteral("Save to disk: ").size());
    EXPECT_EQ(QFileInfo(snapshot).canonicalPath(), QFileInfo(photos).canonicalFilePath());
    const QImage picture(snapshot);
    ASSERT_FALSE(picture.isNull()) << snapshot.toStdString();
    EXPECT_EQ(picture.size(), tile->Picture().size());

    // ---- Record: the camera has a card, so the program asks where; on this computer, an AVI
    // file grows while the button is down, and the file player opens it.
    guitest::WhenShown<RecordModeDlg> recordMode([](RecordModeDlg* dialog) {
        guitest::WindowDriver mode(dialog);
        if (!mode.ClickText(RecordModeDlg::tr("Local mode")) || !mode.ClickText(RecordModeDlg::tr("Submit"))) {
            dialog->reject();
        }
    });
    const QString videos = record::RecordingFolder(record::SaveDirectory(kUser), name);
    ASSERT_TRUE(driver.Click("recording"));
    ASSERT_TRUE(recordMode.Acted());
    EXPECT_TRUE(driver.Find<QPushButton>("recording")->isChecked());
    QString recording;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QFileInfoList files = QDir(videos).entryInfoList({"*.avi"}, QDir::Files);
        recording = files.isEmpty() ? QString() : files.first().filePath();
        return !files.isEmpty() && files.first().size() > 20000;
    }, kWaitMs)) << "no growing AVI in " << videos.toStdString();
    ASSERT_TRUE(driver.Click("recording"));
    EXPECT_FALSE(driver.Find<QPushButton>("recording")->isChecked());
    EXPECT_TRUE(Session().StartPlayFile(recording)) << recording.toStdString();
    Session().StopPlayFile();

    // ---- Listen: the camera is asked for its sound, and the sound arrives.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        GTEST_SKIP() << "no sound output (no sound server): listening left out";
    }
    ListenThread* listen = Session().GetListen(uid);
    ASSERT_NE(listen, nullptr);
    QObject::connect(listen, &ListenThread::RecvAudioData, listen,
                     [this](const void*, const char*, int) { ++heard; }, Qt::DirectConnection);
    const std::size_t audioStarts = Count(0, IoAudioStart);
    ASSERT_TRUE(driver.Click("listenning"));
    EXPECT_TRUE(driver.Find<QPushButton>("listenning")->isChecked());
    EXPECT_TRUE(tile->IsListening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoAudioStart) > audioStarts; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.load() > 10; }, kWaitMs)) << "no sound arrived";
    EXPECT_TRUE(Session().IsListenning(uid));
    EXPECT_TRUE(guitest::SaveScreenshot(live, "journey_video_session_en").size() > 0);

    // ---- Closing the live view, confirmed, stops its camera and leaves the list and session.
    boxes.Clear();
    live->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveview::VideoSession() == nullptr; }, kWaitMs));
    EXPECT_EQ(boxes.Texts(), QStringList{"Are you sure you want to close the video window?"});
    EXPECT_FALSE(Session().IsPlaying(uid));
    EXPECT_FALSE(Session().IsListenning(uid));
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(Session().IsConnected(uid));
}

} // namespace
