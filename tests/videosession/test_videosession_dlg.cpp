// The video session window against emulated cameras on loopback: opening, playing, recording,
// listening and talking, snapshots, pan/tilt and presets, picture adjustment, quality and reset,
// a lost and returning camera, drops, closing, and pictures of the window for a person to look at.

#include "AdjustColorComboBox.h"
#include "AdjustColorWidget.h"
#include "DropPayload.h"
#include "GuiTestSupport.h"
#include "LiveViewOpener.h"
#include "Linkvane.h"
#include "rtsp/RtspCamera.h"
#include "MultiVideoWidget.h"
#include "PresetPointComboBox.h"
#include "RecordThread.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoPtzWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "record/FreeSpace.h"
#include "LayoutMenu.h"
#include "record/RecordPaths.h"
#include "records/IoTypes.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<camsim::CameraOptions> PanTiltCameras(int count) {
    std::vector<camsim::CameraOptions> cameras(static_cast<std::size_t>(count));
    for (auto& camera : cameras) {
        camera.panTilt = true;
    }
    return cameras;
}

// Camera 2 (index 1) is also reached over RTSP, with this login.
camsim::RtspServerOptions RtspServed() {
    camsim::RtspServerOptions rtsp;
    rtsp.password = "rtsp-pass";
    return rtsp;
}

class VideoSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            ASSERT_TRUE(Session().AddSession(cameras.Uid(i), cameras.Name(i), cameras.Password(i)));
            ASSERT_TRUE(Session().Reconnect(cameras.Uid(i)));
        }
        for (std::size_t i = 0; i < cameras.Count(); ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsConnected(cameras.Uid(i)); }, 10000));
        }
    }
    void TearDown() override {
        record::SetFreeBytesForTest({});
        delete window.data();
    }

    Linkvane& Session() { return program.Session(); }
    QString Uid(std::size_t i) const { return cameras.Uid(i); }

    void MakeWindow() {
        window = new VideoSessionDlg(&Session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->InitWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
    }

    // Makes the camera's tile the current one (its tab in single view, its tile in a grid).
    void Focus(std::size_t i) {
        const int tab = window->Tabs()->TabUids().indexOf(Uid(i));
        if (window->Tabs()->GetSplitCount() == 1 && tab > 0) {
            window->Tabs()->setCurrentIndex(tab);
        } else {
            window->Tabs()->FindVideo(Uid(i))->setFocus();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->Tabs()->GetCurrentVideo()->GetUID() == Uid(i); }, 5000));
    }

    // Opens the camera and waits until its tile shows pictures and its replies are in.
    VideoWidget* OpenPlaying(std::size_t i) {
        window->OpenVideo(CameraUid(Uid(i)), cameras.Name(i));
        VideoWidget* tile = window->Tabs()->FindVideo(Uid(i));
        EXPECT_NE(tile, nullptr);
        if (!tile) {
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return tile->AcceptedFrames() > 0; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            SMsgAVIoctrlSetVideoQualityReq quality{};
            return Session().CopyCache(Uid(i), Session().GetVideoQuality(Uid(i)), &quality) && quality.resolution != 0;
        }, 5000));
        return tile;
    }

    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(QLatin1String(name)); }

    std::size_t Count(std::size_t camera, uint32_t type) {
        const auto commands = cameras.Camera(camera).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }

    QStringList FilesIn(const QString& folder, const QString& pattern) const {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }

    // The PNG files of the folder that hold a whole picture. A snapshot's file is created empty
    // before the encoder writes it, so its name alone says nothing about its content.
    int WrittenPictures(const QString& folder) const {
        int written = 0;
        for (const QString& name : FilesIn(folder, "*.png")) {
            written += QImage(QDir(folder).filePath(name)).isNull() ? 0 : 1;
        }
        return written;
    }

    guitest::EmulatedCameras cameras{PanTiltCameras(2), 0, RtspServed()};
    guitest::ProgramUnderTest program;
    guitest::MessageBoxResponder boxes{QMessageBox::No};
    QPointer<VideoSessionDlg> window;
};

TEST_F(VideoSession, OpensACameraPlayingAndASecondOpenChangesNothing) {
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(Button("play")->isChecked());
    EXPECT_EQ(Button("play")->toolTip(), "Stop playing");
    EXPECT_EQ(window->findChild<QLabel*>("device_name")->text(), cameras.Name(0));
    const int tabs = window->Tabs()->count();
    const std::size_t starts = Count(0, IoVideoStart);
    window->OpenVideo(CameraUid(Uid(0)), cameras.Name(0));
    EXPECT_EQ(window->Tabs()->count(), tabs);
    EXPECT_EQ(Count(0, IoVideoStart), starts);
    EXPECT_EQ(window->Tabs()->FindVideo(Uid(0)), tile);
    // Opening asked for the video settings.
    for (uint32_t type : {IoSetStreamCtrlReq, IoGetAttributeReq, IoGetModelConfigReq, IoGetVideoQualityReq,
                          IoGetVideoDisplayReq, IoGetStreamCtrlReq}) {
        EXPECT_GE(Count(0, type), 1u) << std::hex << type;
    }
}

