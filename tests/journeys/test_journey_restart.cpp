// What carries over from one start of the program to the next on the same computer, and what a
// lost camera does to the windows that show it: an account's camera added in one run is there
// in the next, another account sees only its own cameras, the login remembers who logged in;
// local mode keeps its cameras when the program next starts in another language; and a camera
// that leaves the network and comes back while its tile, its settings window and the recordings
// browser are open.
//
// Successive runs share one tree, as one computer does: each run starts in a fresh tree that
// gets the previous run's conf/, keys/ and temp/ before its login. The log writers keep the file
// of their first run, so the first run's log folder holds the lines of every run.

#include "AddDeviceDlg.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceSetDlg.h"
#include "DeviceWidget.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "Linkvane.h"
#include "LayoutMenu.h"
#include "LayoutStore.h"
#include "LiveViewOpener.h"
#include "LoginDlg.h"
#include "PlaybackWidget.h"
#include "RecordModeDlg.h"
#include "ProgramJourney.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "WireOpeners.h"
#include "record/RecordingRepair.h"
#include "records/IoTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kWaitMs = 15000;

// Copies the folder's files and folders below `to`, with their permissions (the password key
// must stay private to be used).
bool CopyFolder(const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir()) {
        return true;
    }
    QDir().mkpath(to);
    QFile::setPermissions(to, QFileInfo(from).permissions());
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(source, target)) {
            ADD_FAILURE() << "could not carry " << source.toStdString() << " over";
            return false;
        }
        QFile::setPermissions(target, it.fileInfo().permissions());
    }
    return true;
}

// One start of the program up to its login, and its end as the confirmed exit leaves it.
class ProgramRun {
public:
    explicit ProgramRun(const ProgramRun* previous = nullptr) : m_program(std::make_unique<guitest::ProgramUnderTest>()) {
        EXPECT_TRUE(m_program->Started());
        WireOpeners();
        if (previous) {
            for (const char* folder : {"conf", "keys", "temp"}) {
                CopyFolder(previous->m_program->Path(folder), m_program->Path(folder));
            }
        }
    }
    ~ProgramRun() { Quit(); }

    // Fills in the login dialog start-up shows: `user` and `password` typed unless empty (then
    // what the dialog remembered stays), local mode ticked or not, "Remember me" ticked when
    // asked. True once the device list is shown.
    bool LogIn(const QString& user, const QString& password, bool local, bool remember = false,
               std::function<void(LoginDlg*)> look = {}) {
        guitest::WhenShown<LoginDlg> login([&](LoginDlg* dialog) {
            if (look) {
                look(dialog);
            }
            guitest::WindowDriver driver(dialog);
            auto* localBox = FindBox(dialog, LoginDlg::tr("Local mode"));
            if (localBox && localBox->isChecked() != local) {
                driver.ClickText(LoginDlg::tr("Local mode"));
            }
            if (!user.isEmpty()) {
                driver.Type("user_name", user);
                driver.Type("password", password);
            }
            auto* rememberBox = FindBox(dialog, LoginDlg::tr("Remember me"));
            if (remember && rememberBox && !rememberBox->isChecked()) {
                driver.ClickText(LoginDlg::tr("Remember me"));
            }
            driver.ClickText(LoginDlg::tr("Login"));
            QTimer::singleShot(2 * kWaitMs, dialog, [dialog] {
                if (dialog->isVisible()) {
                    dialog->OnClickedCancel();
                }
            });
        });
        const bool started = m_program->Init().StartWindows();
        EXPECT_TRUE(started) << "no device list after the login; boxes: " << m_boxes->Texts().join(" | ").toStdString();
        DeviceListDlg* list = List();
        if (!started || !list) {
            return false;
        }
        // What a confirmed exit does after its clean-up: the end of the event loop, noted here.
        list->SetQuit([this] { m_quitAsked = true; });
        return QTest::qWaitForWindowExposed(list);
    }

