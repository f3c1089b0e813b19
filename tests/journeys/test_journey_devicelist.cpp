// The device list as a person keeps it: a camera added by its UID and password, another found by
// the LAN search and added from there, renamed and deleted through the row's menu, a camera
// dragged from its row onto a free tile of the live view; an alarm the camera raises shown in the
// alarm window; and a camera whose saved record schedule makes it record by itself. Each step is
// checked where it lands: the row and its state, the camera's session and command log, the disk.

#include "AddDeviceDlg.h"
#include "AlarmMsgDlg.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceWidget.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "Linkvane.h"
#include "LiveViewOpener.h"
#include "MultiVideoWidget.h"
#include "PlaybackWidget.h"
#include "ProgramJourney.h"
#include "SearchDeviceDlg.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "record/RecordPaths.h"
#include "record/RecordingRepair.h"
#include "records/IoTypes.h"
#include "records/Schedule.h"

#include <QDirIterator>
#include <QListView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kWaitMs = 15000;

std::vector<camsim::CameraOptions> Named(std::initializer_list<const char*> names) {
    std::vector<camsim::CameraOptions> cameras;
    for (const char* name : names) {
        camsim::CameraOptions options;
        options.name = name;
        cameras.push_back(options);
    }
    return cameras;
}

std::size_t Count(guitest::EmulatedCameras& cameras, std::size_t camera, uint32_t type) {
    const auto commands = cameras.Camera(camera).recentCommands();
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), type));
}

// The add dialog the program opens, filled in and submitted as a person does.
void FillAddDialog(AddDeviceDlg* dialog, const QString& name, const QString& uid, const QString& password) {
    guitest::WindowDriver driver(dialog);
    journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Device name:")), name);
    if (!uid.isEmpty()) {
        journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Device UID:")), uid);
    }
    journey::TypeInto(journey::EditBesideLabel(dialog, AddDeviceDlg::tr("UID password:")), password);
    driver.ClickText(AddDeviceDlg::tr("Submit"));
}

class DeviceListJourney : public testing::Test {
protected:
    void TearDown() override { journey.Finish(); }

    guitest::EmulatedCameras onAccount{Named({"Front door"})};
    guitest::EmulatedCameras toAdd{Named({"Porch", "Shed"})};
    // The cameras on the account and the ones still to be added, both reached on loopback; set
    // before the program starts, which reads it.
    bool bothReached = [this] {
        guitest::SetClientP2PEnvironment(onAccount.ProbeTarget() + QLatin1Char(',') + toAdd.ProbeTarget());
        return true;
    }();
    guitest::AccountServer server;
    guitest::ProgramJourney journey{onAccount, &server};
};

