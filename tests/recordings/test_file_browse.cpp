// The recordings browser against an emulated camera with its card and the real session library:
// card lists, card playback, local recordings made through the library, interrupted recordings
// repaired in the background, and the file location.

#include "GuiTestSupport.h"

#include "AccountThread.h"
#include "AlarmCenter.h"
#include "AlarmMsgDlg.h"
#include "DayTimeline.h"
#include "EventListModel.h"
#include "FileBrowseDlg.h"
#include "FrameThread.h"
#include "Linkvane.h"
#include "PlayFileThread.h"
#include "PlaybackMoves.h"
#include "PlaybackSteps.h"
#include "PlaybackWidget.h"
#include "RecordThread.h"
#include "SessionThread.h"
#include "TimeDay.h"
#include "RecordTestSupport.h"
#include "record/RecordingRepair.h"
#include "records/IoTypes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QCryptographicHash>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The account SetUp signs in with and the one RecordThroughTheLibrary records under, so the
// browser finds the recordings the tests make.
const QString kUser = QStringLiteral("alice");

// Remembers the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The handler is registered for the whole process, and Qt finds "open" by its name, so it has
    // to stay a slot that takes a QUrl. The destructor must take the registration back, or the
    // next file URL would go to an object that is gone.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// One camera of the given codec, with the emulator's other defaults.
std::vector<camsim::CameraOptions> OneCamera(camsim::VideoCodec codec) {
    camsim::CameraOptions options;
    options.videoCodec = codec;
    return {options};
}

// Gives each test its own emulated camera, a running program with a signed-in account and a
// connected session, and a browser window that knows the camera. Tests that need another camera
// name or language delete this browser and put their own in its place.
class FileBrowse : public ::testing::Test {
protected:
    // The codec has to be known here, since the camera is built with the fixture, before SetUp
    // runs. A fixture for another codec passes it through its own constructor.
    explicit FileBrowse(camsim::VideoCodec codec = camsim::VideoCodec::H264) : cameras(OneCamera(codec)) {}

    // The order matters: the account first, then the session, then the wait for the connection,
    // and the window last. A browser opened earlier could be asked to query a camera that is not
    // connected yet.
    void SetUp() override {
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
        program.Init().GetAccountThread()->Login(kUser, AccountPassword(QStringLiteral("pw")), true);
        uid = cameras.Uid(0);
        ASSERT_TRUE(session().AddSession(uid, cameraName, cameras.Password(0)));
        ASSERT_TRUE(session().Reconnect(uid));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session().IsConnected(uid); }, 10000));
        browser = new FileBrowseDlg;
        // Closing the window then also deletes it, which the closing tests watch through the
        // QPointer. That is why the dialog is made with new.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->InitWindow();
        browser->AddDevice(CameraUid(uid), cameraName);
        browser->show();
    }
    void TearDown() override {
        // The pointer is null when a test has already closed the window, and deleting null does
        // nothing. The window goes here, before the program and the cameras are destroyed with the
        // fixture.
        delete browser.data();
    }

    Linkvane& session() { return program.Session(); }
    // Finds a widget by its object name and type and gives null when there is none. The callers
    // use the result unchecked, so renaming a widget in the dialog makes these tests crash instead
    // of fail.
    template <class T> T* child(const char* name) { return browser->findChild<T*>(QString::fromLatin1(name)); }

    // Queries the chosen days with "video_type" `type` and waits for the answer.
    void Query(int type, QDate start = QDate::currentDate().addDays(-3), QDate end = QDate::currentDate()) {
        // The two date boxes are told apart by their order among the dialog's children: the start
        // first, then the end. An ASSERT that fails in this helper leaves the helper but not the
        // test that called it.
        auto edits = browser->findChildren<QDateEdit*>();
        ASSERT_EQ(edits.size(), 2);
        edits[0]->setDate(start);
        edits[1]->setDate(end);
        // Index 0 asks for both kinds, 1 for local recordings and 2 for those on the card. The
        // waits below follow from this: 1 expects no card answer and 2 no local listing.
        child<QComboBox>("video_type")->setCurrentIndex(type);
        // Both spies are set up before the click because an answer may come while the click is
        // still being handled. wait() sees just the signals that come after it is called, so the
        // count is looked at first.
        QSignalSpy finished(browser.data(), &FileBrowseDlg::QueryFinished);
        QSignalSpy listed(browser.data(), &FileBrowseDlg::LocalListed);
        child<QPushButton>("common_app_small")->click();
        if (type != 1) {
            ASSERT_TRUE(finished.count() > 0 || finished.wait(10000)) << "no card answer";
        }
        if (type != 2) {
            ASSERT_TRUE(listed.count() > 0 || listed.wait(10000)) << "no local listing";
        }
    }

    QListView* List() { return child<QListView>("event_list"); }
    int RowCount() { return List()->model()->rowCount(); }
    // What the row shows beside its time: the mark of a recording that is not complete.
    QString MarkOf(int row) { return List()->model()->index(row, 0).data(EventListModel::MarkRole).toString(); }
    // A double-click on the row where it is on screen, as a user gives it.
    void DoubleClickRow(int row) {
        QListView* list = List();
        const QModelIndex index = list->model()->index(row, 0);
        ASSERT_TRUE(index.isValid());
        // A row that is scrolled out of sight has its rectangle outside the viewport, and a click
        // there would miss it. In the long card lists this matters for rows further down.
        list->scrollTo(index);
        const QRect rect = list->visualRect(index);
        ASSERT_TRUE(list->viewport()->rect().intersects(rect));
        // Press and release first: a view acts on a double-click only on the row it was pressed on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Looks back over the commands the camera remembers, so a command sent earlier in the same
    // test also counts. To see that one was sent again, compare CountOf before and after.
    bool Received(uint32_t type) {
        const auto commands = cameras.Camera(0).recentCommands();
        return std::find(commands.begin(), commands.end(), type) != commands.end();
    }
    int CountOf(uint32_t type) {
        const auto commands = cameras.Camera(0).recentCommands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), type));
    }
    // A picture counts as shown once the view is running and its picture size is neither empty nor
    // 480 by 270. A camera that sent pictures of exactly that size would therefore not be noticed.
    bool PictureShown() {
        PlaybackWidget* view = browser->Playback();
        return !view->IsStopped() && view->PictureSize() != QSize(480, 270) && !view->PictureSize().isEmpty();
    }

    // Declared before the program and so destroyed after it: the program's sessions are taken down
    // while the emulated camera still exists.
    guitest::EmulatedCameras cameras;
    guitest::ProgramUnderTest program;
    guitest::MessageBoxResponder boxes{QMessageBox::Ok};
    QString uid;
    QString cameraName = QStringLiteral("Front door");
    // Becomes null by itself when the window is deleted, so a test can wait for a closing window
    // to be gone and TearDown can tell that nothing is left to delete.
    QPointer<FileBrowseDlg> browser;
};

TEST_F(FileBrowse, QueryRangeIsOneToSevenDays) {
    // Both ends count: the 1st to the 7th of March is seven days and passes without a message.
    // Moving the end to the 8th makes it eight, which is refused.
    Query(1, QDate(2024, 3, 1), QDate(2024, 3, 7));
    EXPECT_EQ(boxes.Count(), 0);
    // The day filter is taken as the last combo box among the dialog's children. A box added after
    // it in the dialog would be picked up here and in the other tests instead.
    auto* filter = browser->findChildren<QComboBox*>().last();
    EXPECT_EQ(filter->count(), 8) << "All date and seven days";
    browser->findChildren<QDateEdit*>()[1]->setDate(QDate(2024, 3, 8));
    child<QPushButton>("common_app_small")->click();
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("The query range: 1~7 days."));
}