    DeviceListDlg* List() const {
        return m_program->Started() && !m_stopped ? qobject_cast<DeviceListDlg*>(m_program->Init().GetMainWindow())
                                                  : nullptr;
    }
    bool Online(const QString& uid) const {
        return QTest::qWaitFor([&] {
            const DeviceWidget* row = List() ? List()->ItemOf(CameraUid(uid)) : nullptr;
            return row && row->StatusText() == DeviceWidget::StatusLabel(SessionThread::Status_Online);
        }, kWaitMs);
    }
    Linkvane& Session() { return m_program->Session(); }
    guitest::ProgramUnderTest& Program() { return *m_program; }
    guitest::MessageBoxResponder& Boxes() { return *m_boxes; }

    // The main window's close button, the exit confirmed; then what the program's entry does
    // once the event loop has ended: the live view goes, then the start-up manager.
    void ExitThroughTheCloseButton() {
        DeviceListDlg* list = List();
        ASSERT_NE(list, nullptr);
        m_boxes->Clear();
        ASSERT_TRUE(guitest::WindowDriver(list).Click("close"));
        ASSERT_TRUE(m_quitAsked) << "the confirmed exit did not end the program";
        EXPECT_EQ(m_boxes->Texts().join(" | ").toStdString(),
                  DeviceListDlg::tr("Are you sure you want to exit?").toStdString());
        Quit();
    }

private:
    static QCheckBox* FindBox(QWidget* dialog, const QString& text) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (box->text() == text) {
                return box;
            }
        }
        return nullptr;
    }
    void Quit() {
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        delete liveview::VideoSession();
        m_program->Stop();
        m_boxes.reset();
    }

    std::unique_ptr<guitest::ProgramUnderTest> m_program;
    // Answers this run's boxes only: it goes when the run ends.
    std::unique_ptr<guitest::MessageBoxResponder> m_boxes =
        std::make_unique<guitest::MessageBoxResponder>(QMessageBox::Yes);
    bool m_quitAsked = false;
    bool m_stopped = false;
};

// Fails the test for the faults a person does not see, in every log of the runs.
void CheckRuns(const guitest::ConnectionWarnings& warnings, std::initializer_list<ProgramRun*> runs) {
    for (ProgramRun* run : runs) {
        for (const QString& line : guitest::AssertedLogLines(run->Program().Path("log"))) {
            ADD_FAILURE() << "asserted in the log: " << line.toStdString();
        }
    }
    for (const QString& warning : warnings.Messages()) {
        ADD_FAILURE() << "Qt warned: " << warning.toStdString();
    }
}

void AddByUid(DeviceListDlg* list, const QString& name, const QString& uid, const QString& password) {
    guitest::WhenShown<AddDeviceDlg> add([&](AddDeviceDlg* dialog) {
        journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Device name:")), name);
        journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Device UID:")), uid);
        journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("UID password:")), password);
        guitest::WindowDriver(dialog).ClickText(AddDeviceDlg::tr("Submit"));
    });
    ASSERT_TRUE(guitest::WindowDriver(list).Click("add_device"));
    ASSERT_TRUE(add.Wait(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowOf(CameraUid(uid)) >= 0; }, kWaitMs)) << "the added camera has no row";
}

QStringList RowsOf(DeviceListDlg* list, const guitest::EmulatedCameras& cameras) {
    QStringList names;
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        if (const DeviceWidget* row = list->ItemOf(CameraUid(cameras.Uid(i)))) {
            names.append(row->GetName());
        }
    }
    return names;
}

const QString kFirst = QStringLiteral("first@example.com");
const QString kSecond = QStringLiteral("second@example.com");