TEST_F(VideoSession, AnOpenedCameraIsCurrentAndPlaysWhileAnotherWindowIsActive) {
    MakeWindow();
    VideoWidget* first = OpenPlaying(0);
    ASSERT_NE(first, nullptr);
    Button("four_dev")->click();
    ASSERT_EQ(window->Tabs()->GetCurrentVideo()->GetUID(), Uid(0));
    // The device list keeps the activation while it opens a camera: the window cannot hand the
    // new tile the keyboard focus, so the focus cannot be what makes the tile current.
    QWidget list;
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &list; }, 5000));

    window->OpenVideo(CameraUid(Uid(1)), cameras.Name(1));
    VideoWidget* second = window->Tabs()->FindVideo(Uid(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(window->Tabs()->GetCurrentVideo(), second);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(window->Tabs()->FindVideo(Uid(0))->IsSelected());
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_TRUE(Button("play")->isChecked());
    EXPECT_EQ(window->findChild<QLabel*>("device_name")->text(), cameras.Name(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->AcceptedFrames() > 0; }, 10000)) << "the new camera never played";
    EXPECT_TRUE(window->Tabs()->FindVideo(Uid(0))->IsPlaying());
}

TEST_F(VideoSession, RecordsAnAviThePlayerOpensAndNeverWhileStopped) {
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    Button("play")->click();
    ASSERT_FALSE(Button("play")->isChecked());
    Button("recording")->click();
    EXPECT_FALSE(Button("recording")->isChecked());
    EXPECT_EQ(tile->GetStatusText(), "The video has not been played");

    Button("play")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsPlaying(Uid(0)); }, 5000));
    const QString folder = record::RecordingFolder(record::SaveDirectory(QString()), cameras.Name(0));
    const int before = FilesIn(folder, "*.avi").size();
    Button("recording")->click();
    ASSERT_TRUE(Button("recording")->isChecked());
    EXPECT_EQ(Button("recording")->toolTip(), "Stop recording");
    EXPECT_TRUE(tile->IsLocalRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FilesIn(folder, "*.avi").size() > before; }, 5000));
    const QString path = QDir(folder).filePath(FilesIn(folder, "*.avi").last());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() > 20000; }, 10000));
    Button("recording")->click();
    EXPECT_FALSE(Button("recording")->isChecked());
    EXPECT_FALSE(tile->IsLocalRecording());
    EXPECT_TRUE(Session().StartPlayFile(path)) << path.toStdString();
    Session().StopPlayFile();
}

// An RTSP camera beside the P2P ones in the same window: it plays, records by hand into a file
// the player opens, and shows no control of what only the P2P platform has.
TEST_F(VideoSession, AnRtspCameraRecordsByHandAndHidesWhatOnlyP2PCamerasHave) {
    const QString key = QStringLiteral("rtsp-00000000000000b2");
    const QString name = QStringLiteral("Porch over RTSP");
    rtsp::SourceOptions options;
    options.address.url = QString::fromStdString(cameras.Emulator().rtsp()->url("/camera2"));
    options.address.user = QStringLiteral("admin");
    options.address.password = QStringLiteral("rtsp-pass");
    ASSERT_TRUE(Session().AddRtspSession(key, name, options));
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    EXPECT_TRUE(Button("talking")->isVisible());
    EXPECT_TRUE(Button("device_set")->isVisible());

    window->OpenVideo(CameraUid(key), name);
    VideoWidget* tile = window->Tabs()->FindVideo(key);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->AcceptedFrames() > 0; }, 10000));
    EXPECT_EQ(window->findChild<QLabel*>("device_name")->text(), name);
    EXPECT_FALSE(Button("talking")->isVisible());
    EXPECT_FALSE(Button("device_set")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("preset_point")->isVisible());
    EXPECT_FALSE(window->findChild<QWidget*>("slider_quality")->isVisible());
    EXPECT_TRUE(Button("listenning")->isVisible()) << "the stream has sound";
    guitest::SaveScreenshot(window, QStringLiteral("videosession_rtsp_en"));

    const QString folder = record::RecordingFolder(record::SaveDirectory(QString()), name);
    Button("recording")->click();
    ASSERT_TRUE(Button("recording")->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FilesIn(folder, "*.avi").isEmpty(); }, 10000));
    const QString path = QDir(folder).filePath(FilesIn(folder, "*.avi").last());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() > 20000; }, 10000));
    Button("recording")->click();
    EXPECT_FALSE(Button("recording")->isChecked());
    EXPECT_TRUE(Session().StartPlayFile(path)) << path.toStdString();
    Session().StopPlayFile();

    // Back on the P2P camera, its controls return.
    Focus(0);
    EXPECT_TRUE(Button("device_set")->isVisible());
    EXPECT_TRUE(window->findChild<QWidget*>("preset_point")->isVisible());
    EXPECT_TRUE(Button("talking")->isVisible());

    // The window of a start in German shows the RTSP camera alike.
    delete window.data();
    {
        guitest::LanguageScope german(QStringLiteral("de"));
        ASSERT_TRUE(german.Loaded());
        MakeWindow();
        window->OpenVideo(CameraUid(key), name);
        VideoWidget* again = window->Tabs()->FindVideo(key);
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return again->AcceptedFrames() > 0; }, 10000));
        EXPECT_FALSE(Button("device_set")->isVisible());
        guitest::SaveScreenshot(window, QStringLiteral("videosession_rtsp_de"));
        delete window.data();
    }
    EXPECT_TRUE(Session().DelSession(key));
}

