// One video tile offscreen: the frame slot (tight rows, drops), the stretch rule, zoom by drag,
// pan/tilt pulses and their stops, status texts, results and copying another tile's state.

#include "GuiTestSupport.h"
#include "StatusLines.h"
#include "TileHealth.h"
#include "VideoWidget.h"
#include "ZoomGeometry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using liveview::kMaxZoom;
using liveview::ZoomFactor;
using liveview::ZoomRect;

// A picture whose every byte tells where it is, in exactly 3 × width bytes a row.
std::vector<uint8_t> TightPicture(int width, int height) {
    std::vector<uint8_t> bytes(size_t(3) * width * height);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = uint8_t(i * 7 + 3);
    }
    return bytes;
}

class Tile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        tile = std::make_unique<VideoWidget>();
        tile->resize(640, 480);
        tile->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tile.get()));
    }

    QPushButton* Button(const char* name) { return tile->findChild<QPushButton*>(QLatin1String(name)); }

    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(tile.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(tile.get(), to);
        QTest::mouseRelease(tile.get(), Qt::LeftButton, {}, to);
    }

    guitest::ProgramUnderTest program;
    std::unique_ptr<VideoWidget> tile;
};

TEST_F(Tile, FrameSlotCopiesTightRowsOfAnyWidth) {
    tile->SetPlaying(true);
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{1366, 4}, Case{1, 1}, Case{7, 3}, Case{1280, 720}}) {
        SCOPED_TRACE(c.width);
        const std::vector<uint8_t> bytes = TightPicture(c.width, c.height);
        const auto before = tile->AcceptedFrames();
        tile->OnRecvFrame(bytes.data(), c.width, c.height);
        ASSERT_EQ(tile->AcceptedFrames(), before + 1);
        const QImage picture = tile->Picture();
        ASSERT_EQ(picture.size(), QSize(c.width, c.height));
        const int x = c.width - 1;
        const int y = c.height - 1;
        const size_t at = (size_t(y) * c.width + x) * 3;
        EXPECT_EQ(picture.pixel(x, y), qRgb(bytes[at], bytes[at + 1], bytes[at + 2]));
        EXPECT_EQ(picture.pixel(0, y), qRgb(bytes[size_t(y) * c.width * 3], bytes[size_t(y) * c.width * 3 + 1],
                                            bytes[size_t(y) * c.width * 3 + 2]));
    }
}

TEST_F(Tile, FramesAreDroppedUnlessPlayingVisibleAndValid) {
    const std::vector<uint8_t> bytes = TightPicture(64, 36);
    tile->OnRecvFrame(bytes.data(), 64, 36); // not playing
    tile->SetPlaying(true);
    tile->OnRecvFrame(nullptr, 64, 36);
    tile->OnRecvFrame(bytes.data(), 0, 36);
    tile->OnRecvFrame(bytes.data(), 64, -1);
    tile->hide();
    tile->OnRecvFrame(bytes.data(), 64, 36);
    EXPECT_EQ(tile->AcceptedFrames(), 0u);
    tile->show();
    tile->OnRecvFrame(bytes.data(), 64, 36);
    EXPECT_EQ(tile->AcceptedFrames(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() == 1; }, 2000));
}

// The frame thread's shared pictures are kept as they are, and given back once replaced: the
// frame thread writes its next pictures into the buffers given back.
TEST_F(Tile, ASharedPictureIsKeptWithoutACopyAndGivenBackWhenReplaced) {
    QImage first(64, 36, QImage::Format_RGB32);
    first.fill(qRgb(10, 20, 30));
    tile->OnRecvPicture(first); // not playing
    tile->SetPlaying(true);
    tile->OnRecvPicture(QImage());
    EXPECT_EQ(tile->AcceptedFrames(), 0u);
    EXPECT_TRUE(first.isDetached());

    tile->OnRecvPicture(first);
    EXPECT_EQ(tile->AcceptedFrames(), 1u);
    EXPECT_EQ(tile->Picture().constBits(), first.constBits());
    EXPECT_FALSE(first.isDetached());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() == 1; }, 2000));

    QImage second(64, 36, QImage::Format_RGB32);
    second.fill(qRgb(200, 100, 50));
    tile->OnRecvPicture(second);
    EXPECT_TRUE(first.isDetached()) << "the tile still holds the replaced picture";
    EXPECT_EQ(tile->Picture().pixel(63, 35), qRgb(200, 100, 50));
}

