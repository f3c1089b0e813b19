// The tab container with live emulated cameras on loopback: grids of 1, 4 and 9 with pictures
// arriving, split changes that keep each camera's state, closing a tab, full screen, pan/tilt
// pulses at the camera, and cameras nobody looks at decoded but not converted.

#include "FrameThread.h"
#include "GuiTestSupport.h"
#include "Linkvane.h"
#include "rtsp/RtspCamera.h"
#include "MultiVideoWidget.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kCameras = 9;
constexpr int kWaitMs = 15000;

class LiveView : public testing::Test {
protected:
    static void SetUpTestSuite() {
        qRegisterMetaType<VideoWidget*>(); // the container's signals name the tile's class only
        std::vector<camsim::CameraOptions> options(kCameras);
        options[0].panTilt = true;
        camsim::RtspServerOptions rtsp; // camera 8 is watched over RTSP too, beside its P2P self
        rtsp.password = "rtsp-pass";
        cameras = std::make_unique<guitest::EmulatedCameras>(options, 0, rtsp);
        program = std::make_unique<guitest::ProgramUnderTest>();
        Linkvane& session = program->Session();
        for (int i = 0; i < kCameras; ++i) {
            session.AddSession(cameras->Uid(i), cameras->Name(i), cameras->Password(i));
            session.Reconnect(cameras->Uid(i));
        }
    }
    static void TearDownTestSuite() {
        program.reset();
        cameras.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(cameras->Ok()) << cameras->Error().toStdString();
        ASSERT_TRUE(program->Started());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (int i = 0; i < kCameras; ++i) {
                if (!Session().IsConnected(Uid(i))) {
                    return false;
                }
            }
            return true;
        }, kWaitMs));
        host = std::make_unique<QWidget>();
        host->resize(960, 600);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        tabs = new TabVideoWidget(host.get(), &Session());
        layout->addWidget(tabs);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    void TearDown() override {
        host.reset();
        for (int i = 0; i < kCameras; ++i) {
            Session().StopRecvFrame(Uid(i));
        }
    }

    static Linkvane& Session() { return program->Session(); }
    static QString Uid(int i) { return cameras->Uid(std::size_t(i)); }

    // What the video session window does for its play button.
    VideoWidget* OpenAndPlay(int i) {
        VideoWidget* tile = tabs->OpenVideo(CameraUid(Uid(i)), cameras->Name(std::size_t(i)));
        EXPECT_NE(tile, nullptr);
        EXPECT_TRUE(Session().StartRecvFrame(Uid(i)));
        tile->SetPlaying(true);
        return tile;
    }

    static bool PicturesArrive(const QList<VideoWidget*>& tiles) {
        std::vector<std::uint64_t> start;
        for (VideoWidget* tile : tiles) {
            start.push_back(tile->PaintedFrames());
        }
        return QTest::qWaitFor([&] {
            for (int i = 0; i < tiles.size(); ++i) {
                if (tiles[i]->PaintedFrames() < start[size_t(i)] + 3) {
                    return false;
                }
            }
            return true;
        }, kWaitMs);
    }

    int TabIndexOf(int camera) const {
        for (int index = 1; index < tabs->count(); ++index) {
            if (tabs->tabBar()->tabData(index).toString() == Uid(camera)) {
                return index;
            }
        }
        return -1;
    }

    void ShowGrids(const QString& language) {
        tabs->SetHealthOverlay(true);
        VideoWidget* first = OpenAndPlay(0);
        ASSERT_TRUE(PicturesArrive({first}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->HealthText().size() >= 3; }, 3000));
        guitest::SaveScreenshot(host.get(), "liveview_grid1_" + language);

        tabs->SetSplitCount(4);
        for (int i = 1; i < 4; ++i) {
            OpenAndPlay(i);
        }
        ASSERT_EQ(tabs->SplitPage()->Tiles().size(), 4);
        ASSERT_TRUE(PicturesArrive(tabs->SplitPage()->Tiles()));
        tabs->SplitPage()->OnFocusIn(tabs->SplitPage()->Tiles().at(1));
        guitest::SaveScreenshot(host.get(), "liveview_grid4_" + language);

        tabs->SetSplitCount(9);
        for (int i = 4; i < kCameras; ++i) {
            OpenAndPlay(i);
        }
        const QList<VideoWidget*> nine = tabs->SplitPage()->Tiles();
        ASSERT_EQ(nine.size(), 9);
        for (int i = 0; i < kCameras; ++i) {
            EXPECT_NE(tabs->SplitPage()->FindVideo(Uid(i)), nullptr) << i;
        }
        ASSERT_TRUE(PicturesArrive(nine));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nine.last()->HealthText().size() >= 3; }, 3000));
        guitest::SaveScreenshot(host.get(), "liveview_grid9_" + language);
    }

    static std::unique_ptr<guitest::EmulatedCameras> cameras;
    static std::unique_ptr<guitest::ProgramUnderTest> program;
    std::unique_ptr<QWidget> host;
    TabVideoWidget* tabs = nullptr;
};