TEST_F(FileBrowse, FreshCardIsListedOnceEachAndPlaysPausesChangesSpeedAndEnds) {
    // Beside the seeded ones, a recording of one second that the camera soon ends.
    ASSERT_TRUE(cameras.Camera(0).sdCard().add({camsim::localTimeDay(std::time(nullptr) - 3600), 1}));
    Query(2);
    const QDate start = QDate::currentDate().addDays(-3);
    // The upper bound is tomorrow's midnight, so all of today is included. The span has to match
    // the default days of Query, or the two lists could not be compared.
    const std::vector<camsim::Recording> expected = cameras.Camera(0).sdCard().between(
        TimeDayOf(QDateTime(start, QTime(0, 0))), TimeDayOf(QDateTime(QDate::currentDate().addDays(1), QTime(0, 0))));
    ASSERT_GT(expected.size(), 84u) << "the answer needs more than one message";
    const QList<Event> listed = browser->Events(uid);
    ASSERT_EQ(listed.size(), static_cast<int>(expected.size()));
    // The starts in a set show duplicates: a recording listed twice would leave fewer starts than
    // rows. Together with the look-up of each expected start below, this proves that the two lists
    // hold the same recordings.
    QSet<qint64> seen;
    for (const Event& event : listed) {
        EXPECT_FALSE(event.local);
        seen.insert(event.StartTime().toSecsSinceEpoch());
    }
    EXPECT_EQ(seen.size(), listed.size()) << "each recording once";
    for (const camsim::Recording& recording : expected) {
        EXPECT_TRUE(seen.contains(DateTimeOf(recording.start).toSecsSinceEpoch()));
    }
    EXPECT_EQ(RowCount(), listed.size());
    EXPECT_TRUE(child<QPushButton>("common_app_small")->isEnabled());
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_card_en"));

    // Play, pause, resume, speed.
    DoubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PictureShown(); }, 10000)) << "no pictures of the card recording";
    EXPECT_TRUE(child<QPushButton>("play_video")->isChecked());
    EXPECT_FALSE(child<QPushButton>("file_location")->isVisible());
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_card_playing_en"));
    // Starting and pausing send the same command type, so having received one says nothing about
    // the pause. A count above the one taken here does.
    const int playbackCommands = CountOf(IoPlaybackReq);
    child<QPushButton>("play_video")->click();
    EXPECT_TRUE(browser->IsPaused());
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(IoPlaybackReq) > playbackCommands; }, 5000));
    child<QPushButton>("play_video")->click();
    EXPECT_FALSE(browser->IsPaused());
    child<QPushButton>("forward")->click();
    // Speeds are kept in tenths: 15 is one and a half times, shown as 1.5 in the status text, and
    // 10 is the normal speed that the R key brings back.
    EXPECT_EQ(browser->Speed().Tenths(), 15);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Received(IoPlaybackRateReq); }, 5000));
    EXPECT_TRUE(browser->Playback()->StatusText().contains(QStringLiteral("1.5")));
    QTest::keyClick(browser, Qt::Key_R);
    EXPECT_EQ(browser->Speed().Tenths(), 10);
    // The camera takes the fixed speeds, but cannot step or jump: those buttons say why.
    child<QPushButton>("speed_20")->click();
    EXPECT_EQ(browser->Speed().Tenths(), 20);
    QTest::keyClick(browser, Qt::Key_R);
    for (const char* name : {"previous_frame", "next_frame", "back_10s", "forward_1min"}) {
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
        EXPECT_TRUE(child<QPushButton>(name)->toolTip().contains(QStringLiteral("card"))) << name;
    }

    // A second query while it plays leaves the playing item alone.
    Query(2);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    EXPECT_EQ(browser->CurrentEvent()->StartTime(), listed[0].StartTime());
    // Next counts on from the item that plays. If the second query had lost it, this step could
    // not lead from the first recording to the second.
    child<QPushButton>("next")->click();
    EXPECT_EQ(browser->CurrentEvent()->StartTime(), listed[1].StartTime());

    // A recording a second long: the camera ends it and the browser forgets it.
    const auto shortOne = std::find_if(expected.begin(), expected.end(),
                                       [](const camsim::Recording& r) { return r.seconds <= 2; });
    ASSERT_NE(shortOne, expected.end());
    const auto shortRow = std::find_if(listed.begin(), listed.end(), [&](const Event& e) {
        return e.StartTime() == DateTimeOf(shortOne->start);
    });
    // The index in Events() serves as the row number. This holds because the filter shows all
    // days, so the view has as many rows as the list has events, in the same order.
    DoubleClickRow(static_cast<int>(shortRow - listed.begin()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->CurrentEvent().has_value(); }, 15000)) << "no end";
    EXPECT_TRUE(browser->Playback()->IsStopped());
    EXPECT_FALSE(child<QPushButton>("play_video")->isChecked());
}

class H265FileBrowse : public FileBrowse {
protected:
    // Runs the whole set-up of FileBrowse against an H.265 camera.
    H265FileBrowse() : FileBrowse(camsim::VideoCodec::Hevc) {}
};

// An H.265 camera's card recording plays as its H.264 ones do: the frames of the playback channel
// go through their own decoder, and what the view paints is the camera's picture.
TEST_F(H265FileBrowse, CardRecordingPlaysTheCamerasPicture) {
    Query(2);
    ASSERT_GT(RowCount(), 0);
    DoubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PictureShown(); }, 10000)) << "no pictures of the card recording";
    EXPECT_TRUE(child<QPushButton>("play_video")->isChecked());
    PlaybackWidget* view = browser->Playback();
    // What is on screen: the widget as painted, inside the rectangle the picture was drawn in.
    ::testing::AssertionResult painted = ::testing::AssertionFailure();
    // The picture size can be known before the widget has painted the picture, so the check is
    // repeated for up to five seconds. The result starts as a failure and keeps the last attempt,
    // whose message explains what was wrong if no attempt succeeds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            painted = guitest::ShowsTestPatternBars(view->grab().toImage(), view->TargetRect());
            return static_cast<bool>(painted);
        },
        5000))
        << painted.message();
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_card_h265_playing_en"));
    child<QPushButton>("play_video")->click();
    EXPECT_TRUE(browser->IsPaused());
}

TEST_F(FileBrowse, APauseBeforeTheCardRecordingsFirstPictureHoldsItUntilResumed) {
    Query(2);
    ASSERT_GT(RowCount(), 0);
    // Playback has a frame thread of its own, found under the camera's UID with this suffix. The
    // live view's pictures are therefore not counted here.
    FrameThread* frames = session().GetFrame(uid + QStringLiteral("_PLAYBACK"));
    ASSERT_NE(frames, nullptr);
    int pictures = 0;
    // Ties the connection to the test's own thread: pictures reported by another thread are queued
    // and counted when the event loop runs, so the counter needs no lock. It is declared after the
    // counter and so goes first, ending the connection before the counter is gone.
    QObject context;
    QObject::connect(frames, &FrameThread::RecvFrame, &context, [&] { ++pictures; });
    const int playbackCommands = CountOf(IoPlaybackReq);
    // Play and pause at once: the pause reaches the camera before the playback channel is open.
    DoubleClickRow(0);
    child<QPushButton>("play_video")->click();
    ASSERT_TRUE(browser->IsPaused());
    // Play and pause send one command apiece, hence two more than before. The channel has to open
    // as well, or the silence checked next would prove nothing about the pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(IoPlaybackReq) >= playbackCommands + 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Received(IoVideoStart); }, 5000)) << "the channel never opened";
    // The full two seconds pass when all is well. Up to two pictures are allowed for, those
    // already under way when the pause took effect; a recording that plays on would soon pass
    // that.
    EXPECT_FALSE(QTest::qWaitFor([&] { return pictures > 2; }, 2000))
        << pictures << " pictures came while the browser showed the recording paused";
    EXPECT_FALSE(child<QPushButton>("play_video")->isChecked());

    child<QPushButton>("play_video")->click();
    EXPECT_FALSE(browser->IsPaused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return PictureShown() && pictures > 2; }, 10000)) << "no pictures after resuming";
    EXPECT_TRUE(child<QPushButton>("play_video")->isChecked());
}