TEST_F(Tile, StretchOfferedOnlyForPicturesThatFit) {
    tile->SetPlaying(true);
    const std::vector<uint8_t> small = TightPicture(320, 180);
    tile->OnRecvFrame(small.data(), 320, 180);
    EXPECT_TRUE(Button("stretch")->isVisible());
    const std::vector<uint8_t> big = TightPicture(1280, 720);
    tile->OnRecvFrame(big.data(), 1280, 720);
    EXPECT_FALSE(Button("stretch")->isVisible());
    tile->resize(1400, 800);
    EXPECT_TRUE(Button("stretch")->isVisible());
    QTest::mouseClick(Button("stretch"), Qt::LeftButton);
    EXPECT_TRUE(tile->IsStretchChecked());
    EXPECT_EQ(Button("stretch")->toolTip(), QStringLiteral("Actual size display"));
}

TEST_F(Tile, DragOfTenPixelsZoomsAndAnyClickCancels) {
    Drag({100, 100}, {108, 108}); // a 9-pixel rectangle
    EXPECT_FALSE(tile->Zoom().IsSet());
    Drag({100, 100}, {90, 90});
    EXPECT_FALSE(tile->Zoom().IsSet());
    Drag({100, 100}, {109, 109});
    ASSERT_TRUE(tile->Zoom().IsSet());
    EXPECT_EQ(tile->Zoom().x2, 109);
    QTest::mouseClick(tile.get(), Qt::RightButton, {}, {5, 5});
    EXPECT_FALSE(tile->Zoom().IsSet());
}

TEST_F(Tile, WheelZoomsAroundThePointerDragPansAndAClickKeyOrDoubleClickReturns) {
    const auto wheel = [&](QPoint at, int notches) {
        QWheelEvent event(at, tile->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tile.get(), &event);
    };
    wheel({0, 0}, 4);
    ASSERT_TRUE(tile->Zoom().IsSet());
    EXPECT_EQ(tile->Zoom().x1, 0) << "the corner under the pointer stays under it";
    EXPECT_NEAR(ZoomFactor(tile->Zoom(), tile->size()), std::pow(1.25, 4), 0.02);
    tile->SetPlaying(true);
    // A camera's picture is larger than a tile: the zoomed part fills it.
    const std::vector<uint8_t> picture = TightPicture(1280, 720);
    tile->OnRecvFrame(picture.data(), 1280, 720);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, 5000));
    guitest::SaveScreenshot(tile.get(), "video_tile_zoomed_en");
    wheel({320, 240}, 40);
    EXPECT_NEAR(ZoomFactor(tile->Zoom(), tile->size()), kMaxZoom, 0.01);

    // A drag moves the zoomed part and keeps the zoom; a click returns to the whole picture.
    const ZoomRect before = tile->Zoom();
    Drag({300, 200}, {340, 200});
    ASSERT_TRUE(tile->Zoom().IsSet());
    EXPECT_EQ(tile->Zoom().x1, before.x1 - 5) << "40 pixels at 8x move the view by 5";
    QTest::mouseClick(tile.get(), Qt::LeftButton, {}, {100, 100});
    EXPECT_FALSE(tile->Zoom().IsSet());

    // Keys: + zooms in at the middle, - out, 0 returns.
    tile->setFocus();
    QTest::keyClick(tile.get(), Qt::Key_Plus);
    ASSERT_TRUE(tile->Zoom().IsSet());
    QTest::keyClick(tile.get(), Qt::Key_Minus);
    EXPECT_FALSE(tile->Zoom().IsSet()) << "out as far as in: the whole picture";
    QTest::keyClick(tile.get(), Qt::Key_Plus);
    QTest::keyClick(tile.get(), Qt::Key_0);
    EXPECT_FALSE(tile->Zoom().IsSet());

    // A double-click on a zoomed tile returns; it does not also go to full screen.
    wheel({320, 240}, 2);
    ASSERT_TRUE(tile->Zoom().IsSet());
    QTest::mouseDClick(tile.get(), Qt::LeftButton, {}, {320, 240});
    EXPECT_FALSE(tile->Zoom().IsSet());
    EXPECT_FALSE(tile->isFullScreen());
}

