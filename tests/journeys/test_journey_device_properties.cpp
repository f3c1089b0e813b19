// A person opens a camera's device properties from the live view's side panel, reads every page,
// changes one thing on each page and keeps or discards it with OK, Apply, Cancel, Escape or the
// close button. What the camera keeps is read from the emulator's stored settings: the changed
// field moved, nothing beside it did, and the other camera was not touched.

#include "SettingsJourney.h"

#include "AlarmSetWidget.h"
#include "AreaMath.h"
#include "DetectArea.h"
#include "DetectSetWidget.h"
#include "DetectWidget.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceSetDlg.h"
#include "EmailSetDlg.h"
#include "IPAddressEdit.h"
#include "Linkvane.h"
#include "NetSetWidget.h"
#include "ScheduleSetWidget.h"
#include "ScheduleWidget.h"
#include "StatusWidget.h"
#include "TabVideoWidget.h"
#include "TimeSetDlg.h"
#include "WifiSetWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"
#include "records/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using journeytest::InDialog;
using journeytest::kWaitMs;
using journeytest::SettingsJourney;

// A null parent is treated like a missing child. Either way the failure names the object that was
// looked for and the caller receives null.
template <class T> T* Child(QWidget* parent, const char* name) {
    T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// QRect built from two points includes both corners, so {10, 10, 60, 50} has right() 60 and a
// width of 51. An all-zero record becomes a rectangle of one by one at the origin, not a null
// QRect.
QRect AreaOf(const SMotionArea& area) {
    return QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom));
}

// The hours of a day the table shows selected, as the camera's hour mask.
uint32_t SelectedHours(QTableWidget* table, int row) {
    uint32_t mask = 0;
    // Column h sets bit h, so selected columns 7 and 8 give 0x180. Columns past the table's end
    // and cells without an item count as not selected.
    for (int hour = 0; hour < 24 && hour < table->columnCount(); ++hour) {
        if (table->item(row, hour) && table->item(row, hour)->isSelected()) {
            mask |= 1u << hour;
        }
    }
    return mask;
}

// Takes the first tab bar found below the page. A failed ASSERT ends just this helper and the
// calling test goes on, which is why the result of the click is checked here and not left to the
// caller.
void ClickTab(QWidget* page, int index) {
    auto* bar = page->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(bar->currentIndex(), index);
}

// Drags from one point to another over the widget with the left button held.
void Drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    // A move event has no button that caused it, but it must list the left one as held, otherwise
    // a widget that looks at buttons() sees hovering instead of a drag. The global position is
    // derived from the same point so that both agree.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Adds nothing to the base fixture beyond the suite's name. GoogleTest builds a new fixture for
// each test, so every test starts from freshly seeded cameras and no change carries over from one
// to the next.
class DeviceProperties : public SettingsJourney {};