std::unique_ptr<guitest::EmulatedCameras> LiveView::cameras;
std::unique_ptr<guitest::ProgramUnderTest> LiveView::program;

// An RTSP camera plays in a grid beside P2P cameras, through the same tiles.
TEST_F(LiveView, AnRtspCameraPlaysInAGridBesideP2PCameras) {
    const QString key = QStringLiteral("rtsp-00000000000000a8");
    rtsp::SourceOptions options;
    options.address.url = QString::fromStdString(cameras->Emulator().rtsp()->url("/camera9"));
    options.address.user = QStringLiteral("admin");
    options.address.password = QStringLiteral("rtsp-pass");
    ASSERT_TRUE(Session().AddRtspSession(key, QStringLiteral("Yard over RTSP"), options));
    tabs->SetSplitCount(4);
    VideoWidget* p2p = OpenAndPlay(0);
    VideoWidget* overRtsp = tabs->OpenVideo(CameraUid(key), QStringLiteral("Yard over RTSP"));
    ASSERT_NE(overRtsp, nullptr);
    ASSERT_TRUE(Session().StartRecvFrame(key));
    overRtsp->SetPlaying(true);
    EXPECT_TRUE(PicturesArrive({p2p, overRtsp}));
    guitest::SaveScreenshot(host.get(), QStringLiteral("liveview_rtsp_beside_p2p_en"));
    host.reset(); // the tiles go before the camera
    EXPECT_TRUE(Session().DelSession(key));
}

// Two alarms raised at once reach a tile as two reports, each shown with its own text: the tile
// takes the report by value, not from the camera's cache, which the second report rewrites.
TEST_F(LiveView, BackToBackAlarmsShowEachTheirOwnText) {
    VideoWidget* tile = tabs->OpenVideo(CameraUid(Uid(2)), cameras->Name(2));
    ASSERT_NE(tile, nullptr);
    SessionThread* session = Session().GetSession(Uid(2));
    ASSERT_NE(session, nullptr);
    // Connected after the tile: runs right after the tile's slot for the same report.
    QStringList shown;
    std::atomic<int> arrived{0};
    QObject probe;
    QObject::connect(session, &SessionThread::EventReportReceived, &probe,
                     [&](QString, SMsgAVIoctrlEvent) { shown << tile->GetStatusText(); });
    QObject::connect(
        session, &SessionThread::EventReportReceived, &probe, [&](QString, SMsgAVIoctrlEvent) { ++arrived; },
        Qt::DirectConnection);
    cameras->Camera(2).raiseEvent(1);
    cameras->Camera(2).raiseEvent(18);
    // Both reports are in before this thread handles either, as on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived.load() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(arrived.load(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, kWaitMs));
    const QStringList expected{VideoWidget::tr("Trigger motion alarm."), VideoWidget::tr("Trigger audio alarm.")};
    EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), expected.join(QStringLiteral(" | ")).toStdString());
}