TEST_F(VideoSession, AFillingDiskWarnsAndThenStopsTheRecording) {
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    // The recording's progress replaces the text soon after; look right after the window's handler.
    QStringList texts;
    QObject::connect(Session().GetRecord(Uid(0)), &RecordThread::ChangedRecordStatus, window,
                     [&](QString, int) { texts << tile->GetStatusText(); });
    record::SetFreeBytesForTest([](const QString&) { return qint64(1100) * 1024 * 1024; });
    Button("recording")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
    EXPECT_EQ(texts.last(), "The remaining disk space is insufficient.");
    EXPECT_TRUE(Button("recording")->isChecked()) << "status 1 lets the recording go on";
    Button("recording")->click();
    ASSERT_FALSE(Button("recording")->isChecked());

    record::SetFreeBytesForTest([](const QString&) { return qint64(500) * 1024 * 1024; });
    texts.clear();
    Button("recording")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
    EXPECT_EQ(texts.last(), "The remaining disk space is low, recording stopped.");
    EXPECT_FALSE(Button("recording")->isChecked());
    EXPECT_FALSE(tile->IsLocalRecording());
}

TEST_F(VideoSession, ListenAndTalkExcludeEachOtherAndReachTheCamera) {
    if (QMediaDevices::defaultAudioOutput().isNull() || QMediaDevices::defaultAudioInput().isNull()) {
        GTEST_SKIP() << "no sound devices (no sound server)";
    }
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    Button("listenning")->click();
    EXPECT_TRUE(Button("listenning")->isChecked());
    EXPECT_TRUE(tile->IsListening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoAudioStart) >= 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsListenning(Uid(0)); }, 5000));

    Button("talking")->click();
    EXPECT_TRUE(Button("talking")->isChecked());
    EXPECT_FALSE(Button("listenning")->isChecked());
    EXPECT_FALSE(tile->IsListening());
    EXPECT_TRUE(tile->IsTalking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.Camera(0).counters().talkFrames > 0; }, 10000))
        << "no talk audio reached the camera";

    Button("listenning")->click();
    EXPECT_TRUE(Button("listenning")->isChecked());
    EXPECT_FALSE(Button("talking")->isChecked());
    EXPECT_FALSE(tile->IsTalking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSpeakerStop) >= 1; }, 5000));
}

TEST_F(VideoSession, SnapshotsAreFiledUnderTheSnappedCameraAndNeverReplaced) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    VideoWidget* second = OpenPlaying(1);
    ASSERT_NE(second, nullptr);
    const QString folder = program.Path("temp/photo/" + cameras.Name(0));
    // The second camera's tile is current; a tile's own snap button names the first camera.
    window->OnScreenSnapshot(Uid(0));
    window->OnScreenSnapshot(Uid(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WrittenPictures(folder) == 2; }, 5000))
        << FilesIn(folder, "*").join(",").toStdString();
    EXPECT_EQ(FilesIn(folder, "*").size(), 2);
    EXPECT_FALSE(QDir(program.Path("temp/photo/" + cameras.Name(1))).exists());
    Button("snapshot")->click();
    const QString secondFolder = program.Path("temp/photo/" + cameras.Name(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WrittenPictures(secondFolder) == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->GetStatusText().startsWith("Save to disk: "); }, 5000));
}