TEST(RestartJourney, AnAddedCameraComesBackAnotherAccountSeesOnlyItsOwnAndTheLoginRemembers) {
    guitest::EmulatedCameras cameras{3};
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    guitest::AccountServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    server.PointProgramAtIt();
    ASSERT_TRUE(server.AddUser(kFirst, "first-pw1"));
    ASSERT_TRUE(server.AddCamera(kFirst, cameras.Uid(0), cameras.Name(0), cameras.Password(0)));
    ASSERT_TRUE(server.AddUser(kSecond, "second-pw2"));
    ASSERT_TRUE(server.AddCamera(kSecond, cameras.Uid(2), cameras.Name(2), cameras.Password(2)));
    guitest::ConnectionWarnings warnings;

    // ---- First run: the first account, remembered; a camera added; the live view open at exit.
    ProgramRun first;
    ASSERT_TRUE(first.LogIn(kFirst, "first-pw1", false, true));
    ASSERT_TRUE(first.Online(cameras.Uid(0)));
    AddByUid(first.List(), "Added", cameras.Uid(1), cameras.Password(1));
    ASSERT_TRUE(first.Online(cameras.Uid(1)));
    ASSERT_TRUE(guitest::WindowDriver::DoubleClickRow(first.List()->ListView(), first.List()->RowOf(CameraUid(cameras.Uid(0)))));
    ASSERT_TRUE(QTest::qWaitFor([] { return liveview::VideoSession() != nullptr; }, kWaitMs));
    VideoSessionDlg* live = liveview::VideoSession();
    VideoWidget* tile = live->Tabs()->FindVideo(cameras.Uid(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));
    // Still recording when the person quits: the file must be finished, not left for a repair.
    guitest::WhenShown<RecordModeDlg> mode([](RecordModeDlg* dialog) {
        guitest::WindowDriver choose(dialog);
        if (!choose.ClickText(RecordModeDlg::tr("Local mode")) || !choose.ClickText(RecordModeDlg::tr("Submit"))) {
            dialog->reject();
        }
    });
    ASSERT_TRUE(guitest::WindowDriver(live).Click("recording"));
    // Asked only once the camera said it has a card; before that it records here without asking.
    const QString folder = first.Program().Path("temp/video/" + cameras.Name(0));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QFileInfoList files = QDir(folder).entryInfoList({"*.avi"}, QDir::Files);
        return files.size() == 1 && files.first().size() > 30000;
    }, kWaitMs)) << "no recording grew in " << folder.toStdString();
    first.ExitThroughTheCloseButton();
    const QStringList recorded = QDir(folder).entryList({"*.avi"}, QDir::Files);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_TRUE(record::IsCompleteAvi(QDir(folder).filePath(recorded.first())))
        << "the recording running at the exit was left unfinished";

    // ---- Second run: another account sees its own camera and none of the first's.
    ProgramRun second(&first);
    ASSERT_TRUE(second.LogIn(kSecond, "second-pw2", false));
    ASSERT_TRUE(second.Online(cameras.Uid(2)));
    EXPECT_EQ(RowsOf(second.List(), cameras), QStringList{cameras.Name(2)});
    EXPECT_EQ(second.Session().GetSession(cameras.Uid(0)), nullptr);
    second.ExitThroughTheCloseButton();

    // ---- Third run: the dialog offers the last account; the first account's cameras are
    // there, the added one under its name.
    ProgramRun third(&second);
    QString offeredUser;
    ASSERT_TRUE(third.LogIn(kFirst, "first-pw1", false, false, [&](LoginDlg* dialog) {
        offeredUser = dialog->findChild<QLineEdit*>("user_name")->text();
        guitest::SaveScreenshot(dialog, "journey_login_dlg_remembered_en");
    }));
    EXPECT_EQ(offeredUser, kSecond) << "the login does not offer the account of the last run";
    ASSERT_TRUE(third.Online(cameras.Uid(0)));
    ASSERT_TRUE(third.Online(cameras.Uid(1)));
    EXPECT_EQ(third.List()->ItemOf(CameraUid(cameras.Uid(1)))->GetName(), "Added");
    EXPECT_EQ(third.List()->ItemOf(CameraUid(cameras.Uid(2))), nullptr);
    third.ExitThroughTheCloseButton();

    CheckRuns(warnings, {&first, &second, &third});
}