TEST_F(DeviceProperties, OpenForTheCameraOfTheTileWithEveryPageShowingTheCameraValues) {
    // Read before the window opens and used twice: as the values the pages must show, and at the
    // end as proof that looking at them stored nothing.
    const camsim::SettingsState stored = journeytest::Stored(Camera());
    const QString name = cameras.Name(0);
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        EXPECT_EQ(Child<QLabel>(window, "title")->text(), DeviceSetDlg::tr("Device property") + "(" + name + ")");
        EXPECT_EQ(window->PageList()->count(), 8) << "every page of a camera with Wi-Fi and a card";
        guitest::SaveScreenshot(window, "tour_device_set_status_en");

        // Status: who the camera is, its clock (400 days ahead of this computer's) and its card.
        StatusWidget* status = window->StatusPage();
        EXPECT_EQ(Child<QLabel>(status, "status_uid")->text(), Uid());
        EXPECT_EQ(Child<QLabel>(status, "status_version")->text(), "v1.2.3.4");
        // The label with the camera's name is not looked up by an object name, so all labels of
        // the page are searched for the exact text.
        bool nameShown = false;
        for (QLabel* label : status->findChildren<QLabel*>()) {
            nameShown = nameShown || label->text() == name;
        }
        EXPECT_TRUE(nameShown) << "the status page does not name the camera";
        const QString clock = Child<QLabel>(status, "status_time")->text();
        // The stored offset is 400 days, or 34,560,000 seconds, added to this computer's present
        // time.
        const QDate cameraDay = QDateTime::currentDateTime().addSecs(stored.clockOffsetSeconds).date();
        bool dayShown = false;
        // A day either side is accepted, which covers midnight passing during the test and a shift
        // between time zones. This computer's own date is some 400 days away, so a page showing
        // that still fails.
        for (int day = -1; day <= 1; ++day) {
            dayShown = dayShown || clock.contains(QLocale().toString(cameraDay.addDays(day), QLocale::ShortFormat));
        }
        EXPECT_TRUE(dayShown) << "the camera's clock shows " << clock.toStdString();
        // Only the unit is checked, since the amount depends on the emulated card.
        EXPECT_TRUE(Child<QLabel>(status, "status_sd_card")->text().endsWith(StatusWidget::tr(" MBytes")));

        // Video.
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Video setup")));
        guitest::SaveScreenshot(window, "tour_device_set_video_en");
        EXPECT_EQ(Child<QCheckBox>(window, "osd_show")->isChecked(), stored.display.osd != 0);
        // The stored number is also the row of the combo box: date_format 1 must select row 1. The
        // video mode and environment checks below rest on the same rule.
        EXPECT_EQ(Child<QComboBox>(window, "osd_show_mode")->currentIndex(), int(stored.timeMode.date_format));
        EXPECT_EQ(Child<QCheckBox>(window, "close_infrared")->isChecked(), stored.display.closeInfrared != 0);
        EXPECT_EQ(Child<QComboBox>(window, "video_mode")->currentIndex(), stored.videoMode.value);
        EXPECT_EQ(Child<QComboBox>(window, "environment_mode")->currentIndex(), stored.environment.value);

        // Alarm, and the e-mail account behind its Setup button.
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Alarm setup")));
        guitest::SaveScreenshot(window, "tour_device_set_alarm_en");
        EXPECT_EQ(Child<QSlider>(window, "motion_slider")->value(), stored.alarm.md_sensitivity);
        EXPECT_EQ(Child<QSlider>(window, "sound_slider")->value(), stored.alarm.sd_sensitivity);
        // Only the "on" button of each pair is examined. Of the seeded values 1, 0 and 1 for
        // record, snapshot and mail, the middle one must leave its button unchecked.
        EXPECT_EQ(Child<QRadioButton>(window, "record_sd_on")->isChecked(), stored.alarm.alarm_record != 0);
        EXPECT_EQ(Child<QRadioButton>(window, "snap_sd_on")->isChecked(), stored.alarm.alarm_snapshot != 0);
        EXPECT_EQ(Child<QRadioButton>(window, "snap_mail_on")->isChecked(), stored.alarm.alarm_mail != 0);
        // The click returns after the mail dialog has ended, so all checks on it belong in the
        // second function, which also has to close it.
        InDialog<EmailSetDlg>([&] { ClickButton(window->AlarmPage(), AlarmSetWidget::tr("Setup")); },
                              [&](EmailSetDlg* mail) {
                                  guitest::SaveScreenshot(mail, "tour_email_set_en");
                                  QStringList shown;
                                  // findChildren returns the fields in the order of the object
                                  // tree, and the expected list depends on it: sender, receiver,
                                  // server, port, user, password. A new line edit in the dialog
                                  // would shift the entries, and with them the index by which a
                                  // later test picks the receiver.
                                  for (QLineEdit* field : mail->findChildren<QLineEdit*>()) {
                                      shown << field->text();
                                  }
                                  EXPECT_EQ(shown, (QStringList{"door@example.com", "me@example.com",
                                                                "smtp.example.com", "2525", "door", "mail-pass"}));
                                  EXPECT_EQ(mail->findChild<QComboBox*>()->currentIndex(), stored.email.smtp_ssl);
                                  EXPECT_TRUE(mail->findChild<QCheckBox*>()->isChecked());
                                  ClickButton(mail, EmailSetDlg::tr("Cancel"));
                              });

        // Motion areas, over the live picture.
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Detect setup")));
        DetectWidget* picture = window->DetectPage()->Picture();
        // The frame arrives some time after the page is shown. The wait comes before the
        // screenshot so that the picture is in it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !picture->Picture().isNull(); }, kWaitMs)) << "no live picture";
        guitest::SaveScreenshot(window, "tour_device_set_detect_en");
        // Goes through all the areas, not just the two seeded ones, so an area drawn on the page
        // without being stored is noticed as well.
        for (int i = 0; i < int(records::kMotionAreaCount); ++i) {
            EXPECT_EQ(window->DetectPage()->Area(i)->Area(), AreaOf(stored.motion.area[i])) << "area " << i;
        }

        // Record schedule: the camera's own on the remote tab.
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Record schedule")));
        // Tab 1 holds the schedule kept by the camera and tab 0 the one kept on this computer. The
        // table is read after the switch, when it is the one in view.
        ClickTab(window->Schedules(), 1);
        guitest::SaveScreenshot(window, "tour_device_set_schedule_en");
        ScheduleSetWidget* remote = window->Schedules()->RemoteTab();
        // Table row and index into `week` are the same day. Row 2 carries the seeded hours 12 to
        // 15 and 20 to 23; the other rows must equal their stored masks just as exactly.
        for (int day = 0; day < 7; ++day) {
            EXPECT_EQ(SelectedHours(remote->WeekTable(), day), stored.schedule.week[day]) << "day " << day;
        }
        // Fatal, because the next line uses the first item, which would be null in an empty list.
        ASSERT_GE(remote->DateList()->count(), 1);
        EXPECT_TRUE(remote->DateList()->item(0)->text().contains("2027-02-14")) << remote->DateList()->item(0)->text().toStdString();

        // Wi-Fi and network.
        ASSERT_TRUE(OpenPage(window, PageRow(window, "WIFI setup")));
        guitest::SaveScreenshot(window, "tour_device_set_wifi_en");
        EXPECT_EQ(Child<QLineEdit>(window, "wifi_ssid")->text(), "CamSimNet");
        EXPECT_EQ(Child<QLineEdit>(window, "wifi_password")->text(), "wifi-pass-1");
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Net setup")));
        guitest::SaveScreenshot(window, "tour_device_set_net_en");
        EXPECT_TRUE(Child<QRadioButton>(window, "net_manual")->isChecked());
        QStringList addresses;
        // The order of the fields matters here too: address, mask, gateway and the two name
        // servers. Later tests reach the gateway as number 2 of this list.
        for (IPAddressEdit* field : window->NetPage()->findChildren<IPAddressEdit*>()) {
            addresses << field->Address();
        }
        EXPECT_EQ(addresses, (QStringList{"192.0.2.10", "255.255.255.0", "192.0.2.1", "192.0.2.53", "198.51.100.53"}));

        ASSERT_TRUE(OpenPage(window, PageRow(window, "Maintenance")));
        guitest::SaveScreenshot(window, "tour_device_set_maintenance_en");
        // The window is modal and RunProperties is still inside its click, so the test cannot go
        // on until this closes it.
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
    guitest::SaveScreenshot(journey.DeviceList(), "tour_device_list_en");
    guitest::SaveScreenshot(live, "tour_video_session_en");
    // Reading changed nothing on either camera.
    EXPECT_EQ(journeytest::WaitStored(Camera(), stored, 0), "");
    // Looks just for texts with "could not" in them. Other boxes are allowed, such as the request
    // to wait while the camera's data is loading.
    EXPECT_TRUE(journey.Boxes().Texts().filter("could not").isEmpty()) << journey.Boxes().Texts().join(" | ").toStdString();
}