TEST_F(Tile, FullScreenDragPulsesThenStopsTheSameCamera) {
    tile->SetUID(QStringLiteral("CAM-A"));
    tile->SetPlaying(true);
    tile->EnterFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, 2000));
    QSignalSpy commands(tile.get(), &VideoWidget::PtzCtrlCmd);
    Drag({200, 200}, {180, 180}); // a tie: vertical wins
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toString(), QStringLiteral("CAM-A"));
    EXPECT_EQ(commands.at(0).at(1).value<ENUM_PTZCMD>(), PTZ_UP);
    // The tile takes another camera before the second is over: the stop still goes to the first.
    tile->SetUID(QStringLiteral("CAM-B"));
    ASSERT_TRUE(commands.wait(3000));
    EXPECT_EQ(commands.at(1).at(0).toString(), QStringLiteral("CAM-A"));
    EXPECT_EQ(commands.at(1).at(1).value<ENUM_PTZCMD>(), PTZ_STOP);
    tile->LeaveFullScreen();
    EXPECT_FALSE(tile->isFullScreen());
}

TEST_F(Tile, ResetDuringAPulseStopsTheCameraAtOnce) {
    tile->SetUID(QStringLiteral("CAM-A"));
    tile->SetPlaying(true);
    tile->EnterFullScreen();
    QSignalSpy commands(tile.get(), &VideoWidget::PtzCtrlCmd);
    Drag({200, 200}, {260, 210});
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(1).value<ENUM_PTZCMD>(), PTZ_RIGHT);
    tile->Reset();
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands.at(1).at(0).toString(), QStringLiteral("CAM-A"));
    EXPECT_EQ(commands.at(1).at(1).value<ENUM_PTZCMD>(), PTZ_STOP);
    // Destroying a tile in the middle of a pulse stops its camera too.
    tile->SetPlaying(true);
    Drag({200, 200}, {200, 260});
    ASSERT_EQ(commands.count(), 3);
    tile.reset();
    ASSERT_EQ(commands.count(), 4);
    EXPECT_EQ(commands.at(3).at(1).value<ENUM_PTZCMD>(), PTZ_STOP);
}

TEST_F(Tile, ClearingThePanTiltStateForgetsThePulseAndStopsOnlyACameraNoLongerShown) {
    tile->EnterFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isFullScreen(); }, 2000));
    struct Case {
        const char* name;
        const char* showingAtClear;
        QStringList stopped;
    };
    const Case cases[] = {
        {"the moving camera", "CAM-A", {}},
        {"another camera since the move", "CAM-B", {"CAM-A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tile->SetUID(QStringLiteral("CAM-A"));
        tile->SetPlaying(true);
        QSignalSpy commands(tile.get(), &VideoWidget::PtzCtrlCmd);
        Drag({200, 200}, {260, 210});
        ASSERT_EQ(commands.count(), 1);
        ASSERT_TRUE(tile->IsPtzMoving());
        tile->SetUID(QString::fromLatin1(c.showingAtClear));
        tile->ClearPtzState();
        EXPECT_FALSE(tile->IsPtzMoving());
        QStringList stopped;
        for (qsizetype i = 1; i < commands.count(); ++i) {
            EXPECT_EQ(commands.at(i).at(1).value<ENUM_PTZCMD>(), PTZ_STOP);
            stopped << commands.at(i).at(0).toString();
        }
        EXPECT_EQ(stopped, c.stopped);
        // Nothing of the move is left: freeing the tile has no stop to send.
        const qsizetype sent = commands.count();
        tile->Reset();
        EXPECT_EQ(commands.count(), sent);
    }
}

TEST_F(Tile, StatusTextsResultsAndReports) {
    tile->SetLocalRecording(true);
    tile->OnChangedTimeAndSize(QStringLiteral("CAM-A"), 3723000, 1572864);
    EXPECT_EQ(tile->GetStatusText(), QStringLiteral("Time:01:02:03 Size:1.50MBytes "));
    // Past a day and past 2 GiB: hours go on, the size stays positive.
    tile->OnChangedTimeAndSize(QStringLiteral("CAM-A"), 90061000, int(3221225472u));
    EXPECT_EQ(tile->GetStatusText(), QStringLiteral("Time:25:01:01 Size:3072.00MBytes "));
    tile->SetStatusText(QStringLiteral("brief"), 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->GetStatusText().isEmpty(); }, 2000));

    SMsgAVIoctrlEvent event{};
    event.event = 7;
    tile->OnUpdateEventReport(QStringLiteral("CAM-A"), event);
    EXPECT_EQ(tile->GetStatusText(), QStringLiteral("Other."));
    event.event = 17;
    tile->OnUpdateEventReport(QStringLiteral("CAM-A"), event);
    EXPECT_TRUE(tile->GetStatusText().startsWith(QStringLiteral("SD Card problem.")));

    tile->SetPlaying(true);
    tile->OnRecvFrameResult(4);
    EXPECT_FALSE(tile->IsPlaying());
    EXPECT_EQ(tile->GetStatusText(), QStringLiteral("Disconnection"));
    tile->OnRecvFrameResult(1);
    EXPECT_TRUE(tile->GetStatusText().isEmpty());
    tile->OnRecvFrameResult(2);
    EXPECT_EQ(tile->GetStatusText(), QStringLiteral("Network delay"));
    tile->OnRecvAudioResult(0);
    EXPECT_TRUE(tile->GetStatusText().isEmpty());
}