TEST(RestartJourney, LocalModeKeepsItsCamerasWhenTheProgramNextStartsInAnotherLanguage) {
    guitest::EmulatedCameras cameras{1};
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    guitest::ConnectionWarnings warnings;

    // ---- First run, in German: a camera added in local mode.
    ProgramRun first;
    {
        guitest::LanguageScope german(QStringLiteral("de"));
        ASSERT_TRUE(german.Loaded());
        ASSERT_TRUE(first.LogIn(QString(), QString(), true));
        AddByUid(first.List(), "Flur", cameras.Uid(0), cameras.Password(0));
        ASSERT_TRUE(first.Online(cameras.Uid(0)));
        guitest::SaveScreenshot(first.List(), "journey_device_list_dlg_local_de");
        first.ExitThroughTheCloseButton();
    }

    // ---- Second run, in English: local mode is still ticked, and the camera is still there.
    ProgramRun second(&first);
    bool localOffered = false;
    ASSERT_TRUE(second.LogIn(QString(), QString(), true, false, [&](LoginDlg* dialog) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            localOffered = localOffered || (box->text() == LoginDlg::tr("Local mode") && box->isChecked());
        }
    }));
    EXPECT_TRUE(localOffered) << "the login forgot local mode";
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.List()->RowOf(CameraUid(cameras.Uid(0))) >= 0; }, kWaitMs))
        << "the camera added in local mode is gone after a start in another language";
    second.ExitThroughTheCloseButton();

    CheckRuns(warnings, {&first, &second});
}

TEST(RestartJourney, LocalModeKeepsWhatWasAddedAndForgetsWhatWasDeleted) {
    guitest::EmulatedCameras cameras{2};
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    guitest::ConnectionWarnings warnings;

    ProgramRun first;
    ASSERT_TRUE(first.LogIn(QString(), QString(), true));
    AddByUid(first.List(), "Kept", cameras.Uid(0), cameras.Password(0));
    AddByUid(first.List(), "Dropped", cameras.Uid(1), cameras.Password(1));
    ASSERT_TRUE(first.Online(cameras.Uid(0)));
    ASSERT_TRUE(first.Online(cameras.Uid(1)));
    first.Boxes().Clear();
    ASSERT_TRUE(journey::ChooseFromRowMenu(first.List(), cameras.Uid(1), DeviceListWidget::tr("Delete")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.List()->RowOf(CameraUid(cameras.Uid(1))) < 0; }, kWaitMs));
    first.ExitThroughTheCloseButton();

    ProgramRun second(&first);
    ASSERT_TRUE(second.LogIn(QString(), QString(), true));
    ASSERT_TRUE(second.Online(cameras.Uid(0))) << "the camera kept in local mode did not come back";
    EXPECT_EQ(RowsOf(second.List(), cameras), QStringList{"Kept"});
    second.ExitThroughTheCloseButton();

    CheckRuns(warnings, {&first, &second});
}

// Chooses the entry of the button's menu as a person does: the press opens the menu (and waits in
// it), the entry is clicked once the menu shows.
bool ChooseFromButtonMenu(QPushButton* button, const QString& entry) {
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu) {
        ADD_FAILURE() << "the button has no menu";
        return false;
    }
    bool chosen = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, menu, [&] {
        if (!menu->isVisible()) {
            return;
        }
        look.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry && action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->hide();
    });
    look.start();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(chosen) << "the menu has no entry " << entry.toStdString();
    return chosen;
}