TEST_F(LiveView, OneFourAndNineCamerasLiveInEnglish) {
    ShowGrids(QStringLiteral("en"));
}

TEST_F(LiveView, OneFourAndNineCamerasLiveInGerman) {
    guitest::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.Loaded());
    host.reset();
    host = std::make_unique<QWidget>();
    host->resize(960, 600);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    tabs = new TabVideoWidget(host.get(), &Session());
    layout->addWidget(tabs);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ShowGrids(QStringLiteral("de"));
}

TEST_F(LiveView, SplitChangesKeepEachCamerasStateAndAFifthCameraTakesTheLastTile) {
    tabs->SetSplitCount(4);
    for (int i = 0; i < 4; ++i) {
        OpenAndPlay(i);
    }
    tabs->FindVideo(Uid(2))->SetLocalRecording(true);
    ASSERT_TRUE(PicturesArrive(tabs->SplitPage()->Tiles()));

    // A fifth camera takes the last tile; the camera it showed goes on playing on its own tab.
    VideoWidget* fifth = OpenAndPlay(4);
    EXPECT_EQ(fifth, tabs->SplitPage()->Tiles().last());
    EXPECT_EQ(tabs->SplitPage()->FindVideo(Uid(3)), nullptr);
    EXPECT_TRUE(Session().IsPlaying(Uid(3)));
    ASSERT_TRUE(PicturesArrive({fifth}));

    // Choosing the pushed-out camera's tab stays there and shows it; another jumps to its tile.
    tabs->setCurrentIndex(TabIndexOf(3));
    EXPECT_EQ(tabs->currentIndex(), TabIndexOf(3));
    VideoWidget* own = tabs->PageAt(TabIndexOf(3))->GetCurrentVideo();
    EXPECT_TRUE(own->IsPlaying());
    ASSERT_TRUE(PicturesArrive({own}));
    QSignalSpy current(tabs, &TabVideoWidget::CurrentChanged);
    tabs->setCurrentIndex(TabIndexOf(1));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->GetCurrentVideo(), tabs->SplitPage()->FindVideo(Uid(1)));
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).value<VideoWidget*>(), tabs->SplitPage()->FindVideo(Uid(1)));

    // Back to single view: every tab tile takes over its grid tile's flags and picture.
    const QImage gridPicture = tabs->SplitPage()->FindVideo(Uid(2))->Picture();
    tabs->SetSplitCount(1);
    EXPECT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->currentIndex(), TabIndexOf(1));
    VideoWidget* recording = tabs->PageAt(TabIndexOf(2))->GetCurrentVideo();
    EXPECT_TRUE(recording->IsLocalRecording());
    EXPECT_TRUE(recording->IsPlaying());
    EXPECT_EQ(recording->Picture(), gridPicture);
    ASSERT_TRUE(PicturesArrive({tabs->GetCurrentVideo()}));

    // And to nine-view again, filled from the current tab onwards: all five cameras, state kept.
    QPointer<MultiVideoWidget> oldSplit = tabs->SplitPage();
    tabs->SetSplitCount(9);
    EXPECT_TRUE(QTest::qWaitFor([&] { return oldSplit.isNull(); }, 2000));
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(tabs->SplitPage()->FindVideo(Uid(i)), nullptr) << i;
        EXPECT_TRUE(tabs->SplitPage()->FindVideo(Uid(i))->IsPlaying()) << i;
    }
    EXPECT_EQ(tabs->SplitPage()->Tiles().first()->GetUID(), Uid(1));
    EXPECT_TRUE(tabs->SplitPage()->FindVideo(Uid(2))->IsLocalRecording());
    EXPECT_EQ(tabs->GetCurrentVideo()->GetUID(), Uid(1));
    QList<VideoWidget*> shown;
    for (int i = 0; i < 5; ++i) {
        shown.append(tabs->SplitPage()->FindVideo(Uid(i)));
    }
    ASSERT_TRUE(PicturesArrive(shown));
}