// Right-clicks the row (on whatever widget shows it) and clicks the menu's entry.
bool ChooseFromRowMenu(QAbstractItemView* view, int row, const QString& entry) {
    // The point is in the viewport's coordinates. A row may be covered by a widget of its own, and
    // a synthetic event goes exactly to the widget it is sent to, so the child under the point is
    // looked up and the point translated for it. Without such a child the viewport itself is the
    // target and the point stays the same.
    const QPoint middle = view->visualRect(view->model()->index(row, 0)).center();
    QWidget* under = view->viewport()->childAt(middle);
    QWidget* target = under ? under : view->viewport();
    QTest::mousePress(target, Qt::RightButton, {}, target->mapFrom(view->viewport(), middle));
    QTest::mouseRelease(target, Qt::RightButton, {}, target->mapFrom(view->viewport(), middle));
    QMenu* menu = nullptr;
    // The menu is a window of its own and not a child of the list, so it is searched for among the
    // visible top-level widgets until one turns up.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible()) {
                menu = shown;
            }
        }
        return menu != nullptr;
    }, kWaitMs)) << "no menu for the row";
    if (!menu) {
        return false;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            // The entry is clicked at its place in the menu instead of being triggered by a call,
            // so the test takes the same way through the menu as a person.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    ADD_FAILURE() << "the row's menu has no " << entry.toStdString();
    return false;
}