TEST_F(FileBrowse, SilentCameraLetsTheQueryGoAfterTheTimeOutAndADropEndsThePlayback) {
    cameras.Camera(0).misbehaviour().silent = true;
    // Shortens the browser's own time-out to a second and a half, well inside the ten seconds
    // waited below. Query() is not used here because the button has to be looked at between the
    // click and the end of the query.
    browser->SetQueryTimeout(1500);
    QSignalSpy finished(browser.data(), &FileBrowseDlg::QueryFinished);
    child<QComboBox>("video_type")->setCurrentIndex(2);
    child<QPushButton>("common_app_small")->click();
    EXPECT_FALSE(child<QPushButton>("common_app_small")->isEnabled());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(child<QPushButton>("common_app_small")->isEnabled());
    // The camera must answer again before the next query, which expects a real card list.
    cameras.Camera(0).misbehaviour().silent = false;

    Query(2);
    ASSERT_GT(RowCount(), 0);
    DoubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PictureShown(); }, 10000));
    // Cuts the connection in the middle of the playback. No end message for the recording can be
    // counted on then, so the browser has to let go of it because of the lost session.
    cameras.Camera(0).dropSessions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->CurrentEvent().has_value(); }, 10000));
    EXPECT_TRUE(browser->Playback()->IsStopped());
    EXPECT_FALSE(child<QPushButton>("play_video")->isChecked());
}

// Records through the session library, as the live view does.
QString RecordThroughTheLibrary(Linkvane& session, const QString& uid, int milliseconds) {
    // Pictures must flow before a recording can be made of them, and the quality is asked for so
    // that its answer can be waited for. The caller has to undo both steps later, with
    // StopRecordingAndWait and StopRecvFrame.
    if (!session.StartRecvFrame(uid) || !session.PostIOCtrl(uid, IoGetVideoQualityReq, nullptr, 0)) {
        return {};
    }
    // The quality may be null before an answer has come, and a resolution of 0 counts as not yet
    // known. Recording starts once the real value is there.
    if (!QTest::qWaitFor([&] {
            const auto* quality = session.GetVideoQuality(uid);
            return quality && quality->resolution != 0;
        }, 5000)) {
        return {};
    }
    if (!session.StartRecord(kUser, uid)) {
        return {};
    }
    RecordThread* recorder = session.GetRecord(uid);
    // Progress is taken from the recorder's own reports and not from the clock, so the file holds
    // at least the length asked for. The wait ends after ten seconds, which bounds the lengths a
    // test can ask for. On success the recording is still running.
    int reached = 0;
    QObject context;
    QObject::connect(recorder, &RecordThread::ChangedTimeAndSize, &context,
                     [&](const QString&, int time, int) { reached = time; });
    const bool recorded = QTest::qWaitFor([&] { return reached >= milliseconds; }, 10000);
    return recorded ? QStringLiteral("ok") : QString();
}

// Stops the recording as the live view does; the file is finished on the recorder's thread,
// which says when it is complete.
bool StopRecordingAndWait(Linkvane& session, const QString& uid) {
    RecordThread* recorder = session.GetRecord(uid);
    if (!recorder) {
        return false;
    }
    bool finished = false;
    QObject context;
    // Connected before the stop is asked for, since the recorder may finish at once and the signal
    // would be missed. When StopRecord refuses, the wait is skipped and false is returned.
    QObject::connect(recorder, &RecordThread::RecordFinished, &context, [&] { finished = true; });
    return session.StopRecord(uid) && QTest::qWaitFor([&] { return finished; }, 10000);
}

TEST_F(FileBrowse, LocalRecordingIsListedUnderItsDayAndPlaysPausesSeeksAndOpensItsFolder) {
    ASSERT_FALSE(RecordThroughTheLibrary(session(), uid, 2500).isEmpty());
    ASSERT_TRUE(StopRecordingAndWait(session(), uid));
    // Ends the live pictures that RecordThroughTheLibrary started; from here on the view shows
    // just what is played back.
    ASSERT_TRUE(session().StopRecvFrame(uid));

    Query(1);
    const QList<Event> listed = browser->Events(uid);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].local);
    EXPECT_EQ(listed[0].state, record::RecordingState::Complete);
    EXPECT_EQ(listed[0].StartTime().date(), QDate::currentDate());
    auto* filter = browser->findChildren<QComboBox*>().last();
    // The filter holds "all" at index 0 and then the days, oldest first. The default range of four
    // days gives five entries, so index 1 is three days ago and the last one is today.
    filter->setCurrentIndex(filter->count() - 1); // today
    ASSERT_EQ(RowCount(), 1);
    filter->setCurrentIndex(1);
    EXPECT_EQ(RowCount(), 0) << "three days ago";
    filter->setCurrentIndex(0);

    // The day strip: a click a quarter of an hour after the start plays that recording.
    DayTimeline* strip = browser->Timeline();
    ASSERT_EQ(strip->Day(), QDate::currentDate());
    // The recording lasts a few seconds, yet a click 15 minutes after its start still finds it,
    // because the strip counts a recording as reaching further than its file does. A recording
    // begun after 23:45 would put the click on the next day, and the step is then skipped.
    const QDateTime clicked = listed[0].StartTime().addSecs(15 * 60);
    if (clicked.date() == strip->Day()) {
        // The strip's width stands for the 86400 seconds of a day: at 960 pixels, 10:00 is 36000 *
        // 960 / 86400, pixel 400.
        const int x = static_cast<int>(QDateTime(strip->Day(), QTime(0, 0)).secsTo(clicked) * strip->width() / 86400);
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(x, 5));
        ASSERT_TRUE(browser->CurrentEvent().has_value());
        EXPECT_EQ(browser->CurrentEvent()->path, listed[0].path);
        child<QPushButton>("stop_video")->click();
    }

    DoubleClickRow(0);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return PictureShown(); }, 5000));
    EXPECT_TRUE(child<QPushButton>("file_location")->isVisible());
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_local_en"));

    child<QPushButton>("play_video")->click();
    EXPECT_TRUE(browser->IsPaused());
    child<QPushButton>("play_video")->click();
    EXPECT_FALSE(browser->IsPaused());
    // Slower goes in steps of a tenth, so three clicks lead from 1.0 to 0.7, while one click on
    // forward went from 1.0 to 1.5 in the card test.
    for (int i = 0; i < 3; ++i) {
        child<QPushButton>("backward")->click();
    }
    EXPECT_EQ(browser->Playback()->StatusText(),
              QStringLiteral("Playback Rate: 0.7 times, Press the R key to restore."));
    QTest::keyClick(browser, Qt::Key_R);
    EXPECT_EQ(browser->Speed().Tenths(), 10);

    auto* slider = child<QSlider>("play_progress");
    // The press and release handlers are called directly around setValue, in the order a user's
    // drag gives them. The recording is so short that it may end before the bar is looked at, so
    // an ended playback is accepted too.
    browser->OnSliderPressed();
    slider->setValue(500);
    browser->OnSliderReleased();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->value() >= 500 || !browser->CurrentEvent(); }, 5000));

    UrlCatcher catcher;
    child<QPushButton>("file_location")->click();
    ASSERT_EQ(catcher.urls.size(), 1);
    // What opens is the folder that holds the recording, not the recording itself. Its last part
    // is the camera's name.
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QFileInfo(listed[0].path).absolutePath()));
    EXPECT_TRUE(catcher.urls[0].toLocalFile().endsWith(QStringLiteral("/video/Front door")));

    child<QPushButton>("stop_video")->click();
    EXPECT_FALSE(browser->CurrentEvent().has_value());
    EXPECT_TRUE(browser->Playback()->IsStopped());
}