TEST_F(DeviceListJourney, AddByUidAndFromTheSearchRenameDeleteAndDragOntoATile) {
    ASSERT_TRUE(toAdd.Ok()) << toAdd.Error().toStdString();
    ASSERT_TRUE(journey.LogIn());
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(journey.WaitForStatus(onAccount.Uid(0), SessionThread::Status_Online));
    guitest::SaveScreenshot(list, "journey_device_list_dlg_online_en");

    // ---- Add by UID and password: typed in lower case, kept in upper case; a mistyped password
    // shows on the row, and the row's Modify with the right one brings the camera online.
    const QString porch = toAdd.Uid(0);
    {
        guitest::WhenShown<AddDeviceDlg> add([&](AddDeviceDlg* dialog) {
            guitest::SaveScreenshot(dialog, "journey_add_device_dlg_by_uid_en");
            FillAddDialog(dialog, "Porch", porch.toLower(), "mistyped");
        });
        ASSERT_TRUE(guitest::WindowDriver(list).Click("add_device"));
        ASSERT_TRUE(add.Wait(kWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowOf(CameraUid(porch)) >= 0; }, kWaitMs))
        << journey.Boxes().Texts().join(" | ").toStdString();
    EXPECT_EQ(list->ItemOf(CameraUid(porch))->GetName(), "Porch");
    ASSERT_TRUE(journey.WaitForStatus(porch, SessionThread::Status_InvalidPassword));
    {
        guitest::WhenShown<AddDeviceDlg> modify(
            [&](AddDeviceDlg* dialog) { FillAddDialog(dialog, "Porch", QString(), toAdd.Password(0)); });
        ASSERT_TRUE(journey::ChooseFromRowMenu(list, porch, DeviceListWidget::tr("Modify")));
        ASSERT_TRUE(modify.Wait(kWaitMs));
    }
    ASSERT_TRUE(journey.WaitForStatus(porch, SessionThread::Status_Online));
    EXPECT_TRUE(journey.Session().IsConnected(porch));

    // ---- The LAN search lists every camera on the network, the listed ones grey; the new one
    // is added from its row.
    const QString shed = toAdd.Uid(1);
    list->findChild<QPushButton*>("search_dev")->click();
    SearchDeviceDlg* search = list->SearchWindow();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    ASSERT_TRUE(guitest::WindowDriver(search).ClickText(SearchDeviceDlg::tr("Search")));
    QTableWidget* table = search->Table();
    const auto rowOf = [&](const QString& uid) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 2) && table->item(row, 2)->text() == uid) {
                return row;
            }
        }
        return -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf(shed) >= 0 && rowOf(onAccount.Uid(0)) >= 0; }, kWaitMs))
        << table->rowCount() << " rows found";
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(rowOf(onAccount.Uid(0)), 2)->foreground().color(), QColor("gray"));
    EXPECT_NE(table->item(rowOf(shed), 2)->foreground().color(), QColor("gray"));
    EXPECT_TRUE(table->item(rowOf(shed), 1)->text().startsWith("127.")) << table->item(rowOf(shed), 1)->text().toStdString();
    guitest::SaveScreenshot(search, "journey_search_device_dlg_found_en");
    {
        guitest::WhenShown<AddDeviceDlg> add([&](AddDeviceDlg* dialog) {
            // The UID comes from the search and cannot be changed.
            QLineEdit* uidEdit = journey::EditBesideLabel(dialog, AddDeviceDlg::tr("Device UID:"));
            EXPECT_TRUE(uidEdit && uidEdit->text() == shed && uidEdit->isReadOnly());
            FillAddDialog(dialog, "Shed", QString(), toAdd.Password(1));
        });
        // A view acts on a double-click only on the row that was pressed first, as a person does.
        const QPoint cell = table->visualRect(table->model()->index(rowOf(shed), 2)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_TRUE(add.Wait(kWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowOf(CameraUid(shed)) >= 0; }, kWaitMs))
        << journey.Boxes().Texts().join(" | ").toStdString();
    ASSERT_TRUE(journey.WaitForStatus(shed, SessionThread::Status_Online));
    // A grey row, a camera the list has: the add dialog refuses it and the list stays as it is.
    {
        journey.Boxes().Clear();
        guitest::WhenShown<AddDeviceDlg> again([&](AddDeviceDlg* dialog) {
            FillAddDialog(dialog, "Front door again", QString(), onAccount.Password(0));
            QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
        });
        const QPoint cell = table->visualRect(table->model()->index(rowOf(onAccount.Uid(0)), 2)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_TRUE(again.Wait(kWaitMs));
        EXPECT_EQ(journey.Boxes().Texts(), QStringList{"The device has been added."});
        EXPECT_EQ(list->ListView()->count(), 3);
    }
    ASSERT_TRUE(guitest::WindowDriver(search).ClickText(SearchDeviceDlg::tr("Close")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->SearchWindow() == nullptr || !search->isVisible(); }, kWaitMs));

    // ---- Rename through the row's menu: the row and the camera take the new name.
    const std::size_t namesSent = Count(toAdd, 1, IoSetDeviceNameReq);
    {
        guitest::WhenShown<AddDeviceDlg> modify([&](AddDeviceDlg* dialog) {
            guitest::SaveScreenshot(dialog, "journey_modify_device_dlg_rename_en");
            FillAddDialog(dialog, "Garden shed", QString(), toAdd.Password(1));
        });
        ASSERT_TRUE(journey::ChooseFromRowMenu(list, shed, DeviceListWidget::tr("Modify")));
        ASSERT_TRUE(modify.Wait(kWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->ItemOf(CameraUid(shed)) && list->ItemOf(CameraUid(shed))->GetName() == "Garden shed"; },
                                kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(toAdd, 1, IoSetDeviceNameReq) > namesSent; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toAdd.Name(1) == "Garden shed"; }, kWaitMs))
        << "the camera calls itself " << toAdd.Name(1).toStdString();

    // ---- Delete through the row's menu, confirmed: the row and the session go.
    journey.Boxes().Clear();
    ASSERT_TRUE(journey::ChooseFromRowMenu(list, shed, DeviceListWidget::tr("Delete")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowOf(CameraUid(shed)) < 0; }, kWaitMs));
    EXPECT_EQ(journey.Boxes().Texts(), QStringList{"Are you sure you want to delete the device?"});
    EXPECT_EQ(journey.Session().GetSession(shed), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toAdd.Camera(1).sessionCount() == 0; }, kWaitMs))
        << "the deleted camera still has a session";

    // ---- Drag a camera onto a free tile: it must have shown video once (its row has a picture
    // then), and it is not open in the live view any more.
    VideoSessionDlg* live = journey.OpenInLiveView(onAccount.Uid(0));
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(journey.OpenInLiveView(porch), live);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->ItemOf(CameraUid(porch))->HasThumbnail(); }, kWaitMs))
        << "the row never got its picture";
    const int porchTab = live->Tabs()->TabUids().indexOf(porch);
    ASSERT_EQ(porchTab, live->Tabs()->count() - 1);
    ASSERT_TRUE(journey::CloseTabByButton(live->Tabs(), porchTab));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->Tabs()->FindVideo(porch) == nullptr; }, kWaitMs));
    ASSERT_TRUE(guitest::WindowDriver(live).Click("four_dev"));
    MultiVideoWidget* grid = live->Tabs()->SplitPage();
    ASSERT_EQ(grid->Tiles().size(), 4);
    VideoWidget* target = grid->Tiles().at(3);
    ASSERT_TRUE(target->GetUID().isEmpty());
    journey.Boxes().Clear();
    ASSERT_TRUE(journey::DragRowOnto(list, porch, target));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->Tabs()->FindVideo(porch) == target; }, kWaitMs));
    EXPECT_TRUE(target->IsPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->PaintedFrames() > 0; }, kWaitMs)) << "no picture in the tile";
    EXPECT_EQ(grid->Tiles().at(0)->GetUID(), onAccount.Uid(0));
    EXPECT_TRUE(journey.Boxes().Texts().isEmpty()) << journey.Boxes().Texts().join(" | ").toStdString();
    guitest::SaveScreenshot(live, "journey_video_session_dlg_four_en");

    // ---- The row of a camera that is open cannot be deleted.
    journey.Boxes().Clear();
    ASSERT_TRUE(journey::ChooseFromRowMenu(list, porch, DeviceListWidget::tr("Delete")));
    ASSERT_TRUE(journey.Boxes().WaitForCount(1));
    EXPECT_EQ(journey.Boxes().LastText(), "Device is already open, cannot be deleted or changed.");
    EXPECT_GE(list->RowOf(CameraUid(porch)), 0);
}