TEST_F(VideoSession, PadAndPresetsMoveTheCameraThatWasPressed) {
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    auto* pad = window->findChild<VideoPtzWidget*>("ptz_widget");
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->isEnabled(); }, 5000)) << "pan/tilt never offered";

    const auto start = cameras.Camera(0).ptzPosition();
    QTest::mousePress(pad, Qt::LeftButton, {}, {66, 10});
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.Camera(0).ptzPosition().tilt != start.tilt; }, 5000));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, {66, 10});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoPtzCommand) == 2; }, 5000));

    // Preset 2 stores this position; after a move, going to it comes back here.
    auto* presets = window->findChild<PresetPointComboBox*>("preset_point");
    ASSERT_NE(presets, nullptr);
    // Hovering a preset without a picture shows the default one; the preview keeps what it read,
    // yet a picture saved for the preset replaces it at once.
    const QSize defaultSize = QImage(program.Path("styles/default/images/session_dlg_default_pic.png")).size();
    ASSERT_FALSE(defaultSize.isEmpty());
    window->OnPreviewPresetPoint(2);
    EXPECT_EQ(tile->Thumbnail().size(), defaultSize);
    window->OnUpdatePresetPoint(2, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoPtzCommand) == 3; }, 5000));
    const QString picture = program.Path("temp/PresetPoint/" + Uid(0) + "_2.png");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(picture); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !QSettings(program.Path("conf/video_session.ini"), QSettings::IniFormat)
                    .value(Uid(0) + "/PresetPoint2").toString().isEmpty();
    }, 5000));
    const QSize savedSize = QImage(picture).size();
    ASSERT_NE(savedSize, defaultSize);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->Thumbnail().size() == savedSize; }, 5000));
    window->OnPreviewPresetPoint(-1);
    EXPECT_TRUE(tile->Thumbnail().isNull());
    window->OnPreviewPresetPoint(2);
    EXPECT_EQ(tile->Thumbnail().size(), savedSize);
    const auto stored = cameras.Camera(0).ptzPosition();
    QTest::mousePress(pad, Qt::LeftButton, {}, {120, 66});
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.Camera(0).ptzPosition().pan != stored.pan; }, 5000));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, {120, 66});
    emit presets->activated(2);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto now = cameras.Camera(0).ptzPosition();
        return std::abs(now.pan - stored.pan) < 0.01 && std::abs(now.tilt - stored.tilt) < 0.01;
    }, 5000)) << "going to preset 2 did not return";
    window->OnUpdatePresetPoint(2, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoPtzCommand) == 7; }, 5000));
    EXPECT_TRUE(QSettings(program.Path("conf/video_session.ini"), QSettings::IniFormat)
                    .value(Uid(0) + "/PresetPoint2").toString().isEmpty());
    EXPECT_EQ(tile->Thumbnail().size(), defaultSize) << "a cleared preset shows the default picture again";

    // A move whose camera loses the focus before the release still stops that camera.
    ASSERT_NE(OpenPlaying(1), nullptr);
    Focus(0);
    const std::size_t firstBefore = Count(0, IoPtzCommand);
    const std::size_t secondBefore = Count(1, IoPtzCommand);
    QTest::mousePress(pad, Qt::LeftButton, {}, {10, 66});
    Focus(1);
    QTest::mouseRelease(pad, Qt::LeftButton, {}, {10, 66});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoPtzCommand) == firstBefore + 2; }, 5000));
    EXPECT_EQ(Count(1, IoPtzCommand), secondBefore);
}

TEST_F(VideoSession, CentringForgetsTheTilesPulseSoNoLateStopHaltsTheHead) {
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    auto* pad = window->findChild<VideoPtzWidget*>("ptz_widget");
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->isEnabled(); }, 5000)) << "pan/tilt never offered";
    const auto controlsEndWith = [&](std::vector<std::uint8_t> tail) {
        const auto all = cameras.Camera(0).recentPtzControls();
        return all.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), all.rbegin());
    };
    Button("full_screen")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, 5000));
    // A drag in full screen pans for a second and then sends a stop of its own.
    QTest::mousePress(tile, Qt::LeftButton, {}, {300, 300});
    QTest::mouseRelease(tile, Qt::LeftButton, {}, {300, 200});
    ASSERT_TRUE(tile->IsPtzMoving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsEndWith({PTZ_UP}); }, 5000));

    QTest::mouseClick(pad, Qt::LeftButton, {}, pad->rect().center());
    EXPECT_FALSE(tile->IsPtzMoving()) << "the pulse would stop the centring half way";
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsEndWith({PTZ_UP, PTZ_CENTER}); }, 5000));
    const auto position = cameras.Camera(0).ptzPosition();
    EXPECT_EQ(position.pan, 0.0);
    EXPECT_EQ(position.tilt, 0.0);
    tile->LeaveFullScreen();
}