// The device list's own way to the device properties: its row menu opens the camera in the live
// view (the list has no entry of its own for them). With both cameras shown there, the window is
// for the camera in front, and what is changed there reaches that camera alone.
TEST_F(DeviceProperties, OpenFromTheListMenuForTheCameraInFrontWhenTwoAreShown) {
    DeviceListDlg* list = journey.DeviceList();
    ASSERT_TRUE(ChooseFromRowMenu(list->ListView(), list->RowOf(CameraUid(cameras.Uid(1))), DeviceListWidget::tr("Open")));
    VideoWidget* garden = nullptr;
    // The assignment inside the condition is intended: once the wait succeeds, `garden` holds the
    // tile that was found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (garden = live->Tabs()->FindVideo(cameras.Uid(1))) != nullptr; }, kWaitMs))
        << "the menu's Open did not show the camera in the live view";
    // RunProperties clicks a button of the live view, not of a tile, so which camera is current
    // decides whose settings open. Without this check, a later failure could be blamed on the
    // wrong step.
    ASSERT_EQ(live->Tabs()->GetCurrentVideo(), garden) << "the camera opened last is not in front";
    ASSERT_TRUE(QTest::qWaitFor([&] { return garden->PaintedFrames() > 0; }, kWaitMs));
    const camsim::SettingsState door = journeytest::Stored(Camera());
    // Starts from what the second camera has stored, so the comparison covers all its other
    // records along with the one changed field.
    camsim::SettingsState expected = journeytest::Stored(cameras.Camera(1));
    expected.alarm.alarm_snapshot = 1;
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        EXPECT_EQ(Child<QLabel>(window, "title")->text(),
                  DeviceSetDlg::tr("Device property") + "(" + cameras.Name(1) + ")");
        EXPECT_EQ(Child<QLabel>(window->StatusPage(), "status_uid")->text(), cameras.Uid(1));
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Alarm setup")));
        guitest::WindowDriver(window).Click("snap_sd_on");
        ClickButton(window, DeviceSetDlg::tr("OK"));
    }));
    // The wait comes first, so the other camera is looked at after the change has been stored and
    // not while it is still under way.
    EXPECT_EQ(journeytest::WaitStored(cameras.Camera(1), expected), "");
    EXPECT_EQ(journeytest::Differences(door, journeytest::Stored(Camera())).join(", ").toStdString(), "")
        << "the camera behind was changed";
}

// One change a person makes on one page, and what the camera must keep afterwards: the seeded
// settings with that one field changed.
struct PageChange {
    // Shown in the failure trace, and also a key: the loop recognizes the drawn motion area by
    // this text, so a renamed entry there must be renamed in the loop too.
    const char* name;
    // The untranslated page name, as PageRow expects it.
    const char* page;
    // Runs with the page already open and must leave the window open, because the loop presses
    // Apply afterwards.
    std::function<void(DeviceSetDlg*)> change;
    // Applied to what the camera has stored just before the change, not to the seed, so it
    // describes one step and not the sum of them.
    std::function<void(camsim::SettingsState&)> expect;
};