// A whole day of hours, every day of the week.
SMsgAVIoctrlRecordSchedule AllDayEveryDay() {
    SMsgAVIoctrlRecordSchedule schedule{};
    std::fill(std::begin(schedule.week), std::end(schedule.week), 0x00ffffffu);
    return schedule;
}

QStringList AvisBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, {"*.avi"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    return files;
}

TEST_F(DeviceListJourney, AnAlarmReachesTheAlarmWindowAndASavedScheduleRecordsByItself) {
    // The schedule the person saved for the camera in an earlier run.
    const QString uid = onAccount.Uid(0);
    {
        QFile file(journey.Program().Path("conf/" + uid + ".dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const SMsgAVIoctrlRecordSchedule schedule = AllDayEveryDay();
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(&schedule), sizeof schedule), qint64(sizeof schedule));
    }
    ASSERT_TRUE(journey.LogIn());
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(journey.WaitForStatus(uid, SessionThread::Status_Online));

    // ---- Recording starts by itself, with nobody watching, into the camera's folder.
    const QString saveDir = journey.Program().Path("temp");
    ASSERT_TRUE(QTest::qWaitFor([&] { return journey.Session().IsScheduleRecord(uid); }, kWaitMs))
        << "the schedule never started recording";
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList files = AvisBelow(saveDir);
        return !files.isEmpty() && QFileInfo(files.first()).size() > 20000;
    }, kWaitMs)) << "no growing AVI below " << saveDir.toStdString();
    EXPECT_EQ(liveview::VideoSession(), nullptr) << "a schedule recording opens no window";

    // ---- An alarm of the camera: the count shows and flashes; the alarm window lists it.
    ASSERT_FALSE(list->AlarmCountButton()->isVisible());
    onAccount.Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->AlarmCountButton()->isVisible(); }, kWaitMs)) << "no alarm shown";
    EXPECT_EQ(list->AlarmCountButton()->text(), "1");
    EXPECT_TRUE(list->IsFlashing());
    guitest::SaveScreenshot(list, "journey_device_list_dlg_alarm_en");
    ASSERT_TRUE(guitest::WindowDriver(list).Click("alarm_num"));
    AlarmMsgDlg* alarms = list->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alarms));
    EXPECT_FALSE(list->IsFlashing());
    EXPECT_FALSE(list->AlarmCountButton()->isVisible());
    const QString motion = AlarmMsgDlg::tr("Trigger motion alarm.");
    const auto listed = [&] {
        for (int row = 0; row < alarms->EventList()->count(); ++row) {
            if (alarms->EventList()->item(row)->text().endsWith(motion)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(listed, kWaitMs)) << "the opened alarm window does not show the camera's alarm";
    guitest::SaveScreenshot(alarms, "journey_alarm_msg_dlg_listed_en");

    // ---- A second alarm while the window is open shows in it too.
    onAccount.Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->Store().Page(uid, 1).events.size() == 2; }, kWaitMs));

    // ---- The confirmed exit ends the schedule recording with a finished file.
    bool quit = false;
    list->SetQuit([&quit] { quit = true; });
    journey.Boxes().Clear();
    ASSERT_TRUE(guitest::WindowDriver(list).Click("close"));
    ASSERT_TRUE(quit);
    EXPECT_EQ(journey.Boxes().Texts(), QStringList{"Are you sure you want to exit?"});
    EXPECT_FALSE(journey.Session().IsScheduleRecord(uid));
    const QStringList files = AvisBelow(saveDir);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return record::IsCompleteAvi(files.first()); }, kWaitMs))
        << files.first().toStdString() << " was left unfinished by the exit";
}