TEST(RestartJourney, ASavedLayoutComesBackAtTheNextStartWithoutTheCameraDeletedSince) {
    guitest::EmulatedCameras cameras{2};
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    guitest::ConnectionWarnings warnings;

    // ---- First run, local mode: two cameras in four-view, saved as a layout.
    ProgramRun first;
    ASSERT_TRUE(first.LogIn(QString(), QString(), true));
    AddByUid(first.List(), "Yard", cameras.Uid(0), cameras.Password(0));
    AddByUid(first.List(), "Gate", cameras.Uid(1), cameras.Password(1));
    ASSERT_TRUE(first.Online(cameras.Uid(0)));
    ASSERT_TRUE(first.Online(cameras.Uid(1)));
    for (int i : {0, 1}) {
        ASSERT_TRUE(guitest::WindowDriver::DoubleClickRow(first.List()->ListView(),
                                                          first.List()->RowOf(CameraUid(cameras.Uid(i)))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return liveview::IsCameraShownInLiveView(CameraUid(cameras.Uid(i))); }, kWaitMs));
        if (i == 0) {
            ASSERT_TRUE(guitest::WindowDriver(liveview::VideoSession()).Click("four_dev"));
        }
    }
    VideoSessionDlg* live = liveview::VideoSession();
    const liveview::SavedLayout shown = live->CurrentLayout();
    ASSERT_EQ(shown.splitCount, 4);
    ASSERT_EQ(shown.tiles, (QStringList{cameras.Uid(0), cameras.Uid(1), "", ""}));
    guitest::WhenShown<QInputDialog> naming([](QInputDialog* dialog) {
        guitest::SaveScreenshot(dialog, "journey_layout_name_dlg_en");
        dialog->setTextValue(QStringLiteral("Yard & gate"));
        dialog->accept();
    });
    auto* layouts = live->findChild<QPushButton*>("layouts");
    ASSERT_TRUE(ChooseFromButtonMenu(layouts, liveview::LayoutMenu::tr("Save layout...")));
    ASSERT_TRUE(naming.Wait(kWaitMs));
    const QString layoutsFile = first.Program().Path("conf/Local mode/layouts.ini");
    EXPECT_TRUE(QFile::exists(layoutsFile)) << "no layouts file in local mode's folder";

    // A tour of the cameras at its shortest interval: single view, then the next camera's tab.
    ASSERT_TRUE(liveview::LayoutStore(layoutsFile).SetTourSeconds(liveview::LayoutStore::kMinTourSeconds));
    QSignalSpy moved(live->Layouts(), &liveview::LayoutMenu::TourMoved);
    ASSERT_TRUE(ChooseFromButtonMenu(layouts, liveview::LayoutMenu::tr("Tour of the cameras")));
    EXPECT_EQ(live->Tabs()->GetSplitCount(), 1);
    EXPECT_EQ(live->Tabs()->currentIndex(), 1);
    ASSERT_TRUE(moved.wait(3 * liveview::LayoutStore::kMinTourSeconds * 1000)) << "the tour did not move";
    EXPECT_EQ(live->Tabs()->currentIndex(), 2);
    live->Layouts()->StopTour();

    // The person closes the live view, deletes one camera, and quits.
    first.Boxes().Clear();
    guitest::WindowDriver(live).Click("close");
    ASSERT_TRUE(QTest::qWaitFor([] { return liveview::VideoSession() == nullptr; }, kWaitMs));
    ASSERT_TRUE(journey::ChooseFromRowMenu(first.List(), cameras.Uid(1), DeviceListWidget::tr("Delete")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.List()->RowOf(CameraUid(cameras.Uid(1))) < 0; }, kWaitMs));
    first.ExitThroughTheCloseButton();

    // ---- Second run: the live view opens by itself with the kept camera in its tile, the
    // deleted one's tile free and named in a notice.
    ProgramRun second(&first);
    ASSERT_TRUE(second.LogIn(QString(), QString(), true));
    ASSERT_TRUE(QTest::qWaitFor([] { return liveview::VideoSession() != nullptr; }, kWaitMs))
        << "the last layout was not restored at the start";
    VideoSessionDlg* restored = liveview::VideoSession();
    const liveview::SavedLayout now = restored->CurrentLayout();
    EXPECT_EQ(now.splitCount, 4);
    EXPECT_EQ(now.tiles, (QStringList{cameras.Uid(0), "", "", ""}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.Boxes().Texts().isEmpty(); }, kWaitMs));
    EXPECT_EQ(second.Boxes().Texts().join(" | ").toStdString(),
              VideoSessionDlg::tr("The layout \"%1\" shows cameras that are no longer in the list: %2. Their tiles "
                                  "stay empty.")
                  .arg("Yard & gate", cameras.Uid(1))
                  .toStdString());
    VideoWidget* tile = restored->Tabs()->FindVideo(cameras.Uid(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs)) << "the restored tile shows no picture";
    // The saved layout is in the menu under its name, the ampersand shown as typed.
    layouts = restored->findChild<QPushButton*>("layouts");
    layouts->menu()->aboutToShow();
    QStringList entries;
    for (QAction* action : layouts->menu()->actions()) {
        entries.append(action->data().toString());
    }
    EXPECT_TRUE(entries.contains("Yard & gate"));
    guitest::SaveScreenshot(restored, "journey_video_session_dlg_layout_restored_en");
    second.ExitThroughTheCloseButton();

    CheckRuns(warnings, {&first, &second});
}

// ---- A camera that goes away and comes back.

class OfflineJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    guitest::EmulatedCameras cameras{1};
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
};