TEST_F(VideoSession, ASliderReleaseChangesOnlyItsOwnPictureValue) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    auto* adjust = window->findChild<AdjustColorComboBox*>("adjust_color");
    ASSERT_NE(adjust, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return adjust->count() == 5; }, 5000));
    SMsgAVIoctrlGetVideoDisplayResp before{};
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Session().CopyCache(Uid(0), Session().GetVideoDisplay(Uid(0)), &before) && before.brightness != 0;
    }, 5000));
    AdjustColorWidget* brightness = adjust->Row(0);
    ASSERT_NE(brightness, nullptr);
    ASSERT_EQ(brightness->Name(), "Brightness");
    EXPECT_EQ(brightness->Value(), before.brightness);
    const int wanted = before.brightness > 10 ? before.brightness - 7 : before.brightness + 7;
    const std::size_t sets = Count(0, IoSetVideoDisplayReq);
    brightness->SetValue(wanted);
    brightness->OnSliderReleased();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSetVideoDisplayReq) == sets + 1; }, 5000));

    // What the camera keeps now, asked afresh.
    const std::size_t gets = Count(0, IoGetVideoDisplayReq);
    QSignalSpy replies(Session().GetSession(Uid(0)), &SessionThread::UpdateVideoDisplay);
    ASSERT_TRUE(Session().PostIOCtrl(Uid(0), IoGetVideoDisplayReq, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() > 0 && Count(0, IoGetVideoDisplayReq) > gets; }, 5000));
    SMsgAVIoctrlGetVideoDisplayResp after{};
    ASSERT_TRUE(Session().CopyCache(Uid(0), Session().GetVideoDisplay(Uid(0)), &after));
    EXPECT_EQ(after.brightness, wanted);
    SMsgAVIoctrlGetVideoDisplayResp expected = before;
    expected.brightness = static_cast<int16_t>(wanted);
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << "another value changed too";
}

TEST_F(VideoSession, NoAdjustmentGoesOutBeforeTheCamerasValuesArrived) {
    MakeWindow();
    // A camera opened while its replies cannot come: the display record is still zeros.
    cameras.Camera(0).misbehaviour().silent = true;
    window->OpenVideo(CameraUid(Uid(0)), cameras.Name(0));
    const std::size_t sets = Count(0, IoSetVideoDisplayReq);
    window->OnUpdateColors("Brightness", 50);
    cameras.Camera(0).misbehaviour().silent = false;
    // A quality release goes out after it; the adjustment would have arrived first.
    window->OnReleasedQuality();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSetStreamCtrlReq) >= 2; }, 5000));
    EXPECT_EQ(Count(0, IoSetVideoDisplayReq), sets);
}

TEST_F(VideoSession, QualityAndResetReachTheCamera) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    auto* quality = window->findChild<QSlider*>("slider_quality");
    ASSERT_NE(quality, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quality->value() == 12; }, 5000));
    quality->setValue(14);
    const std::size_t sets = Count(0, IoSetStreamCtrlReq);
    emit quality->sliderReleased();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoSetStreamCtrlReq) == sets + 1; }, 5000));
    SMsgAVIoctrlSetStreamCtrlReq cached{};
    ASSERT_TRUE(Session().CopyCache(Uid(0), Session().GetStreamCtrl(Uid(0)), &cached));
    EXPECT_EQ(cached.value, 14);

    const std::size_t gets = Count(0, IoGetVideoDisplayReq);
    Button("device_reset")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoResetVideoReq) == 1 && Count(0, IoGetVideoDisplayReq) == gets + 1; }, 5000));
}

TEST_F(VideoSession, ALostCameraComesBackPlayingRecordingAndListening) {
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        GTEST_SKIP() << "no sound output device (no sound server): listening cannot run";
    }
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    const QString folder = record::RecordingFolder(record::SaveDirectory(QString()), cameras.Name(0));
    Button("recording")->click();
    ASSERT_TRUE(Button("recording")->isChecked());
    Button("listenning")->click();
    ASSERT_TRUE(tile->IsListening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FilesIn(folder, "*.avi").size() == 1; }, 5000));
    const std::size_t audioStarts = Count(0, IoAudioStart);
    const std::size_t videoStarts = Count(0, IoVideoStart);

    // The window's handler runs first; this one sees what it left.
    QStringList textsAtLoss;
    QObject::connect(Session().GetSession(Uid(0)), &SessionThread::StatusChanged, window,
                     [&](QString, int status) {
                         if (status == SessionThread::Status_Offline) {
                             textsAtLoss << tile->GetStatusText();
                         }
                     });
    cameras.Camera(0).dropSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textsAtLoss.isEmpty(); }, 10000));
    EXPECT_EQ(textsAtLoss.first(), "Disconnection");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(0, IoVideoStart) > videoStarts; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->IsPlaying() && Button("play")->isChecked(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FilesIn(folder, "*.avi").size() == 2; }, 10000)) << "no new recording";
    EXPECT_TRUE(tile->IsLocalRecording());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(0, IoAudioStart) > audioStarts; }, 5000));
    EXPECT_TRUE(tile->IsListening());
    Button("recording")->click();
}

