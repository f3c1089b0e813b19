// The video session window on a machine without any sound device: listen and talk show what
// really runs (nothing), and the tile says why.

#include "GuiTestSupport.h"
#include "Linkvane.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Before Qt's audio back end starts: it must find no sound server at all.
const bool kNoSoundServer = [] {
    // The last argument makes setenv replace a PULSE_SERVER inherited from the environment, so a
    // sound server running on the test machine is not picked up.
    setenv("PULSE_SERVER", "unix:/nonexistent/sightbox-no-sound.sock", 1);
    return true;
}();

// Each test starts with one emulated camera already added to the session and connected; the window
// itself is opened by the test.
class NoSound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kNoSoundServer);
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(Session().AddSession(cameras.Uid(0), cameras.Name(0), cameras.Password(0)));
        ASSERT_TRUE(Session().Reconnect(cameras.Uid(0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Session().IsConnected(cameras.Uid(0)); }, 10000));
    }
    // QPointer turns null when the window is destroyed, so this deletes a window only when a
    // failed ASSERT left the test before its own delete.
    void TearDown() override { delete window.data(); }

    Linkvane& Session() { return program.Session(); }
    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(QLatin1String(name)); }
    // Callers take the count before an action and wait for it to grow, so stop commands sent
    // earlier do not satisfy them.
    std::size_t Count(uint32_t type) {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
    }

    // The checks are EXPECT because a gtest ASSERT can only return from a void function. A missing
    // tile therefore comes back as null, and the caller must test for it.
    VideoWidget* OpenWindowWithCamera() {
        window = new VideoSessionDlg(&Session());
        window->InitWindow();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->OpenVideo(CameraUid(cameras.Uid(0)), cameras.Name(0));
        VideoWidget* tile = window->Tabs()->FindVideo(cameras.Uid(0));
        EXPECT_NE(tile, nullptr);
        if (tile) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return tile->AcceptedFrames() > 0; }, 10000));
        }
        return tile;
    }

    // Members are destroyed in reverse order, so the program under test goes before the emulated
    // cameras it talks to.
    guitest::EmulatedCameras cameras{1};
    guitest::ProgramUnderTest program;
    guitest::MessageBoxResponder boxes{QMessageBox::No};
    QPointer<VideoSessionDlg> window;
};

TEST_F(NoSound, ListenAndTalkStayOffAndTheTileSaysWhy) {
    ASSERT_TRUE(QMediaDevices::defaultAudioOutput().isNull()) << "a sound device was found after all";
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        // The translation has to be in place before the window is built and must outlast it. The
        // expected texts go through tr() as well, so the same checks hold in both languages.
        std::unique_ptr<guitest::LanguageScope> scope;
        if (QString::fromLatin1(language) != QLatin1String("en")) {
            scope = std::make_unique<guitest::LanguageScope>(QString::fromLatin1(language));
            ASSERT_TRUE(scope->Loaded());
        }
        VideoWidget* tile = OpenWindowWithCamera();
        ASSERT_NE(tile, nullptr);

        const std::size_t audioStops = Count(IoAudioStop);
        Button("listenning")->click();
        // Listening is refused within the click itself, so the button can be checked without
        // waiting; only the stop command to the camera takes time.
        EXPECT_FALSE(Button("listenning")->isChecked());
        EXPECT_EQ(Button("listenning")->toolTip(), VideoSessionDlg::tr("Listen"));
        EXPECT_FALSE(tile->IsListening());
        EXPECT_FALSE(Session().IsListenning(cameras.Uid(0)));
        EXPECT_EQ(tile->GetStatusText(), VideoSessionDlg::tr("No sound output device: listening is not possible."));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Count(IoAudioStop) > audioStops; }, 5000))
            << "the camera goes on sending sound nobody plays";

        const std::size_t speakerStops = Count(IoSpeakerStop);
        Button("talking")->click();
        // The talk thread finds out on its own thread: the button follows what it reports.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Button("talking")->isChecked(); }, 5000));
        EXPECT_EQ(Button("talking")->toolTip(), VideoSessionDlg::tr("Talk"));
        EXPECT_FALSE(tile->IsTalking());
        EXPECT_EQ(tile->GetStatusText(), VideoSessionDlg::tr("No sound input device: talking is not possible."));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Count(IoSpeakerStop) > speakerStops; }, 5000));
        guitest::SaveScreenshot(window, QStringLiteral("video_session_dlg_no_sound_%1").arg(language));
        EXPECT_EQ(boxes.Count(), 0) << "no question or notice for a missing device";

        // The other camera activities are untouched: the picture goes on.
        const auto painted = tile->PaintedFrames();
        // With 10 pictures painted so far this waits for the 13th, so one picture already on its
        // way is not taken for a running stream.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > painted + 2; }, 5000));
        EXPECT_TRUE(Button("play")->isChecked());
        // The window must go before the language scope ends and before the next pass opens its
        // own.
        delete window.data();
    }
}

} // namespace