TEST_F(DeviceListJourney, TheAlarmWindowAndTheRecordingsBrowserFollowTheListsAddsAndDeletes) {
    ASSERT_TRUE(journey.LogIn());
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(journey.WaitForStatus(onAccount.Uid(0), SessionThread::Status_Online));
    guitest::WindowDriver listDriver(list);

    // Both windows open before the camera is added.
    ASSERT_TRUE(listDriver.Click("alarm_msg"));
    AlarmMsgDlg* alarms = list->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    guitest::WhenShown<FileBrowseDlg> browserShown;
    ASSERT_TRUE(listDriver.Click("file_browse"));
    ASSERT_TRUE(browserShown.Wait(kWaitMs));
    FileBrowseDlg* browser = browserShown.Window();
    auto* browserCameras = browser->findChild<QListWidget*>("device_list");
    auto* alarmCameras = alarms->findChild<QListWidget*>("alarm_device");
    const auto names = [](QListWidget* rows) {
        QStringList shown;
        for (int row = 0; row < rows->count(); ++row) {
            shown.append(rows->item(row)->text());
        }
        return shown.join(", ").toStdString();
    };
    ASSERT_EQ(names(alarmCameras), "Front door");
    ASSERT_EQ(names(browserCameras), "Front door");

    // ---- A camera added now: its alarm shows in the alarm window under its name, and the
    // browser offers it when it is shown again.
    const QString porch = toAdd.Uid(0);
    {
        guitest::WhenShown<AddDeviceDlg> add(
            [&](AddDeviceDlg* dialog) { FillAddDialog(dialog, "Porch", porch, toAdd.Password(0)); });
        ASSERT_TRUE(listDriver.Click("add_device"));
        ASSERT_TRUE(add.Wait(kWaitMs));
    }
    ASSERT_TRUE(journey.WaitForStatus(porch, SessionThread::Status_Online));
    toAdd.Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->Store().Page(porch, 1).events.size() == 1; }, kWaitMs));
    EXPECT_EQ(names(alarmCameras), "Front door, Porch") << "the alarm window does not list the added camera";
    ASSERT_TRUE(listDriver.Click("file_browse"));
    EXPECT_EQ(names(browserCameras), "Front door, Porch");

    // ---- The camera deleted while the browser plays a recording from its card: the playback
    // ends, and neither window offers the camera any more.
    browserCameras->setCurrentRow(1);
    auto* type = browser->findChild<QComboBox*>("video_type");
    ASSERT_NE(journey::OpenPopup(type), nullptr);
    ASSERT_TRUE(journey::ClickPopupRow(type, 2));
    ASSERT_TRUE(guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query")));
    auto* events = browser->findChild<QListView*>("event_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->model()->rowCount() > 0; }, kWaitMs)) << "no card recordings";
    const QPoint firstRow = events->visualRect(events->model()->index(0, 0)).center();
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, firstRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->Playback()->IsStopped(); }, kWaitMs)) << "the card does not play";
    ASSERT_TRUE(journey::ChooseFromRowMenu(list, porch, DeviceListWidget::tr("Delete")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowOf(CameraUid(porch)) < 0; }, kWaitMs));
    ASSERT_TRUE(listDriver.Click("file_browse"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(browserCameras) == "Front door"; }, kWaitMs))
        << "the browser still offers " << names(browserCameras);
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(alarmCameras) == "Front door"; }, kWaitMs))
        << "the alarm window still offers " << names(alarmCameras);
    EXPECT_FALSE(browser->CurrentEvent().has_value()) << "the deleted camera's recording still plays";
    EXPECT_TRUE(browser->Playback()->IsStopped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return toAdd.Camera(0).sessionCount() == 0; }, kWaitMs))
        << "the deleted camera still has " << toAdd.Camera(0).sessionCount() << " sessions";

    // ---- A camera renamed: both windows call it by its new name.
    {
        guitest::WhenShown<AddDeviceDlg> modify(
            [&](AddDeviceDlg* dialog) { FillAddDialog(dialog, "Front gate", QString(), onAccount.Password(0)); });
        ASSERT_TRUE(journey::ChooseFromRowMenu(list, onAccount.Uid(0), DeviceListWidget::tr("Modify")));
        ASSERT_TRUE(modify.Wait(kWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->ItemOf(CameraUid(onAccount.Uid(0)))->GetName() == "Front gate"; },
                                kWaitMs));
    ASSERT_TRUE(listDriver.Click("file_browse"));
    EXPECT_EQ(names(browserCameras), "Front gate");
    EXPECT_EQ(names(alarmCameras), "Front gate");
}

} // namespace