TEST_F(DeviceProperties, EachPageChangeReachesTheCameraAndNothingBesideItMoves) {
    // The order matters, since all changes are made to the same camera and add up. The sensitivity
    // step moves 40 to 41 and has to come before the step that switches motion detection off and
    // leaves 0; the Wi-Fi password is changed before another network replaces the whole record.
    const std::vector<PageChange> changes = {
        {"infrared", "Video setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver::Click(Child<QCheckBox>(w, "close_infrared")); },
         [](camsim::SettingsState& s) { s.display.closeInfrared = 1; }},
        {"date stamp", "Video setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver(w).Click("osd_show"); },
         [](camsim::SettingsState& s) { s.display.osd = 1; }},
        {"date format", "Video setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver::Choose(Child<QComboBox>(w, "osd_show_mode"), 2); },
         [](camsim::SettingsState& s) { s.timeMode.date_format = 2; }},
        {"video mode", "Video setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver::Choose(Child<QComboBox>(w, "video_mode"), 3); },
         [](camsim::SettingsState& s) { s.videoMode.value = records::kVideoModeFlipMirror; }},
        {"environment", "Video setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver::Choose(Child<QComboBox>(w, "environment_mode"), 2); },
         [](camsim::SettingsState& s) { s.environment.value = records::kEnvironmentOutdoor; }},
        {"snapshot on alarm", "Alarm setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver(w).Click("snap_sd_on"); },
         [](camsim::SettingsState& s) { s.alarm.alarm_snapshot = 1; }},
        {"motion sensitivity", "Alarm setup",
         [](DeviceSetDlg* w) {
             // One press of the arrow key is expected to move the slider by exactly one, which is
             // what the expectation below adds.
             auto* slider = Child<QSlider>(w, "motion_slider");
             QTest::keyClick(slider, Qt::Key_Right);
         },
         [](camsim::SettingsState& s) { s.alarm.md_sensitivity += 1; }},
        {"motion detection off", "Alarm setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver(w).ClickText(AlarmSetWidget::tr("Motion")); },
         [](camsim::SettingsState& s) { s.alarm.md_sensitivity = 0; }},
        {"e-mail receiver", "Alarm setup",
         [](DeviceSetDlg* w) {
             // A second modal dialog inside the first. It has to end here, before the loop turns
             // to the Apply button of the outer window.
             InDialog<EmailSetDlg>([&] { ClickButton(w->AlarmPage(), AlarmSetWidget::tr("Setup")); },
                                   [](EmailSetDlg* mail) {
                                       guitest::WindowDriver::Type(mail->findChildren<QLineEdit*>().at(1),
                                                                   "night-shift@example.com");
                                       ClickButton(mail, EmailSetDlg::tr("OK"));
                                   });
         },
         [](camsim::SettingsState& s) { records::SetText(s.email.receiver, "night-shift@example.com"); }},
        {"time zone", "Device status",
         [](DeviceSetDlg* w) {
             InDialog<TimeSetDlg>([&] { ClickButton(w->StatusPage(), StatusWidget::tr("Setup")); },
                                  [](TimeSetDlg* time) {
                                      guitest::SaveScreenshot(time, "tour_time_set_en");
                                      // The row chosen is expected to be stored as the time zone
                                      // number itself, so row 20 becomes 20; the seed was 14.
                                      guitest::WindowDriver::Choose(time->findChild<QComboBox*>(), 20);
                                      // The seed sets the time by hand, so this choice changes the
                                      // mode as well. One Submit therefore has to carry both
                                      // fields.
                                      guitest::WindowDriver(time).ClickText(TimeSetDlg::tr("NTP server"));
                                      ClickButton(time, TimeSetDlg::tr("Submit"));
                                  });
         },
         [](camsim::SettingsState& s) {
             s.ntp.timezone = 20;
             s.ntp.mode = records::kTimeSetNtp;
         }},
        {"motion area drawn", "Detect setup",
         [](DeviceSetDlg* w) {
             // On a picture of 400 by 300 pixels the drag below runs from (280, 30) to (360, 180),
             // which is 70 to 90 percent across and 10 to 60 percent down. It ends above area 3,
             // which starts at 70 percent down, so neither seeded area is touched.
             DetectWidget* picture = w->DetectPage()->Picture();
             ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->Picture().isNull(); }, kWaitMs));
             // Area 1 is empty: a press outside area 0 (10..60 %, 10..50 %) starts it.
             Drag(picture, QPoint(picture->width() * 7 / 10, picture->height() / 10),
                  QPoint(picture->width() * 9 / 10, picture->height() * 3 / 5));
         },
         [](camsim::SettingsState&) {}}, // the drawn area is checked against what the page shows
        {"remote schedule hour", "Record schedule",
         [](DeviceSetDlg* w) {
             ClickTab(w->Schedules(), 1);
             QTableWidget* week = w->Schedules()->RemoteTab()->WeekTable();
             // Item rectangles are in viewport coordinates, hence the click on the viewport and
             // not on the table. Row 4 and column 9 correspond to bit 9 of week[4], which is
             // 0x200.
             QTest::mouseClick(week->viewport(), Qt::LeftButton, {}, week->visualItemRect(week->item(4, 9)).center());
         },
         [](camsim::SettingsState& s) { s.schedule.week[4] |= 1u << 9; }},
        {"wi-fi password", "WIFI setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver(w).Type("wifi_password", "wifi-pass-2"); },
         [](camsim::SettingsState& s) { records::SetText(s.wifi.password, "wifi-pass-2"); }},
        {"wi-fi network found by the search", "WIFI setup",
         [](DeviceSetDlg* w) {
             ASSERT_TRUE(guitest::WindowDriver(w->WifiPage()).ClickText(WifiSetWidget::tr("Search")));
             auto* list = Child<QListWidget>(w, "wifi_list");
             // The search results come in from the camera after the click, so the row can be
             // clicked only once the list is complete.
             ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }, kWaitMs)) << "the search found nothing";
             // Strongest first: CamSimNet, CamSimGuest, Workshop-WEP.
             ASSERT_TRUE(guitest::WindowDriver::ClickRow(list, 1));
             EXPECT_EQ(Child<QLineEdit>(w, "wifi_ssid")->text(), "CamSimGuest");
         },
         [](camsim::SettingsState& s) {
             // The record is compared byte for byte, so it is cleared before it is filled.
             // Otherwise the password from the step before, and the tail of a longer text, would
             // remain in the expected value.
             s.wifi = {};
             records::SetText(s.wifi.ssid, "CamSimGuest");
             s.wifi.mode = records::kWifiModeInfrastructure;
             s.wifi.enctype = records::kWifiSecurityNone;
             s.wifi.status = records::kWifiStatusConnected;
             s.wifi.signal = 45;
         }},
        {"gateway", "Net setup",
         [](DeviceSetDlg* w) {
             guitest::WindowDriver::Type(w->NetPage()->findChildren<IPAddressEdit*>().at(2), "192.0.2.254");
         },
         [](camsim::SettingsState& s) { records::SetText(s.net.gateway, "192.0.2.254"); }},
        {"automatic address", "Net setup",
         [](DeviceSetDlg* w) { guitest::WindowDriver(w).Click("net_auto"); },
         [](camsim::SettingsState& s) { s.net.dhcp = 1; }},
    };
    // Taken once before all the changes and compared after the last, so a write to the wrong
    // camera in any round shows up.
    const camsim::SettingsState garden = journeytest::Stored(cameras.Camera(1));
    for (const PageChange& change : changes) {
        SCOPED_TRACE(change.name);
        // Read anew in each round, so the earlier changes are part of the expectation and losing
        // one of them is a failure too.
        camsim::SettingsState expected = journeytest::Stored(Camera());
        change.expect(expected);
        // Empties the record of message boxes, so that the check at the end of the round concerns
        // this change alone.
        journey.Boxes().Clear();
        ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
            ASSERT_TRUE(OpenPage(window, PageRow(window, change.page)));
            change.change(window);
            // How the page turns pixels into percent is not repeated here. The area is read from
            // the page after the drag and written into `expected` before Apply, so the test checks
            // that what is shown is what gets stored.
            if (std::string(change.name) == "motion area drawn") {
                const QRect drawn = window->DetectPage()->Area(1)->Area();
                EXPECT_FALSE(drawn.isEmpty()) << "the drag drew no area";
                expected.motion.area[1] = {drawn.left(), drawn.top(), drawn.right(), drawn.bottom()};
            }
            ASSERT_TRUE(ClickButton(window, DeviceSetDlg::tr("Apply")));
            // Waits while the window is still open, which shows that Apply sent the change and
            // that closing the window was not needed for it.
            EXPECT_EQ(journeytest::WaitStored(Camera(), expected), "");
            EXPECT_TRUE(window->isVisible()) << "Apply closed the window";
            // Cancel after Apply must not take the change back: the next round starts from the
            // stored state, and the reopened window is checked after the loop.
            ClickButton(window, DeviceSetDlg::tr("Cancel"));
        }));
        EXPECT_EQ(journey.Boxes().Texts().join(" | ").toStdString(), "");
    }
    // A reopened window shows what the camera keeps now.
    const camsim::SettingsState now = journeytest::Stored(Camera());
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        EXPECT_TRUE(Child<QCheckBox>(window, "close_infrared")->isChecked());
        EXPECT_EQ(Child<QComboBox>(window, "video_mode")->currentIndex(), 3);
        // Compared with the stored record because the drawn corners depend on the picture's size
        // and have no fixed numbers.
        EXPECT_EQ(window->DetectPage()->Area(1)->Area(), AreaOf(now.motion.area[1]));
        // The change to an automatic address came after this one and was expected to alter dhcp
        // alone, so the typed gateway must still be there.
        EXPECT_EQ(window->NetPage()->findChildren<IPAddressEdit*>().at(2)->Address(), "192.0.2.254");
        EXPECT_EQ(SelectedHours(window->Schedules()->RemoteTab()->WeekTable(), 4), now.schedule.week[4]);
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
    EXPECT_EQ(journeytest::Differences(garden, journeytest::Stored(cameras.Camera(1))).join(", ").toStdString(), "")
        << "the other camera was changed";
}