TEST_F(LiveView, SplitChangesWithoutCamerasAndTheSplitPageIsNeverClosable) {
    QSignalSpy current(tabs, &TabVideoWidget::CurrentChanged);
    tabs->SetSplitCount(1);
    ASSERT_EQ(current.count(), 1);
    EXPECT_NE(current.at(0).at(0).value<VideoWidget*>(), nullptr);
    tabs->SetSplitCount(9);
    EXPECT_EQ(tabs->SplitPage()->Tiles().size(), 9);
    EXPECT_EQ(tabs->GetCurrentVideo(), tabs->SplitPage()->Tiles().first());
    tabs->SetSplitCount(1);

    OpenAndPlay(5);
    EXPECT_FALSE(tabs->tabsClosable()); // exactly two tabs
    OpenAndPlay(6);
    EXPECT_TRUE(tabs->tabsClosable());
    EXPECT_EQ(tabs->tabBar()->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_EQ(tabs->tabBar()->tabButton(0, QTabBar::LeftSide), nullptr);
    tabs->CloseTab(0);
    emit tabs->tabCloseRequested(0);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->GetDeviceName(Uid(6)), cameras->Name(6));
    EXPECT_EQ(tabs->GetDeviceName(QStringLiteral("NO-SUCH-UID")), QString());
}

TEST_F(LiveView, ClosingACameraTabStopsItsStreamsButKeepsTheSession) {
    VideoWidget* tile = OpenAndPlay(5);
    OpenAndPlay(6);
    ASSERT_TRUE(PicturesArrive({tabs->GetCurrentVideo()}));
    ASSERT_TRUE(Session().StartListen(Uid(5)));
    tile->SetListening(true);
    camsim::Camera& camera = cameras->Camera(5);
    const auto stops = [&](std::uint32_t type) {
        const auto commands = camera.recentCommands();
        return std::count(commands.begin(), commands.end(), type);
    };
    const auto videoStops = stops(IoVideoStop);
    const auto audioStops = stops(IoAudioStop);

    tabs->CloseTab(TabIndexOf(5));
    EXPECT_EQ(TabIndexOf(5), -1);
    EXPECT_FALSE(Session().IsPlaying(Uid(5)));
    EXPECT_FALSE(Session().IsListenning(Uid(5)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stops(IoVideoStop) > videoStops && stops(IoAudioStop) > audioStops; },
                                kWaitMs));
    EXPECT_TRUE(Session().IsConnected(Uid(5)));
    EXPECT_TRUE(Session().IsPlaying(Uid(6)));
}

TEST_F(LiveView, FullScreenInAndOut) {
    tabs->SetSplitCount(4);
    for (int i = 0; i < 2; ++i) {
        OpenAndPlay(i);
    }
    MultiVideoWidget* grid = tabs->SplitPage();
    VideoWidget* tile = grid->FindVideo(Uid(1));
    const QRect place = tile->geometry();
    QTest::mouseDClick(tile, Qt::LeftButton, {}, {20, 20});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, 3000));
    EXPECT_FALSE(grid->isVisible());
    ASSERT_TRUE(PicturesArrive({tile}));
    QTest::keyClick(tile, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->isFullScreen() && !tile->isWindow(); }, 3000));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->geometry() == place; }, 3000));

    // Right button leaves too; a tile inside a full-screen grid puts the grid back.
    QTest::mouseDClick(tile, Qt::LeftButton, {}, {20, 20});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, 3000));
    QTest::mouseClick(tile, Qt::RightButton, {}, {30, 30});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->isWindow(); }, 3000));
    QWidget* page = grid->parentWidget();
    grid->EnterFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isFullScreen(); }, 3000));
    EXPECT_FALSE(page->isVisible());
    QTest::mouseClick(tile, Qt::RightButton, {}, {30, 30});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->isWindow() && page->isVisible(); }, 3000));
    ASSERT_TRUE(PicturesArrive(QList<VideoWidget*>{grid->FindVideo(Uid(0)), tile}));
}