// A local recording is dragged through with the button held, stepped picture by picture while
// paused, jumped through and played at the fixed speeds, by key and by button.
TEST_F(FileBrowse, LocalRecordingIsScrubbedSteppedJumpedAndPlayedAtFixedSpeeds) {
    ASSERT_FALSE(RecordThroughTheLibrary(session(), uid, 4000).isEmpty());
    ASSERT_TRUE(StopRecordingAndWait(session(), uid));
    ASSERT_TRUE(session().StopRecvFrame(uid));
    Query(1);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_FALSE(child<QPushButton>("next_frame")->isEnabled()) << "nothing plays yet";
    DoubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return PictureShown(); }, 5000));
    // Qt handles window shortcuts in the active window, so the keys sent further down need this
    // window to be active first.
    browser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    PlaybackMoves* moves = browser->Moves();
    QSignalSpy shown(moves, &PlaybackMoves::PictureShown);
    const double length = session().GetPlayFile()->duration();
    ASSERT_GT(length, 2.5);

    // A drag over the bar: the recording holds still and shows the key frame under the pointer,
    // and plays on from where it was let go.
    auto* slider = child<QSlider>("play_progress");
    slider->setSliderDown(true);
    EXPECT_TRUE(browser->IsPaused());
    // The three positions follow each other without a wait, as in a quick drag. What counts in the
    // end is the last one, 600 of 1000.
    for (const int value : {200, 900, 600}) {
        slider->setSliderPosition(value);
    }
    const double underPointer = 0.6 * length;
    // Key frames lie apart, so the picture shown is the nearest one at or before the pointer. In a
    // recording of 4 seconds the pointer is at 2.4, and a key frame after 1.35 and up to 2.4 is
    // accepted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !shown.isEmpty() && shown.last().at(0).toDouble() > underPointer - 1.05; }, 5000));
    EXPECT_LE(shown.last().at(0).toDouble(), underPointer) << "a key frame at or before the pointer";
    // Set up just before the button is let go, so the first report it holds belongs to the playing
    // that follows. That report must not lie before 600: playing goes on from the pointer and not
    // from the earlier key frame that was shown.
    QSignalSpy progress(session().GetPlayFile(), &PlayFileThread::PlayProgress);
    slider->setSliderDown(false);
    EXPECT_FALSE(browser->IsPaused()) << "playing goes on once let go";
    ASSERT_TRUE(progress.wait(5000));
    EXPECT_GE(progress.first().at(0).toInt(), 600);
    child<QPushButton>("play_video")->click();
    ASSERT_TRUE(browser->IsPaused());

    // Dragged while paused, it stays paused; a frame step goes on from the picture shown there,
    // forward and back to neighbouring pictures.
    slider->setSliderDown(true);
    // In a recording of 4 seconds, 400 is 1.6 seconds. The step that follows has to land just
    // after that, below 1.7, and not after the key frame shown during the drag.
    slider->setSliderPosition(400);
    slider->setSliderDown(false);
    EXPECT_TRUE(browser->IsPaused());
    const double dragged = 0.4 * length;
    QTest::keyClick(browser, Qt::Key_Period);
    ASSERT_TRUE(browser->IsPaused());
    // SteppedTo holds no value until a step has been made, and an empty optional is not greater
    // than any number. The condition therefore stays false until the step has really happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves->SteppedTo() > dragged; }, 5000));
    const double first = *moves->SteppedTo();
    EXPECT_LT(first, dragged + 0.1) << "the picture after the one dragged to";
    child<QPushButton>("next_frame")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves->SteppedTo() > first; }, 5000));
    const double second = *moves->SteppedTo();
    EXPECT_LT(second - first, 0.2) << "one picture, not a jump";
    QTest::keyClick(browser, Qt::Key_Comma);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves->SteppedTo() < second; }, 5000));
    // A step back returns to the very picture the step forward came from, so the two positions
    // agree to a millisecond. The bar has to follow each step as well.
    EXPECT_NEAR(*moves->SteppedTo(), first, 0.001);
    EXPECT_EQ(slider->value(), playbacksteps::ProgressOf(first, length));
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_stepped_en"));

    // Jumps while paused move the bar and the picture, within the recording.
    QTest::keyClick(browser, Qt::Key_J);
    // The recording is a few seconds long, so these jumps pass its beginning or end and are cut
    // off there: 0 at the front, 1000 at the back.
    EXPECT_EQ(slider->value(), 0);
    QTest::keyClick(browser, Qt::Key_L, Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), 1000);
    child<QPushButton>("back_1min")->click();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(browser->IsPaused());

    // The fixed speeds, by key and by button.
    struct Speed {
        int key;
        const char* button;
        int tenths;
    } speeds[] = {{Qt::Key_1, nullptr, 5}, {Qt::Key_4, nullptr, 40}, {0, "speed_20", 20}, {Qt::Key_2, nullptr, 10}};
    // An entry without a button is sent as a key, the others are clicked. The last entry brings
    // the speed back to normal before the recording plays on.
    for (const Speed& speed : speeds) {
        if (speed.button) {
            child<QPushButton>(speed.button)->click();
        } else {
            QTest::keyClick(browser, static_cast<Qt::Key>(speed.key));
        }
        EXPECT_EQ(browser->Speed().Tenths(), speed.tenths);
    }
    child<QPushButton>("play_video")->click();
    EXPECT_FALSE(browser->IsPaused());
    child<QPushButton>("stop_video")->click();
    EXPECT_FALSE(child<QPushButton>("next_frame")->isEnabled());

    // The day strip: pressed on the recording it plays, dragged it holds still and shows the
    // pictures under the pointer, let go it plays on from there.
    DayTimeline* strip = browser->Timeline();
    const QDateTime start = browser->Events(uid).first().StartTime();
    // The strip gives the recording 30 minutes, so the press 5 minutes and the release 25 minutes
    // after its start both fall on it, although the file lasts seconds. On a strip of 960 pixels
    // the drag covers about 13 pixels.
    const int pressX = strip->XOf(start.addSecs(5 * 60));
    const int releaseX = strip->XOf(start.addSecs(25 * 60));
    if (start.addSecs(30 * 60).date() != strip->Day() || releaseX - pressX < 4) {
        return; // too close to midnight, or the strip too narrow to drag on
    }
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(pressX, 5));
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    shown.clear();
    QTest::mouseMove(strip, QPoint((pressX + releaseX) / 2, 5));
    EXPECT_TRUE(browser->IsPaused());
    ASSERT_TRUE(shown.wait(5000)) << "no picture under the pointer";
    // The place on the strip is carried over to the file as a share: 25 of 30 minutes is about 833
    // of 1000. It is computed from the time of the release pixel, since a pixel stands for more
    // than a minute, and one less is allowed for rounding.
    const double fraction = start.secsTo(strip->TimeAt(releaseX)) / (30.0 * 60);
    progress.clear();
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(releaseX, 5));
    EXPECT_FALSE(browser->IsPaused());
    ASSERT_TRUE(progress.wait(5000));
    EXPECT_GE(progress.first().at(0).toInt(), static_cast<int>(fraction * 1000) - 1);
}