// The status page's Format empties the camera's card once the person confirms, and says so.
TEST_F(DeviceProperties, FormatOnTheStatusPageEmptiesTheCardAfterTheQuestion) {
    // With an empty card, the final check for 0 recordings would pass without any formatting.
    ASSERT_GT(Camera().sdCard().count(), 0u);
    const std::size_t recordings = Camera().sdCard().count();
    journey.Boxes().Clear();
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        // Created after the pages have been filled, so the reads made while opening the window are
        // not counted.
        journeytest::CommandLog commands(Camera());
        // One refusal is queued, for the first question. The second click on Format finds no
        // queued answer and is expected to go ahead.
        journey.Boxes().QueueAnswer(QMessageBox::No);
        ASSERT_TRUE(ClickButton(window->StatusPage(), StatusWidget::tr("Format")));
        // The list has to be completely empty, so any command after the refusal fails the test,
        // not just a format command.
        EXPECT_EQ(commands.UntilFlushed(journey.Session(), Uid()), std::vector<uint32_t>()) << "declined, yet sent";
        EXPECT_EQ(Camera().sdCard().count(), recordings);
        ASSERT_TRUE(ClickButton(window->StatusPage(), StatusWidget::tr("Format")));
        // Three boxes in all: the refused question, the accepted one and the message that the card
        // was formatted. Waiting for the third keeps the window open until the camera has
        // answered.
        EXPECT_TRUE(journey.Boxes().WaitForCount(3)) << journey.Boxes().Texts().join(" | ").toStdString();
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
    EXPECT_EQ(journey.Boxes().Texts(),
              (QStringList{StatusWidget::tr("Are you sure you want to format the SD Card?"),
                           StatusWidget::tr("Are you sure you want to format the SD Card?"),
                           StatusWidget::tr("SD card successfully formatted.")}));
    EXPECT_EQ(Camera().sdCard().count(), 0u) << "the card still holds recordings (it held " << recordings << ")";
}