TEST_F(VideoSession, ALostSessionDarkensThePlayButtonAtOnce) {
    MakeWindow();
    VideoWidget* tile = OpenPlaying(0);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(Button("play")->isChecked());
    // The session's news of the loss, before the frame thread's news that its video ended.
    emit Session().GetSession(Uid(0))->StatusChanged(Uid(0), SessionThread::Status_Offline);
    EXPECT_FALSE(tile->IsPlaying());
    EXPECT_FALSE(Button("play")->isChecked()) << "a click on the lit button would stop, not reconnect";
    EXPECT_EQ(tile->GetStatusText(), "Disconnection");
}

TEST_F(VideoSession, AGoneCameraRaisesOneReconnectQuestionAtATime) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    cameras.Camera(0).goAway();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Session().IsConnected(Uid(0)); }, 10000));
    Button("play")->click();
    boxes.Clear();
    // Two failures in a row: the second must not open a box inside the first one's loop.
    window->OnPlayVideo(true);
    window->OnPlayVideo(true);
    ASSERT_TRUE(boxes.WaitForCount(1));
    QTimer::singleShot(0, [] { QMessageBox::information(nullptr, "Information", "sentinel"); });
    ASSERT_TRUE(boxes.WaitForCount(2));
    EXPECT_EQ(boxes.Texts(), (QStringList{"The device is not connected, do you want to connect it?", "sentinel"}));
    EXPECT_FALSE(Button("play")->isChecked());
    cameras.Camera(0).comeBack();
}

TEST_F(VideoSession, DropsFromTheListOpenReplaceOrAreRefused) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    Button("four_dev")->click();
    auto* grid = qobject_cast<MultiVideoWidget*>(window->Tabs()->widget(0));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Tiles().size(), 4);
    const auto drop = [&](const QString& uid, VideoWidget* onto) {
        QMimeData data;
        data.setData(liveview::kDeviceListMime, liveview::MakeDropPayload(CameraUid(uid), uid == Uid(1) ? cameras.Name(1) : "x"));
        const QPointF at = QPointF(onto->mapTo(window.data(), onto->rect().center()));
        // Straight to the window: the application routes drops only to a running drag's target.
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(window.data())->event(&event);
        QCoreApplication::processEvents();
    };
    VideoWidget* occupied = window->Tabs()->FindVideo(Uid(0));
    VideoWidget* empty = grid->Tiles().at(3);
    ASSERT_TRUE(empty->GetUID().isEmpty());

    drop("NOTACAMERAOFTHELIST1", empty);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(empty->GetUID().isEmpty());

    drop(Uid(0), empty);
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_EQ(boxes.LastText(), "The device is already open, cannot connect again.");

    boxes.QueueAnswer(QMessageBox::No);
    drop(Uid(1), occupied);
    ASSERT_TRUE(boxes.WaitForCount(2));
    EXPECT_EQ(boxes.LastText(), "The device already exists, are you sure you want to add it again ?");
    EXPECT_EQ(window->Tabs()->FindVideo(Uid(1)), nullptr);

    boxes.QueueAnswer(QMessageBox::Yes);
    drop(Uid(1), occupied);
    ASSERT_TRUE(boxes.WaitForCount(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Tabs()->FindVideo(Uid(1)) != nullptr; }, 5000));
    EXPECT_EQ(window->Tabs()->FindVideo(Uid(0)), nullptr);

    window->CloseVideo(Uid(1));
    drop(Uid(1), grid->Tiles().at(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Tabs()->FindVideo(Uid(1)) != nullptr; }, 5000));
    EXPECT_EQ(boxes.Count(), 3) << "a drop onto a free tile asks nothing";
}