TEST_F(LiveView, DragInFullScreenPansTheCameraForOneSecond) {
    QObject::connect(tabs, &TabVideoWidget::PtzCtrlCmd, tabs, [](QString uid, ENUM_PTZCMD type) {
        SMsgAVIoctrlPtzCmd command{};
        command.control = uint8_t(type);
        command.speed = 60;
        Session().PostIOCtrl(uid, IoPtzCommand, reinterpret_cast<const char*>(&command), sizeof command);
    });
    VideoWidget* tile = OpenAndPlay(0);
    tile->EnterFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, 3000));
    camsim::Camera& camera = cameras->Camera(0);
    const auto expectControls = [&](std::vector<std::uint8_t> wanted) {
        return QTest::qWaitFor([&] {
            const auto all = camera.recentPtzControls();
            return all.size() >= wanted.size() && std::equal(wanted.rbegin(), wanted.rend(), all.rbegin());
        }, kWaitMs);
    };
    const struct {
        QPoint to;
        std::uint8_t control;
    } drags[] = {{{300, 200}, PTZ_UP}, {{300, 400}, PTZ_DOWN}, {{100, 310}, PTZ_LEFT}, {{500, 290}, PTZ_RIGHT}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(int(drag.control));
        QTest::mousePress(tile, Qt::LeftButton, {}, {300, 300});
        QTest::mouseRelease(tile, Qt::LeftButton, {}, drag.to);
        EXPECT_TRUE(expectControls({drag.control}));
        EXPECT_TRUE(expectControls({drag.control, PTZ_STOP}));
    }
    tile->LeaveFullScreen();
}

TEST_F(LiveView, CamerasNobodyLooksAtAreDecodedButNotConverted) {
    VideoWidget* seventh = OpenAndPlay(7);
    OpenAndPlay(8); // its tab is now current: camera 7 is out of sight
    FrameThread* frames = Session().GetFrame(Uid(7));
    ASSERT_NE(frames, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames->IsViewerWanted(); }, kWaitMs));
    // A picture the receive thread was delivering when the tab changed is still converted. The
    // thread takes one picture after the other: once a later one was left unconverted, it sees
    // that nobody looks for every picture after it.
    const FrameThreadStats switched = frames->Stats();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames->Stats().picturesNotConverted > switched.picturesNotConverted; },
                                kWaitMs));
    const FrameThreadStats hidden = frames->Stats();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames->Stats().picturesNotConverted >= hidden.picturesNotConverted + 10; },
                                kWaitMs));
    const FrameThreadStats later = frames->Stats();
    EXPECT_EQ(later.picturesConverted, hidden.picturesConverted);
    EXPECT_GT(later.picturesDecoded, hidden.picturesDecoded);
    // A snapshot still works: the latest decoded picture is converted on demand.
    QImage* snapshot = Session().Snapshot(Uid(7));
    ASSERT_NE(snapshot, nullptr);
    EXPECT_FALSE(snapshot->isNull());
    EXPECT_EQ(snapshot->bytesPerLine(), 3 * snapshot->width());

    // Shown again, the very next pictures are converted and painted.
    tabs->setCurrentIndex(TabIndexOf(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames->IsViewerWanted(); }, kWaitMs));
    ASSERT_TRUE(PicturesArrive({seventh}));
    EXPECT_GT(frames->Stats().picturesConverted, later.picturesConverted);

    // A minimised window looks at nothing.
    host->showMinimized();
    if (QTest::qWaitFor([&] { return host->isMinimized(); }, 2000)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frames->IsViewerWanted(); }, kWaitMs));
        host->showNormal();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames->IsViewerWanted(); }, kWaitMs));
    }
}

} // namespace