// The camera's clock as the status page shows it, running.
QDateTime ShownClock(DeviceSetDlg* window) {
    // Reads the text back with the locale and format the page is expected to use. A text that does
    // not fit gives an invalid time, which the caller has to check.
    return QLocale().toDateTime(Child<QLabel>(window->StatusPage(), "status_time")->text(),
                                        QLocale::ShortFormat);
}

// The person reads the status page for a while, then opens the time dialog to look at or change
// the camera's clock: the dialog shows the clock as it is then, not as it was when the window
// opened, and submitting it unchanged leaves the camera's clock where it was.
TEST_F(DeviceProperties, TimeDialogOpenedLaterShowsAndKeepsTheRunningClock) {
    // Well above the one second of tolerance used below, so a dialog still showing the time at
    // which the window opened is told apart from a running one.
    constexpr int kReadingSeconds = 5;
    const camsim::SettingsState before = journeytest::Stored(Camera());
    journeytest::CommandLog commands(Camera());
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        const QDateTime opened = ShownClock(window);
        ASSERT_TRUE(opened.isValid()) << "the status page shows no clock";
        // Waits for the displayed clock to advance instead of for a fixed time, so a clock that
        // stands still fails here. The limit is 45 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShownClock(window) >= opened.addSecs(kReadingSeconds); }, 3 * kWaitMs));
        InDialog<TimeSetDlg>([&] { ClickButton(window->StatusPage(), StatusWidget::tr("Setup")); },
                             [&](TimeSetDlg* time) {
                                 // Read again inside the dialog, because the page's clock keeps
                                 // running behind it. The second of tolerance allows for a tick
                                 // between reading the page and reading the dialog.
                                 const QDateTime running = ShownClock(window);
                                 const QDateTime shown(time->findChild<QDateEdit*>()->date(),
                                                       time->findChild<QTimeEdit*>()->time());
                                 EXPECT_LE(std::abs(shown.secsTo(running)), 1)
                                     << "the dialog shows " << shown.toString(Qt::ISODate).toStdString()
                                     << " while the page shows " << running.toString(Qt::ISODate).toStdString();
                                 ClickButton(time, TimeSetDlg::tr("Submit"));
                             });
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
    const std::vector<uint32_t> sent = commands.UntilFlushed(journey.Session(), Uid());
    // Must come before the comparison of offsets: had nothing been sent, an unchanged offset would
    // say nothing about the dialog.
    ASSERT_NE(std::find(sent.begin(), sent.end(), uint32_t(IoSetNtpReq)), sent.end()) << "no time was sent";
    // What the camera keeps: its clock's offset from this computer's clock, in whole seconds.
    const camsim::SettingsState after = journeytest::Stored(Camera());
    EXPECT_EQ(after.ntp.mode, before.ntp.mode);
    // Two seconds are allowed for rounding to whole seconds and for the time between showing the
    // clock and the camera receiving it.
    EXPECT_LE(std::abs(after.clockOffsetSeconds - before.clockOffsetSeconds), 2)
        << "submitting the clock unchanged moved the camera's clock by "
        << after.clockOffsetSeconds - before.clockOffsetSeconds << " s";
}

// The local schedule (recording on this computer) goes to this computer's disk, not to the camera,
// and a reopened window shows it again.
TEST_F(DeviceProperties, LocalScheduleIsKeptOnThisComputerAndNotSentToTheCamera) {
    const camsim::SettingsState before = journeytest::Stored(Camera());
    const QString file = journey.Program().Path(QStringLiteral("conf/") + Uid() + QStringLiteral(".dat"));
    // Makes sure that a file found afterwards was written by this test.
    ASSERT_FALSE(QFile::exists(file));
    journeytest::CommandLog commands(Camera());
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Record schedule")));
        ClickTab(window->Schedules(), 0);
        QTableWidget* week = window->Schedules()->LocalTab()->WeekTable();
        // Each click is expected to add its hour and leave the earlier one selected, so both bits
        // must be set at the end.
        for (const int hour : {7, 8}) {
            QTest::mouseClick(week->viewport(), Qt::LeftButton, {}, week->visualItemRect(week->item(1, hour)).center());
        }
        ClickButton(window, DeviceSetDlg::tr("OK"));
    }));
    // The flush makes sure that everything posted up to now has arrived; without it, a count of
    // zero could just mean that a command was still on its way.
    const std::vector<uint32_t> sent = commands.UntilFlushed(journey.Session(), Uid());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), uint32_t(IoSetRecordScheduleReq)), 0) << "sent to the camera";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
    // The file is read as the raw record that is also used for the camera's schedule. The size
    // check on the next line catches a short file before any field is used.
    SMsgAVIoctrlRecordSchedule stored{};
    ASSERT_EQ(written.read(reinterpret_cast<char*>(&stored), sizeof(stored)), qint64(sizeof(stored)));
    // The whole mask is compared, 0x180 for hours 7 and 8, so an additional hour selected by
    // mistake fails as well.
    EXPECT_EQ(stored.week[1], (1u << 7) | (1u << 8));
    EXPECT_EQ(journeytest::Differences(before, journeytest::Stored(Camera())).join(", ").toStdString(), "");
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        // The local tab has to be filled from the file without being clicked first.
        EXPECT_EQ(SelectedHours(window->Schedules()->LocalTab()->WeekTable(), 1), (1u << 7) | (1u << 8));
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
}