TEST_F(FileBrowse, PauseHoldsTheRecordingWhereItIsAndStopPutsTheBarBack) {
    ASSERT_FALSE(RecordThroughTheLibrary(session(), uid, 6000).isEmpty());
    ASSERT_TRUE(StopRecordingAndWait(session(), uid));
    ASSERT_TRUE(session().StopRecvFrame(uid));
    Query(1);
    ASSERT_EQ(RowCount(), 1);
    auto* slider = child<QSlider>("play_progress");
    PlayFileThread* player = session().GetPlayFile();
    QList<int> progress;
    QObject context;
    // Collects the positions the player reports, delivered in the test's thread. The first one
    // after resuming shows where the recording really went on, which the bar alone could not tell.
    QObject::connect(player, &PlayFileThread::PlayProgress, &context, [&](int value) { progress.append(value); });

    // Repeated because where the pause falls between two packets differs from round to round. Each
    // round starts the recording from its beginning again, as the one before ended with a stop.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        DoubleClickRow(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return slider->value() >= 250; }, 10000)) << "it did not play";
        child<QPushButton>("play_video")->click();
        ASSERT_TRUE(browser->IsPaused());
        EXPECT_FALSE(child<QPushButton>("play_video")->isChecked());
        EXPECT_EQ(player->state(), PlayFileThread::Paused);
        // At most the packet it was waiting for comes after the pause; then nothing moves.
        QTest::qWait(0);
        // Read after the event loop has delivered the reports that were already queued, so these
        // do not count as movement after the pause.
        const int pausedAt = slider->value();
        // In a recording of 6 seconds, 40 of 1000 is about a quarter of a second, room for one
        // late packet. Playing on for the 1.5 seconds waited here would move the bar by about 250.
        EXPECT_FALSE(QTest::qWaitFor([&] { return slider->value() > pausedAt + 40; }, 1500))
            << "the recording played on from " << pausedAt << " to " << slider->value();
        // Emptied while paused, so that the first entry afterwards comes from the resumed playing.
        // A player that had let its clock run on during the pause would report a position well
        // ahead.
        progress.clear();
        child<QPushButton>("play_video")->click();
        ASSERT_FALSE(browser->IsPaused());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 5000));
        EXPECT_LE(progress.first(), pausedAt + 40) << "resuming jumped ahead";

        child<QPushButton>("stop_video")->click();
        EXPECT_EQ(slider->value(), 0);
        // Reports the player sent before it stopped must not move the bar again.
        QCoreApplication::processEvents();
        // Looked at twice on purpose: right after the stop, and again once reports still in the
        // queue have been handled.
        EXPECT_EQ(slider->value(), 0);
        EXPECT_TRUE(browser->Playback()->IsStopped());
    }
}

TEST_F(FileBrowse, TheFirstQueryOfAllVideosListsTheLocalRecordingBesideTheCards) {
    ASSERT_FALSE(RecordThroughTheLibrary(session(), uid, 1500).isEmpty());
    ASSERT_TRUE(StopRecordingAndWait(session(), uid));
    ASSERT_TRUE(session().StopRecvFrame(uid));
    // Index 0 makes Query wait for both the card's answer and the local listing. Their order is
    // not fixed, so the checks below hold whichever came first.
    Query(0);
    const QList<Event> listed = browser->Events(uid);
    const auto locals = std::count_if(listed.begin(), listed.end(), [](const Event& e) { return e.local; });
    EXPECT_EQ(locals, 1);
    EXPECT_GT(listed.size(), 1);
    int localRows = 0;
    for (int row = 0; row < RowCount(); ++row) {
        localRows += List()->model()->index(row, 0).data(EventListModel::LocalRole).toBool() ? 1 : 0;
    }
    EXPECT_EQ(localRows, 1);
    // First, whichever answer came first: after the long card list it would be out of sight.
    EXPECT_TRUE(listed.first().local);
    EXPECT_TRUE(List()->model()->index(0, 0).data(EventListModel::LocalRole).toBool());
    // The local row has to be in sight without any scrolling, since the test has not touched the
    // list.
    EXPECT_TRUE(List()->viewport()->rect().intersects(List()->visualRect(List()->model()->index(0, 0))));
}

// The files the process has open: the file player holds the one it plays.
QStringList OpenFiles() {
    // Linux lists a process's open descriptors in this folder as links to what they stand for.
    // Links that lead to no ordinary file are listed too with the System filter, and a descriptor
    // closed in the meantime has an empty target and is left out.
    QStringList files;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (!target.isEmpty()) {
            files.append(target);
        }
    }
    return files;
}

TEST_F(FileBrowse, PausingOneRecordingThenPlayingAnotherPlaysTheOther) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(RecordThroughTheLibrary(session(), uid, 1500).isEmpty());
        ASSERT_TRUE(StopRecordingAndWait(session(), uid));
    }
    ASSERT_TRUE(session().StopRecvFrame(uid));
    Query(1);
    ASSERT_EQ(RowCount(), 2);
    const QString first = browser->Events(uid)[0].path;
    const QString second = browser->Events(uid)[1].path;
    ASSERT_NE(first, second);
    // The browser's own state could name the right recording while the player still holds the old
    // one. The open files settle it: the wanted file must be open and the other closed. The paths
    // are made canonical because the system lists them with links resolved.
    const auto plays = [&](const QString& path, const QString& other) {
        const QStringList open = OpenFiles();
        return browser->CurrentEvent() && browser->CurrentEvent()->path == path && !browser->IsPaused() &&
               child<QPushButton>("play_video")->isChecked() && open.contains(QFileInfo(path).canonicalFilePath()) &&
               !open.contains(QFileInfo(other).canonicalFilePath());
    };

    // Paused by the play button, then the other row chosen and the play button pressed.
    DoubleClickRow(0);
    // Checked without a wait: the player has to have the file open by the time the double-click
    // returns.
    ASSERT_TRUE(plays(first, second));
    child<QPushButton>("play_video")->click();
    ASSERT_TRUE(browser->IsPaused());
    // A single click selects the row and leaves the paused recording alone. The play button then
    // has to choose between resuming and starting the selected one.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(List()->model()->index(1, 0)).center());
    ASSERT_EQ(List()->currentIndex().row(), 1);
    child<QPushButton>("play_video")->click();
    EXPECT_TRUE(plays(second, first)) << "the paused recording resumed instead";
    ASSERT_TRUE(QTest::qWaitFor([&] { return PictureShown(); }, 5000));

    // Paused, then the other row double-clicked.
    child<QPushButton>("play_video")->click();
    ASSERT_TRUE(browser->IsPaused());
    DoubleClickRow(0);
    EXPECT_TRUE(plays(first, second)) << "the paused recording resumed instead";

    // Paused, and the play button with the paused row still chosen resumes it.
    child<QPushButton>("play_video")->click();
    ASSERT_TRUE(browser->IsPaused());
    child<QPushButton>("play_video")->click();
    EXPECT_TRUE(plays(first, second));
    child<QPushButton>("stop_video")->click();
    // Stopping gives the file back, while a pause keeps it open for the resuming.
    EXPECT_FALSE(OpenFiles().contains(QFileInfo(first).canonicalFilePath()));
}