TEST_F(Tile, AStatusTextSetWhileSmallIsShownWholeOnceTheTileGrows) {
    const QString text = QStringLiteral("Preparing to play...");
    tile->resize(60, 40);
    tile->SetStatusText(text, 0);
    auto* shown = tile->findChild<QLabel*>(QStringLiteral("status_tips"));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->text(), text) << "a 60-pixel tile cannot show it whole";
    tile->resize(640, 360);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->text(), text);
    EXPECT_EQ(tile->GetStatusText(), text);
}

// The recording status of a nine-view tile: its time and its size each on a line of their own
// rather than cut in the middle of the time; a line too long even so keeps both ends.
TEST(StatusLines, OneLineWhenItFitsElseBrokenBetweenWordsAndCutOnlyWhatStillDoesNotFit) {
    const QFont font;
    const QFontMetrics metrics(font);
    const auto wide = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char* what;
        const char* text;
        int width;
        int maxLines;
        const char* shown; // nullptr: cut, checked by width and ellipsis
    };
    const Case cases[] = {
        {"fits", "Time:00:00:05 Size:1.50MBytes ", wide("Time:00:00:05 Size:1.50MBytes "), 2,
         "Time:00:00:05 Size:1.50MBytes "},
        {"two lines", "Time:00:00:05 Size:1.50MBytes ", wide("Size:1.50MBytes") + 2, 2, "Time:00:00:05\nSize:1.50MBytes"},
        {"words kept together on a line", "Durée : 00:00:05 Taille : 1.50 Mo", wide("Durée : 00:00:05 ") + 2, 2,
         "Durée : 00:00:05\nTaille : 1.50 Mo"},
        {"more words than lines: the last line cut", "one two three four", wide("three") + 1, 2, nullptr},
        {"one word too long", "Disconnection", wide("Disconn"), 2, nullptr},
        {"empty", "", 10, 2, ""},
    };
    for (const Case& c : cases) {
        const QString shown = liveview::FitStatusLines(QString::fromUtf8(c.text), metrics, c.width, c.maxLines);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), c.maxLines) << c.what;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << c.what << ": " << line.toStdString();
        }
        if (c.shown) {
            EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.what;
        } else {
            EXPECT_TRUE(shown.contains(ellipsis)) << c.what << ": " << shown.toStdString();
        }
    }
    EXPECT_EQ(liveview::FitStatusLines(QStringLiteral("one two three four"), metrics, wide("three") + 1, 2).section('\n', 0, 0),
              QStringLiteral("one"));
}

// A long text set while the tiles were wide does not hold its tile's column wide when the grid
// becomes narrower: the two tiles of a row stay alike.
TEST_F(Tile, ALongStatusTextDoesNotWidenItsColumn) {
    QWidget grid;
    auto* row = new QHBoxLayout(&grid);
    auto* talking = new VideoWidget(&grid);
    auto* quiet = new VideoWidget(&grid);
    row->addWidget(talking);
    row->addWidget(quiet);
    grid.resize(1400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    talking->SetStatusText(QStringLiteral("Préparation de la lecture de l'enregistrement de la caméra…"), 0);
    QCoreApplication::processEvents();
    grid.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.width(), 400) << "the text holds the grid wider";
    EXPECT_LE(std::abs(talking->width() - quiet->width()), 1) << talking->width() << " vs " << quiet->width();
}