TEST_F(VideoSession, ADropLandsOnTheTileUnderThePointer) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    const struct {
        const char* split;
        int tile;
    } cases[] = {{"four_dev", 3}, {"four_dev", 2}, {"nine_dev", 7}, {"nine_dev", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.split) + " tile " + std::to_string(c.tile));
        window->CloseVideo(Uid(1));
        Button(c.split)->click();
        auto* grid = qobject_cast<MultiVideoWidget*>(window->Tabs()->widget(0));
        ASSERT_NE(grid, nullptr);
        VideoWidget* target = grid->Tiles().at(c.tile);
        ASSERT_TRUE(target->GetUID().isEmpty());
        QMimeData data;
        data.setData(liveview::kDeviceListMime, liveview::MakeDropPayload(CameraUid(Uid(1)), cameras.Name(1)));
        QDropEvent event(QPointF(target->mapTo(window.data(), target->rect().center())), Qt::CopyAction, &data,
                         Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(window.data())->event(&event);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Tabs()->FindVideo(Uid(1)) != nullptr; }, 5000));
        EXPECT_EQ(window->Tabs()->FindVideo(Uid(1)), target);
        EXPECT_EQ(window->Tabs()->GetCurrentVideo(), target);
        EXPECT_TRUE(target->IsPlaying());
        EXPECT_EQ(grid->Tiles().at(0)->GetUID(), Uid(0)) << "the camera already shown stays where it is";
    }
    EXPECT_EQ(boxes.Count(), 0) << "a drop onto a free tile asks nothing";
}

TEST_F(VideoSession, EscapeAndCloseBothAskAndNoKeepsTheWindow) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    QTest::keyClick(window.data(), Qt::Key_Escape);
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_EQ(boxes.LastText(), "Are you sure you want to close the video window?");
    QCoreApplication::processEvents();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    window->close();
    ASSERT_TRUE(boxes.WaitForCount(2));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Session().IsPlaying(Uid(0)));

    boxes.QueueAnswer(QMessageBox::Yes);
    QTest::keyClick(window.data(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_FALSE(Session().IsPlaying(Uid(0))) << "closing the window stops its cameras";
    EXPECT_TRUE(Session().IsConnected(Uid(0))) << "the session stays for the device list";
}

// A tab's close button, clicked where a person clicks it.
void ClickCloseButtonOf(TabVideoWidget* tabs, int index) {
    QWidget* button = tabs->tabBar()->tabButton(index, QTabBar::RightSide);
    if (!button) {
        button = tabs->tabBar()->tabButton(index, QTabBar::LeftSide);
    }
    ASSERT_NE(button, nullptr) << "tab " << index << " has no close button";
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST_F(VideoSession, ClosingATabEndsOnlyItsOwnCameraInSingleAndFourView) {
    MakeWindow();
    // An earlier four-view leaves its grid on the split page: single view must not show it.
    Button("four_dev")->click();
    Button("single_dev")->click();
    ASSERT_NE(OpenPlaying(0), nullptr);
    ASSERT_NE(OpenPlaying(1), nullptr);
    TabVideoWidget* tabs = window->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    for (const bool four : {false, true}) {
        SCOPED_TRACE(four ? "four-view" : "single view");
        if (four) {
            ASSERT_NE(OpenPlaying(0), nullptr);
            Button("four_dev")->click();
            ASSERT_EQ(tabs->count(), 3);
        }
        ClickCloseButtonOf(tabs, tabs->TabUids().indexOf(Uid(0)));
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs->TabUids(), QStringList({QString(), Uid(1)}));
        EXPECT_FALSE(Session().IsPlaying(Uid(0)));
        EXPECT_TRUE(Session().IsPlaying(Uid(1))) << "the other camera was closed too";
        VideoWidget* other = tabs->FindVideo(Uid(1));
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->IsPlaying());
        const auto painted = other->PaintedFrames();
        EXPECT_TRUE(QTest::qWaitFor([&] { return other->PaintedFrames() > painted + 2; }, 5000));
        EXPECT_EQ(Button(four ? "four_dev" : "single_dev")->isChecked(), true);
        if (!four) {
            EXPECT_EQ(tabs->GetCurrentVideo(), other);
            EXPECT_TRUE(Button("play")->isChecked());
            EXPECT_EQ(tabs->currentIndex(), 1) << "single view shows the camera's own tab";
            EXPECT_EQ(qobject_cast<MultiVideoWidget*>(tabs->currentWidget())->Tiles().size(), 1);
            guitest::SaveScreenshot(window, QStringLiteral("video_session_dlg_tab_closed_en"));
        }
    }
    // The last camera goes from the list: single view then shows one empty tile, not a grid.
    Button("single_dev")->click();
    window->CloseVideo(Uid(1));
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->SplitPage()->Tiles().size(), 1);
    EXPECT_TRUE(Button("single_dev")->isChecked());
    EXPECT_FALSE(Session().IsPlaying(Uid(1)));
}