// Starts the recorder of tests/record in its own process and kills it after a few seconds: a
// recording cut off as by a crash, in the folder of camera "killed" below workingDir/../temp.
bool KillARecordingProcess(const QString& workingDir) {
    // The path of the recorder program comes from the build as a macro. A separate process is
    // needed because killing this one would end the test as well.
    const int pid = recordtest::StartRecorderChild(RECORD_KILL_CHILD, workingDir);
    if (pid <= 0)
        return false;
    // Two and a half seconds of recording, waited for without sleeping the event loop away.
    QTest::qWait(2500);
    // SIGKILL cannot be caught, so the recorder gets no chance to finish its file. waitpid then
    // collects the process, after which it can no longer be writing.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // False when the child ended on its own before the signal. Its file might then be complete,
    // and the calling test fails here instead of further on.
    return WIFSIGNALED(status);
}

TEST_F(FileBrowse, InterruptedRecordingIsRepairedInTheBackgroundWhileTheOneBeingWrittenIsLeftAlone) {
    // The camera is named like the killed recorder's folder, so both recordings share it.
    delete browser.data();
    browser = new FileBrowseDlg;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->InitWindow();
    browser->AddDevice(CameraUid(uid), QStringLiteral("killed"));
    browser->show();
    // The library must know the new name too, since its recording has to land in the same folder
    // as the killed one. The connection is waited for again, because the update may have renewed
    // it.
    ASSERT_TRUE(session().UpdateSession(uid, QStringLiteral("killed"), cameras.Password(0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session().IsConnected(uid); }, 10000));
    // This recording is deliberately left running until the end of the test: it is the one that a
    // repair must not touch.
    ASSERT_FALSE(RecordThroughTheLibrary(session(), uid, 1000).isEmpty());
    ASSERT_TRUE(KillARecordingProcess(program.Path(QStringLiteral("bin"))));

    QSignalSpy relisted(browser.data(), &FileBrowseDlg::Relisted);
    Query(1);
    QList<Event> listed = browser->Events(uid);
    ASSERT_EQ(listed.size(), 2);
    // Takes the list by reference, so after the relist the same helper counts the new states.
    const auto stateOf = [&](record::RecordingState state) {
        return std::count_if(listed.begin(), listed.end(), [&](const Event& e) { return e.state == state; });
    };
    EXPECT_EQ(stateOf(record::RecordingState::Interrupted), 1);
    EXPECT_EQ(stateOf(record::RecordingState::Recording), 1);
    for (int row = 0; row < listed.size(); ++row) {
        EXPECT_EQ(MarkOf(row), listed[row].state == record::RecordingState::Recording
                                   ? QStringLiteral("recording")
                                   : QStringLiteral("repairing…"));
    }
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_repairing_en"));
    const auto being = std::find_if(listed.begin(), listed.end(),
                                    [](const Event& e) { return e.state == record::RecordingState::Recording; });
    // Copied out here, because the list is replaced after the repair and the iterator then no
    // longer points into it.
    const QString writtenPath = being->path;
    struct stat before {};
    // Notes which file this is and how long it is. A repair that put a new file under the same
    // name would change the inode, while a recorder that goes on writing leaves the inode as it is
    // and lets the size grow.
    ASSERT_EQ(::stat(QFile::encodeName(writtenPath).constData(), &before), 0);

    ASSERT_TRUE(relisted.wait(30000)) << "no relist after the repair";
    listed = browser->Events(uid);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(stateOf(record::RecordingState::Complete), 1);
    EXPECT_EQ(stateOf(record::RecordingState::Recording), 1);
    for (int row = 0; row < listed.size(); ++row) {
        EXPECT_EQ(MarkOf(row).isEmpty(), listed[row].state == record::RecordingState::Complete) << "row " << row;
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(writtenPath).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file being written was replaced";
    EXPECT_GE(after.st_size, before.st_size);

    // The repaired one plays and seeks.
    const auto repaired = std::find_if(listed.begin(), listed.end(),
                                       [](const Event& e) { return e.state == record::RecordingState::Complete; });
    const int row = static_cast<int>(repaired - listed.begin());
    DoubleClickRow(row);
    ASSERT_TRUE(browser->CurrentEvent().has_value());
    // Looks at the file on disk and not at the state in the list, so a listing that merely claimed
    // completeness would be found out.
    EXPECT_TRUE(record::IsCompleteAvi(browser->CurrentEvent()->path));
    browser->OnSliderPressed();
    child<QSlider>("play_progress")->setValue(600);
    browser->OnSliderReleased();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QSlider>("play_progress")->value() >= 600; }, 5000));
    // The recorder is still writing and has to finish before the fixture takes the program down.
    ASSERT_TRUE(StopRecordingAndWait(session(), uid));
}

// Reads the whole file through the hash, so two equal results mean equal contents, which a
// comparison of size or time would not show. A file that cannot be opened gives an empty result.
QByteArray DigestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Closed by its close button's path or by Escape: both stop the repair.
class FileBrowseClosing : public FileBrowse, public ::testing::WithParamInterface<bool> {};

// The repair is held at a known point, the window closed, and the repair let go again. It must
// then give up without a trace, so the recording is compared byte for byte. A second browser has
// to mend the same file afterwards, which shows that the stop left it fit for repair.
TEST_P(FileBrowseClosing, ClosingTheWindowStopsItsRepairAndLeavesNoFileHalfReplaced) {
    const bool byEscape = GetParam();
    delete browser.data();
    const auto open = [&] {
        browser = new FileBrowseDlg;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->InitWindow();
        browser->AddDevice(CameraUid(uid), QStringLiteral("killed"));
        browser->show();
    };
    open();
    // Nothing is recorded through the session in this test, so the killed recording is the only
    // one listed.
    ASSERT_TRUE(KillARecordingProcess(program.Path(QStringLiteral("bin"))));

    QString cut;
    QByteArray before;
    {
        // Has to exist before the query, because the listing starts the repair. Its block ends
        // before the second browser opens, whose repair must run freely.
        recordtest::HeldRepair held;
        Query(1);
        const QList<Event> listed = browser->Events(uid);
        ASSERT_EQ(listed.size(), 1);
        ASSERT_EQ(listed[0].state, record::RecordingState::Interrupted);
        cut = listed[0].path;
        before = DigestOf(cut);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.Reached(); }, 10000)) << "the repair did not begin";

        if (byEscape) {
            QTest::keyClick(browser.data(), Qt::Key_Escape);
        } else {
            browser->close();
        }
        // The window is deleted from the event loop some time after the close, so the pointer is
        // watched until it becomes null.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.isNull(); }, 5000)) << "the window stays";
        // Released once the window is gone, so the repair goes on from its held point with nobody
        // left to show its result to. It has to notice by itself that it was stopped.
        held.Release();
        // Asked of the class and not of a window, since the window no longer exists while its
        // repair may still be ending.
        ASSERT_TRUE(QTest::qWaitFor([] { return FileBrowseDlg::RepairsInProgress() == 0; }, 10000))
            << "the repair went on after the window closed";
    }
    EXPECT_EQ(DigestOf(cut), before) << "the recording was changed by a stopped repair";
    EXPECT_FALSE(QFile::exists(cut + QStringLiteral(".repair")));
    EXPECT_FALSE(record::IsCompleteAvi(cut));

    // The next browser lists it as interrupted again and mends it.
    open();
    QSignalSpy relisted(browser.data(), &FileBrowseDlg::Relisted);
    Query(1);
    // The repair may be finished before this line is reached, so a signal that has already come
    // counts as well.
    ASSERT_TRUE(relisted.count() > 0 || relisted.wait(30000)) << "no relist after the repair";
    const QList<Event> listed = browser->Events(uid);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].state, record::RecordingState::Complete);
    EXPECT_TRUE(record::IsCompleteAvi(cut));
}