TEST_F(Tile, RecordingProgressArrivingAfterTheStopIsNotShown) {
    tile->SetUID(QStringLiteral("CAM-A"));
    tile->SetLocalRecording(true);
    tile->OnChangedTimeAndSize(QStringLiteral("CAM-A"), 2000, 20000);
    ASSERT_TRUE(tile->GetStatusText().startsWith(QStringLiteral("Time:")));
    // The stop clears the text; progress the recorder sent before it comes in afterwards.
    tile->SetLocalRecording(false);
    tile->SetStatusText(QString(), 0);
    tile->OnChangedTimeAndSize(QStringLiteral("CAM-A"), 2040, 21000);
    EXPECT_EQ(tile->GetStatusText(), QString());
}

TEST_F(Tile, TakesAnotherTilesViewButNeitherItsCameraNorItsFlags) {
    VideoWidget other;
    other.SetUID(QStringLiteral("CAM-B"));
    other.SetPlaying(true);
    other.SetLocalRecording(true);
    other.SetTalking(true);
    other.resize(640, 480);
    other.show();
    const std::vector<uint8_t> bytes = TightPicture(320, 180);
    other.OnRecvFrame(bytes.data(), 320, 180);
    other.SetStatusText(QStringLiteral("recording"), 0);

    tile->SetUID(QStringLiteral("CAM-A"));
    tile->TakeViewFrom(other);
    EXPECT_EQ(tile->GetUID(), QStringLiteral("CAM-A"));
    // Flags belong to a camera, not to a tile's look.
    EXPECT_FALSE(tile->IsPlaying());
    EXPECT_FALSE(tile->IsLocalRecording());
    EXPECT_FALSE(tile->IsTalking());
    EXPECT_EQ(tile->Picture(), other.Picture());
    EXPECT_EQ(tile->GetStatusText(), QStringLiteral("recording"));
    // Shown for a second only, on this tile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->GetStatusText().isEmpty(); }, 3000));
    // A later frame on this tile leaves the other tile's picture alone.
    tile->SetPlaying(true);
    const std::vector<uint8_t> next = TightPicture(320, 180);
    std::vector<uint8_t> changed(next.size(), 0);
    tile->OnRecvFrame(changed.data(), 320, 180);
    EXPECT_NE(tile->Picture(), other.Picture());
}

TEST_F(Tile, TilesOfOneCameraShareItsFlagsAndAFreedTileKeepsNone) {
    auto registry = std::make_shared<liveview::CameraStateRegistry>();
    VideoWidget grid;
    grid.SetStateRegistry(registry);
    tile->SetStateRegistry(registry);
    grid.SetUID(QStringLiteral("CAM-A"));
    tile->SetUID(QStringLiteral("CAM-A"));
    QSignalSpy viewChanged(&grid, &VideoWidget::ViewChanged);

    grid.SetPlaying(true);
    grid.SetLocalRecording(true);
    tile->SetListening(true);
    EXPECT_EQ(viewChanged.count(), 1);
    for (const VideoWidget* shown : {&grid, tile.get()}) {
        EXPECT_TRUE(shown->IsPlaying());
        EXPECT_TRUE(shown->IsLocalRecording());
        EXPECT_TRUE(shown->IsListening());
    }

    // Freed, the tile reads as off and its own flags never reach the camera's entry.
    tile->Reset();
    tile->SetUID(QString());
    EXPECT_FALSE(tile->IsPlaying());
    tile->SetTalking(true);
    EXPECT_FALSE(grid.IsTalking());
    EXPECT_TRUE(grid.IsPlaying()) << "the camera goes on running on its other tile";
    EXPECT_FALSE(registry->Contains(CameraUid()));
}

TEST(TileHealth, LinesFromTwoSamples) {
    liveview::HealthSample earlier;
    earlier.valid = true;
    earlier.path = 2;
    earlier.seconds = 10;
    earlier.bytesReceived = 1000;
    earlier.framesReceived = 100;
    earlier.picturesDecoded = 100;
    earlier.decodeNanoseconds = 100'000'000;
    liveview::HealthSample later = earlier;
    later.seconds = 12;
    later.bytesReceived = 501000; // 2 Mbit/s over two seconds
    later.framesReceived = 150;
    later.picturesDecoded = 150;
    later.decodeNanoseconds = 175'000'000; // 1.5 ms a picture
    later.droppedQueueFull = 3;
    later.displayBusy = 2;
    const QStringList lines = liveview::HealthLines(earlier, later);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("Relay  25.0 fps  2000 kbit/s"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Decoding 1.50 ms a picture"));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("3 queue full")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("2 display behind")));
    EXPECT_EQ(liveview::HealthLines({}, {}), QStringList{QStringLiteral("No connection")});
}

} // namespace