TEST_F(VideoSession, TheListOpensIntoOneWindowAndANewOneAfterItClosed) {
    liveview::OpenCameraInLiveView(CameraUid(Uid(0)));
    VideoSessionDlg* first = liveview::VideoSession();
    ASSERT_NE(first, nullptr);
    window = first;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsPlaying(Uid(0)); }, 5000));
    liveview::OpenCameraInLiveView(CameraUid(Uid(1)));
    EXPECT_EQ(liveview::VideoSession(), first);
    EXPECT_NE(first->Tabs()->FindVideo(Uid(1)), nullptr);
    liveview::CloseCameraInLiveView(CameraUid(Uid(1)));
    EXPECT_EQ(first->Tabs()->FindVideo(Uid(1)), nullptr);

    boxes.QueueAnswer(QMessageBox::Yes);
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_EQ(liveview::VideoSession(), nullptr);
    liveview::OpenCameraInLiveView(CameraUid(Uid(0)));
    window = liveview::VideoSession();
    ASSERT_TRUE(window);
    EXPECT_NE(window->Tabs()->FindVideo(Uid(0)), nullptr);
}

TEST_F(VideoSession, ARestoredLayoutPutsEachCameraInItsTileOrTab) {
    MakeWindow();
    ASSERT_NE(OpenPlaying(0), nullptr);
    const liveview::SavedLayout layouts[] = {
        {"tabs in their order", 1, {}, {Uid(1), Uid(0)}},
        {"second tile, the other camera on its tab only", 4, {"", Uid(1), "", ""}, {Uid(0), Uid(1)}},
        {"last tile of nine", 9, {"", "", "", "", "", "", "", "", Uid(0)}, {Uid(0)}},
    };
    for (const liveview::SavedLayout& layout : layouts) {
        SCOPED_TRACE(layout.name.toStdString());
        window->RestoreLayout(layout);
        const liveview::SavedLayout shown = window->CurrentLayout();
        EXPECT_EQ(shown.splitCount, layout.splitCount);
        EXPECT_EQ(shown.tiles.join(',').toStdString(), layout.tiles.join(',').toStdString());
        EXPECT_EQ(shown.tabs.join(',').toStdString(), layout.tabs.join(',').toStdString());
        for (const QString& uid : layout.tabs) {
            EXPECT_NE(window->Tabs()->FindVideo(uid), nullptr);
        }
    }
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(" | ").toStdString();
    // The picture comes back after the camera was closed and opened again.
    VideoWidget* tile = window->Tabs()->FindVideo(Uid(0));
    ASSERT_NE(tile, nullptr);
    const auto painted = tile->PaintedFrames();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > painted + 2; }, 10000));
}

TEST_F(VideoSession, PicturesOfTheWindowWithLiveCameras) {
    for (const char* language : {"en", "de", "fr", "ru", "zh"}) {
        std::unique_ptr<guitest::LanguageScope> scope;
        if (QString(language) != "en") {
            scope = std::make_unique<guitest::LanguageScope>(language);
            ASSERT_TRUE(scope->Loaded());
        }
        MakeWindow();
        ASSERT_NE(OpenPlaying(0), nullptr);
        ASSERT_NE(OpenPlaying(1), nullptr);
        Button("four_dev")->click();
        auto* grid = qobject_cast<MultiVideoWidget*>(window->Tabs()->widget(0));
        ASSERT_NE(grid, nullptr);
        for (VideoWidget* tile : grid->Tiles()) {
            if (!tile->GetUID().isEmpty()) {
                const auto painted = tile->PaintedFrames();
                ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > painted + 2; }, 5000));
            }
        }
        for (const char* name : {"device_reset", "device_set", "layouts"}) {
            EXPECT_GE(Button(name)->width(), Button(name)->sizeHint().width()) << name << " cuts its text";
        }
        // The split page's tab keeps an empty text but shows what it is.
        EXPECT_TRUE(window->Tabs()->tabText(0).isEmpty());
        EXPECT_FALSE(window->Tabs()->tabIcon(0).pixmap(16, 16).isNull());
        EXPECT_EQ(window->Tabs()->tabToolTip(0), TabVideoWidget::tr("Split view"));
        EXPECT_FALSE(guitest::SaveScreenshot(window, QString("video_session_dlg_%1").arg(language)).isEmpty());
        QMenu* layouts = window->Layouts()->Menu();
        emit layouts->aboutToShow();
        layouts->adjustSize();
        EXPECT_FALSE(guitest::SaveScreenshot(layouts, QString("video_session_layout_menu_%1").arg(language)).isEmpty());
        delete window.data();
    }
}

} // namespace