// How the person leaves the window after a change, and whether the change is kept.
struct Leave {
    const char* name;
    std::function<void(DeviceSetDlg*)> leave;
    // Decides which outcome the loop demands: both changes stored, or not a single command sent.
    bool kept;
};

TEST_F(DeviceProperties, OkKeepsTheChangeAndClosesCancelEscapeAndCloseSendNothing) {
    // The three ways that discard come first, so they all meet the seeded values; OK, which alters
    // the stored state, is last.
    const std::vector<Leave> ways = {
        {"Cancel", [](DeviceSetDlg* w) { ClickButton(w, DeviceSetDlg::tr("Cancel")); }, false},
        {"Escape", [](DeviceSetDlg* w) { QTest::keyClick(w, Qt::Key_Escape); }, false},
        {"close button", [](DeviceSetDlg* w) { guitest::WindowDriver(w).Click("dev_close"); }, false},
        {"OK", [](DeviceSetDlg* w) { ClickButton(w, DeviceSetDlg::tr("OK")); }, true},
    };
    for (const Leave& way : ways) {
        SCOPED_TRACE(way.name);
        camsim::SettingsState expected = journeytest::Stored(Camera());
        // The click flips the box, so the value to expect is the opposite of the stored one: a
        // stored 0 gives true here and 1 in the expectation after OK.
        const bool closeInfrared = expected.display.closeInfrared == 0;
        journeytest::CommandLog commands(Camera());
        // Declared outside the function that runs in the window, so that it can still tell after
        // the window has closed whether the object was deleted as well.
        QPointer<DeviceSetDlg> left;
        ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
            left = window;
            // Changes are made on two pages, so OK has to keep those of a page that is no longer
            // in front, and the other ways have to discard them too.
            ASSERT_TRUE(OpenPage(window, PageRow(window, "Video setup")));
            guitest::WindowDriver::Click(Child<QCheckBox>(window, "close_infrared"));
            ASSERT_TRUE(OpenPage(window, PageRow(window, "Alarm setup")));
            guitest::WindowDriver(window).Click("snap_sd_on");
            // Reads only so far.
            commands.UntilFlushed(journey.Session(), Uid());
            // The flush just before has moved the log's mark, so whatever the log reports from
            // here on was caused by leaving the window.
            way.leave(window);
            // The window may already be deleted or just hidden; either counts as closed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !left || !left->isVisible(); }, kWaitMs)) << "still open";
        }));
        // Deletion can follow the closing by a turn of the event loop, so it is waited for. A
        // window that stayed behind would be one more for each opening.
        EXPECT_TRUE(QTest::qWaitFor([&] { return left.isNull(); }, kWaitMs)) << "the closed window was never deleted";
        const std::vector<uint32_t> sent = commands.UntilFlushed(journey.Session(), Uid());
        if (way.kept) {
            expected.display.closeInfrared = closeInfrared ? 1 : 0;
            expected.alarm.alarm_snapshot = 1;
            // OK may send several commands, so the list is searched for the alarm settings; the
            // comparison of stored settings below covers the rest.
            EXPECT_NE(std::find(sent.begin(), sent.end(), uint32_t(IoSetAlarmArgReq)), sent.end());
        } else {
            EXPECT_EQ(sent, std::vector<uint32_t>()) << "leaving without OK sent something";
        }
        // For the ways that discard, `expected` is still the state from before the change, so this
        // also shows that both clicks left no trace on the camera.
        EXPECT_EQ(journeytest::WaitStored(Camera(), expected), "");
        EXPECT_EQ(journey.Boxes().Texts().join(" | ").toStdString(), "");
        // The live view is usable again once the modal window is gone.
        EXPECT_TRUE(live && live->isVisible());
    }
}

} // namespace