// The parameter is whether Escape closes the window, so false runs as "Close" and true as "Escape"
// in the test names.
INSTANTIATE_TEST_SUITE_P(ByCloseOrEscape, FileBrowseClosing, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Escape" : "Close"; });

TEST_F(FileBrowse, DayStripShowsTheCamerasAlarmsOfTheChosenDay) {
    const QDate today = QDate::currentDate();
    const QDateTime midnight(today, QTime(0, 0));
    const QDateTime morning(today, QTime(9, 30));
    const QDateTime evening(today, QTime(21, 0));
    // 23:59:59 of the day before, and midnight of the day after below, lie just outside today.
    // They show that a day holds its own first second but not that of the next.
    const QDateTime lastSecondBefore = midnight.addSecs(-1);
    const QDateTime dayBeforeNoon(today.addDays(-1), QTime(12, 0));
    const QDateTime dayAfter(today.addDays(1), QTime(0, 0));
    for (const QDateTime& time : {morning, evening, lastSecondBefore, dayBeforeNoon, dayAfter}) {
        cameras.Camera(0).addPastEvent(1, static_cast<uint32_t>(time.toSecsSinceEpoch()));
    }
    Query(1, today.addDays(-1), today);
    DayTimeline* strip = browser->Timeline();
    auto* filter = browser->findChildren<QComboBox*>().last();
    // All dates and the two days asked for. Index 2 is therefore today and index 1 the day before.
    ASSERT_EQ(filter->count(), 3);

    filter->setCurrentIndex(2); // today
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->Alarms() == QList<QDateTime>{morning, evening}; }, 10000))
        << "the strip shows " << strip->Alarms().size() << " alarms";
    // Each is marked where its moment is on the strip, and the strip is otherwise unmarked there.
    const QImage drawn = strip->grab().toImage();
    // Looks at one pixel in a row near the top of the strip. Red alone would also match white or
    // yellow, so green has to be low as well.
    const auto red = [&](int x) { return drawn.pixelColor(x, 4).red() > 200 && drawn.pixelColor(x, 4).green() < 120; };
    for (const QDateTime& alarm : {morning, evening}) {
        EXPECT_TRUE(red(strip->XOf(alarm))) << alarm.toString(Qt::ISODate).toStdString();
    }
    // 15:00 has no alarm, so a strip that were red all over would fail here.
    EXPECT_FALSE(red(strip->XOf(QDateTime(today, QTime(15, 0)))));
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_alarms_en"));

    filter->setCurrentIndex(1); // the day before
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strip->Alarms() == QList<QDateTime>{dayBeforeNoon, lastSecondBefore}; }, 10000));
    EXPECT_EQ(strip->Day(), today.addDays(-1));

    // Another day chosen before the camera answered for the first: the first day's answer must
    // not be taken for the second's (it holds none of the second day's alarms).
    filter->setCurrentIndex(2);
    filter->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return strip->Alarms() == QList<QDateTime>{dayBeforeNoon, lastSecondBefore}; }, 10000))
        << "the strip shows " << strip->Alarms().size() << " alarms";
}

// What the program does at its start for the language it speaks: its texts and its dates.
class ChosenLanguage {
public:
    // The locale in force is remembered before it is changed. English takes no translation, as the
    // texts in the code are English already; for it just the date format is set.
    explicit ChosenLanguage(const QString& language) : m_before(QLocale()) {
        if (language != QLatin1String("en")) {
            m_texts = std::make_unique<guitest::LanguageScope>(language);
        }
        QLocale::setDefault(QLocale(language));
    }
    ~ChosenLanguage() { QLocale::setDefault(m_before); }
    // True for English, where there is nothing to load. For the others a missing translation ends
    // the test here and not in a confusing comparison of texts.
    bool Loaded() const { return !m_texts || m_texts->Loaded(); }

private:
    QLocale m_before;
    std::unique_ptr<guitest::LanguageScope> m_texts;
};

TEST_F(FileBrowse, DaysReadInTheChosenLanguageAndFitTheirBox) {
    // A week whose days have long names in every language: the end of September.
    const QDate start(2026, 9, 24);
    const QDate end(2026, 9, 30);
    const struct {
        const char* language;
        const char* month;
    } languages[] = {{"en", "September"}, {"de", "September"}, {"fr", "septembre"}, {"ru", "сентября"}};
    for (const auto& chosen : languages) {
        SCOPED_TRACE(chosen.language);
        delete browser.data();
        // Made after the old window is deleted and before the new one is built, because the window
        // takes its texts and dates while it is set up.
        ChosenLanguage language(QString::fromLatin1(chosen.language));
        ASSERT_TRUE(language.Loaded());
        browser = new FileBrowseDlg;
        browser->InitWindow();
        browser->AddDevice(CameraUid(uid), cameraName);
        browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
        Query(1, start, end);
        auto* filter = browser->findChildren<QComboBox*>().last();
        ASSERT_EQ(filter->count(), 8);
        QStyleOptionComboBox option;
        // Fills the option with the box's real size and state, so the style can tell how much room
        // is left for text beside the arrow. The width of the whole box would let a cut text pass.
        option.initFrom(filter);
        option.editable = false;
        option.frame = true;
        const int room =
            filter->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, filter).width();
        for (int i = 1; i < filter->count(); ++i) {
            const QString text = filter->itemText(i);
            // Entry 0 stands for all dates, so entry i is the day i - 1 after the start: entry 1
            // is the 24th and entry 7 the 30th.
            EXPECT_EQ(text, QLocale(QString::fromLatin1(chosen.language)).toString(start.addDays(i - 1), QLocale::LongFormat));
            EXPECT_TRUE(text.contains(QString::fromUtf8(chosen.month))) << text.toStdString();
            EXPECT_LE(filter->fontMetrics().horizontalAdvance(text), room) << text.toStdString() << " is cut";
        }
        EXPECT_EQ(List()->width(), filter->width()) << "the list below keeps the column's width";
        filter->setCurrentIndex(filter->count() - 1);
        guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_days_%1").arg(QLatin1String(chosen.language)));
    }
}