TEST_F(OfflineJourney, ACameraLeavesAndComesBackWhileItsTileSettingsAndRecordingsAreOpen) {
    ASSERT_TRUE(journey.LogIn());
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));
    VideoSessionDlg* live = journey.OpenInLiveView(uid);
    ASSERT_NE(live, nullptr);
    VideoWidget* tile = live->Tabs()->FindVideo(uid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));

    // The recordings browser plays a recording from the camera's card.
    guitest::WhenShown<FileBrowseDlg> browserShown;
    ASSERT_TRUE(guitest::WindowDriver(journey.DeviceList()).Click("file_browse"));
    ASSERT_TRUE(browserShown.Wait(kWaitMs));
    FileBrowseDlg* browser = browserShown.Window();
    auto* type = browser->findChild<QComboBox*>("video_type");
    ASSERT_NE(journey::OpenPopup(type), nullptr);
    ASSERT_TRUE(journey::ClickPopupRow(type, 2));
    ASSERT_TRUE(guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query")));
    QListView* events = browser->findChild<QListView*>("event_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->model()->rowCount() > 0; }, kWaitMs)) << "no card recordings";
    const QPoint firstRow = events->visualRect(events->model()->index(0, 0)).center();
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, firstRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->Playback()->IsStopped(); }, kWaitMs));

    // The settings window is modal: the rest happens while it is open.
    bool acted = false;
    guitest::WhenShown<DeviceSetDlg> settings([&](DeviceSetDlg* window) {
        acted = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->AllPagesFilled(); }, kWaitMs)) << "the pages never filled";
        guitest::SaveScreenshot(window, "journey_device_set_dlg_offline_en");

        // ---- Gone: the row, the tile and the browser say so; the card playback ends.
        cameras.Camera(0).goAway();
        EXPECT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Offline));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->CurrentEvent().has_value(); }, kWaitMs))
            << "the card playback of a gone camera goes on";
        EXPECT_FALSE(browser->findChild<QPushButton*>("play_video")->isChecked());
        guitest::SaveScreenshot(live, "journey_video_session_dlg_offline_en");
        // The camera is back on the network while the window is still open.
        cameras.Camera(0).comeBack();
        EXPECT_TRUE(window->isVisible()) << "the settings window went with the camera";
        guitest::WindowDriver(window).Click("dev_close");
    });
    ASSERT_TRUE(guitest::WindowDriver(live).Click("device_set"));
    ASSERT_TRUE(acted) << "Device properties showed no settings window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.Window() || !settings.Window()->isVisible(); }, kWaitMs));

    // ---- Back: after a failed connect the next try comes a minute later, so the person asks for
    // the picture with the play button, confirms the reconnect, and the tile plays again.
    const std::uint64_t painted = tile->PaintedFrames();
    guitest::WindowDriver driver(live);
    journey.Boxes().Clear();
    EXPECT_FALSE(driver.Find<QPushButton>("play")->isChecked()) << "the play button stays lit for a gone camera";
    if (!driver.Find<QPushButton>("play")->isChecked()) {
        ASSERT_TRUE(driver.Click("play"));
    }
    EXPECT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));
    EXPECT_EQ(journey.Boxes().Texts(), QStringList{"The device is not connected, do you want to connect it?"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > painted + 2; }, kWaitMs))
        << "the tile shows no picture after the camera came back; it says " << tile->GetStatusText().toStdString();
    EXPECT_TRUE(driver.Find<QPushButton>("play")->isChecked());
    journey.Boxes().Clear();

    // ---- Its settings window opens again, filled.
    guitest::WhenShown<DeviceSetDlg> again([&](DeviceSetDlg* window) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->AllPagesFilled(); }, kWaitMs))
            << "the pages of the camera that came back never filled";
        guitest::WindowDriver(window).Click("dev_close");
    });
    ASSERT_TRUE(driver.Click("device_set"));
    ASSERT_TRUE(again.Acted());

    // ---- The browser's card works again.
    ASSERT_TRUE(guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->model()->rowCount() > 0; }, kWaitMs));
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, firstRow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->Playback()->IsStopped(); }, kWaitMs))
        << "the card does not play after the camera came back";
    EXPECT_TRUE(journey.Boxes().Texts().isEmpty()) << journey.Boxes().Texts().join(" | ").toStdString();
}

} // namespace