// The alarm window and the day strip ask the same camera at the same time; answers name no
// query, yet each gets its own: the strip's day does not replace the alarm window's events, and
// the window's days do not reach the strip.
TEST_F(FileBrowse, TheAlarmWindowAndTheDayStripEachGetTheirOwnAnswer) {
    const QDate today = QDate::currentDate();
    const QDateTime morning(today, QTime(9, 30));
    const QDateTime evening(today, QTime(21, 0));
    const QDateTime dayBeforeNoon(today.addDays(-1), QTime(12, 0));
    const QDateTime twoDaysBefore(today.addDays(-2), QTime(8, 0));
    for (const QDateTime& time : {morning, evening, dayBeforeNoon, twoDaysBefore}) {
        cameras.Camera(0).addPastEvent(3, static_cast<uint32_t>(time.toSecsSinceEpoch()));
    }
    AlarmCenter* center = program.Init().GetAlarmCenter();
    ASSERT_NE(center, nullptr);
    center->SetCamera(CameraUid(uid), cameraName);
    auto alarms = std::make_unique<AlarmMsgDlg>(center);
    alarms->InitWindow();
    alarms->show();
    // Three days, where the browser below covers two and its strip shows one. The differing ranges
    // make it visible if an answer goes to the wrong asker.
    alarms->StartDate()->setDate(today.addDays(-2));
    alarms->EndDate()->setDate(today);

    Query(1, today.addDays(-1), today);
    DayTimeline* strip = browser->Timeline();
    auto* filter = browser->findChildren<QComboBox*>().last();
    ASSERT_EQ(filter->count(), 3);
    // Both ask while the other's answer is still coming.
    filter->setCurrentIndex(1); // the day before
    // The window's query sits between two of the strip's, and the test does not run the event loop
    // in between. An answer matched to the wrong query would show up in the checks below.
    alarms->QueryButton()->click();
    filter->setCurrentIndex(2); // today
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->QueryButton()->isEnabled(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->Alarms() == QList<QDateTime>{morning, evening}; }, 10000))
        << "the strip shows " << strip->Alarms().size() << " alarms";
    // Two alarms of today, one of the day before and one of two days before. Had the strip's
    // answer for today replaced them, two would be left.
    EXPECT_EQ(center->Store().Count(uid), 4u) << "the window's three days, not the strip's one";
    const AlarmPage page = center->Store().Page(uid, 1);
    ASSERT_EQ(page.events.size(), 4);
    // The oldest comes last, so the page runs from the newest event to the oldest.
    EXPECT_EQ(page.events.last().time, static_cast<uint32_t>(twoDaysBefore.toSecsSinceEpoch()));
    EXPECT_EQ(alarms->EventList()->count(), 4);

    // Asked again: the strip's later answers leave the window's events alone.
    filter->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->Alarms() == QList<QDateTime>{dayBeforeNoon}; }, 10000));
    EXPECT_EQ(center->Store().Count(uid), 4u);
}

// A camera is asked one alarm query at a time; one that stops answering and goes away ends every
// query waiting for it, and once it is back it is asked again.
TEST_F(FileBrowse, ACameraThatGoesAwayEndsEveryAlarmQueryWaitingForIt) {
    AlarmCenter* center = program.Init().GetAlarmCenter();
    ASSERT_NE(center, nullptr);
    const QDate today = QDate::currentDate();
    const QDateTime noon(today, QTime(12, 0));
    cameras.Camera(0).addPastEvent(1, static_cast<uint32_t>(noon.toSecsSinceEpoch()));
    const AlarmQueryRange range = MakeAlarmQueryRange(today, today);
    // The first argument is the number that Query returned, the third the events and the fourth
    // whether the answer is complete.
    QSignalSpy answers(center, &AlarmCenter::AlarmListAnswered);

    // The statuses as the windows get them, through the event loop.
    QList<int> statuses;
    QObject context;
    // Keeps each status in the order it comes. Asking for the state now and then could miss a
    // short time offline.
    QObject::connect(session().GetSession(uid), &SessionThread::StatusChanged, &context,
                     [&](const QString&, int status) { statuses.append(status); });
    cameras.Camera(0).misbehaviour().silent = true;
    // The camera is silent, so the first query stays open and the second has to wait behind it. A
    // number other than 0 means that a query was taken on.
    const quint64 first = center->Query(CameraUid(uid), range.start, range.end, AlarmCenter::Use::AnswerOnly);
    const quint64 second = center->Query(CameraUid(uid), range.start, range.end, AlarmCenter::Use::AnswerOnly);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(center->IsPending(first));
    EXPECT_TRUE(center->IsPending(second));
    cameras.Camera(0).dropSessions();
    // The lost connection has to end both: the one under way and the one that had not been sent.
    // They end in the order in which they were asked, marked as incomplete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 15000));
    EXPECT_EQ(answers.at(0).at(0).toULongLong(), first);
    EXPECT_EQ(answers.at(1).at(0).toULongLong(), second);
    EXPECT_FALSE(answers.at(0).at(3).toBool()) << "no complete answer came";
    EXPECT_FALSE(center->IsPending(first));
    // An unknown camera is refused at once with 0. No signal follows for it, as the count of three
    // further down confirms.
    EXPECT_EQ(center->Query(CameraUid(QStringLiteral("NOSUCHCAMERA")), range.start, range.end, AlarmCenter::Use::AnswerOnly), 0u);

    cameras.Camera(0).misbehaviour().silent = false;
    // Requires an online status that comes after the first offline one. The online state from
    // before the drop could otherwise be taken for the return.
    const auto backOnline = [&] {
        const qsizetype gone = statuses.indexOf(SessionThread::Status_Offline);
        return gone >= 0 && statuses.indexOf(SessionThread::Status_Online, gone) > gone;
    };
    ASSERT_TRUE(QTest::qWaitFor(backOnline, 30000));
    const quint64 third = center->Query(CameraUid(uid), range.start, range.end, AlarmCenter::Use::AnswerOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 3; }, 10000));
    EXPECT_EQ(answers.at(2).at(0).toULongLong(), third);
    EXPECT_TRUE(answers.at(2).at(3).toBool());
    // The one alarm entered above comes back, so the ended queries left nothing behind that spoils
    // a later answer.
    EXPECT_EQ(answers.at(2).at(2).value<QList<AlarmEvent>>().size(), 1);
}

// A camera's name as long as the record holds is shown whole in the camera list.
TEST_F(FileBrowse, TheLongestCameraNameIsShownWhole) {
    // This camera has no session: being added to the list is enough for its name to be shown and
    // measured.
    browser->AddDevice(CameraUid(QStringLiteral("LONG-NAME-CAMERA-0001")), QStringLiteral("WAREHOUSE NORTH ENTRANCE 02"));
    // Lets the list lay itself out with the new entry, before the texts are compared with the room
    // they have.
    QCoreApplication::processEvents();
    const QStringList cut = guitest::CutTexts(browser);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

TEST_F(FileBrowse, ScreenshotInGerman) {
    delete browser.data();
    // The first window is deleted before this and the new one built after it, so the new window is
    // German from the start.
    ChosenLanguage german(QStringLiteral("de"));
    browser = new FileBrowseDlg;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->InitWindow();
    browser->AddDevice(CameraUid(uid), cameraName);
    browser->show();
    const QDateTime alarm(QDate::currentDate(), QTime(10, 0));
    // Entered before the query, so that the strip has an alarm to show by the time the picture is
    // taken.
    cameras.Camera(0).addPastEvent(1, static_cast<uint32_t>(alarm.toSecsSinceEpoch()));
    Query(0);
    ASSERT_GT(RowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->Timeline()->Alarms().isEmpty(); }, 10000));
    EXPECT_EQ(child<QPushButton>("common_app_small")->text(), QStringLiteral("Abfragen"));
    guitest::SaveScreenshot(browser, QStringLiteral("file_browse_dlg_de"));
}

} // namespace

#include "test_file_browse.moc"
