// The device settings window against an emulated camera on loopback: the pages fill from the
// camera's replies, Apply sends exactly what changed, the camera keeps it and a reopened window
// shows it; unloaded pages send nothing; a lost camera leaves the window open with a message.

#include "DeviceSetRig.h"
#include "WhenShown.h"

#include "AlarmSetWidget.h"
#include "AreaMath.h"
#include "DetectArea.h"
#include "DetectSetWidget.h"
#include "DetectWidget.h"
#include "EmailSetDlg.h"
#include "FrameThread.h"
#include "IPAddressEdit.h"
#include "Linkvane.h"
#include "MaintenanceWidget.h"
#include "NetSetWidget.h"
#include "ScheduleRules.h"
#include "ScheduleSetWidget.h"
#include "ScheduleWidget.h"
#include "RecordModeDlg.h"
#include "Openers.h"
#include "StatusWidget.h"
#include "TimeSetDlg.h"
#include "VideoSetWidget.h"
#include "WifiForm.h"
#include "WifiSetDlg.h"
#include "WifiSetWidget.h"
#include "records/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using devsettest::Rig;

// The reads a window sends on opening, in this order. Tests compare the whole sequence, so adding,
// dropping or reordering a read in the window means changing this list too.
constexpr uint32_t kReadRequests[] = {0x40054, 0x40052, 0x40076, 0x40003, 0x362,   0x372,
                                      0x40007, 0x40011, 0x344,   0x40037, 0x4005A, 0x40078};

// Gives a braced list a type, which EXPECT_EQ cannot deduce from bare braces. An empty list stands
// for no command at all.
std::vector<uint32_t> Types(std::initializer_list<uint32_t> types) {
    return types;
}

// Searches the whole tree below the parent by object name, so the names set in the pages are part
// of what these tests rely on. A name that is not found is reported before the caller uses the
// result.
template <class T> T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The texts of the page list from top to bottom, for comparing both the wording and the order of
// the rows.
QStringList Rows(DeviceSetDlg* window) {
    QStringList rows;
    for (int i = 0; i < window->PageList()->count(); ++i)
        rows << window->PageList()->item(i)->text();
    return rows;
}

// Runs `fill` on the dialog as soon as its nested loop runs, then accepts it.
void AcceptWhenShown(QDialog* dialog, std::function<void()> fill) {
    // A zero timer fires once an event loop runs, so this has to be called before the method that
    // runs the dialog. With the dialog as context, the call is dropped if the dialog is deleted
    // first.
    QTimer::singleShot(0, dialog, [dialog, fill = std::move(fill)] {
        fill();
        dialog->accept();
    });
}

// Sets one bit for each hour, both ends included: Hours(0, 5) is 0x3F and Hours(9, 17) is 0x3FE00.
// A first hour above the last gives 0.
uint32_t Hours(int first, int last) {
    uint32_t mask = 0;
    for (int h = first; h <= last; ++h)
        mask |= 1u << h;
    return mask;
}

// A schedule with hours on one weekday and on one date; every other weekday and date slot stays
// zero.
SMsgAVIoctrlRecordSchedule ScheduleOf(int weekday, uint32_t weekHours, const char* date, uint32_t dateHours) {
    SMsgAVIoctrlRecordSchedule record{};
    record.week[weekday] = weekHours;
    records::SetText(record.days[0].date, date);
    record.days[0].hours = dateHours;
    return record;
}

// A file that cannot be opened gives the same empty array as an empty file. The size check in
// ScheduleFromBytes reports both.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SMsgAVIoctrlRecordSchedule ScheduleFromBytes(const QByteArray& bytes) {
    SMsgAVIoctrlRecordSchedule record{};
    // A wrong size fails the test but does not stop it, so the copy is limited to the bytes
    // present and the rest of the record stays zero.
    EXPECT_EQ(bytes.size(), static_cast<qsizetype>(sizeof(record)));
    std::memcpy(&record, bytes.constData(), std::min<std::size_t>(sizeof(record), static_cast<std::size_t>(bytes.size())));
    return record;
}

// The page contents are compared with what the emulated camera stores where that can be read back,
// and with fixed texts elsewhere.
TEST(DeviceSetWindow, OpensWithEveryPageFilledFromTheCamera) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    // Marked before Open, because building the window already sends the reads that are checked
    // below.
    rig.Mark();
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    // The wait ends at twelve commands, but the comparison covers all that arrived by then, so a
    // repeated or additional read among them fails as well.
    EXPECT_EQ(rig.CommandsSinceMark(12), std::vector<uint32_t>(std::begin(kReadRequests), std::end(kReadRequests)));

    EXPECT_EQ(Rows(window), (QStringList{"Device status", "Video setup", "Alarm setup", "Detect setup",
                                         "Record schedule", "WIFI setup", "Net setup", "Maintenance"}));
    EXPECT_EQ(window->PageList()->currentRow(), 0);
    // The list row selects the page of the same index, so the two have to hold the same number of
    // entries.
    EXPECT_EQ(window->PageStack()->count(), window->PageList()->count());
    // The schedule row shows the editor the window sends the schedules from.
    window->PageList()->setCurrentRow(4);
    EXPECT_EQ(window->PageStack()->currentWidget(), window->Schedules());
    EXPECT_TRUE(window->Schedules()->isVisible());
    window->PageList()->setCurrentRow(0);

    StatusWidget* status = window->StatusPage();
    EXPECT_EQ(Child<QLabel>(status, "status_uid")->text(), rig.Uid());
    EXPECT_EQ(Child<QLabel>(status, "status_version")->text(), "v1.2.3.4");
    EXPECT_FALSE(Child<QLabel>(status, "status_time")->text().isEmpty());
    EXPECT_TRUE(Child<QLabel>(status, "status_sd_card")->text().endsWith(" MBytes"));

    // Read from the camera's own files, so the expected values follow the emulator's defaults
    // instead of repeating them here.
    const camsim::SettingsState state = rig.StoredState();
    EXPECT_EQ(Child<QCheckBox>(window, "osd_show")->isChecked(), state.display.osd != 0);
    EXPECT_EQ(Child<QLineEdit>(window, "wifi_ssid")->text(), QString::fromStdString(records::TextString(state.wifi.ssid)));
    // The fields are told apart by position alone. Index 0 is the camera's own address, so a
    // change in the order in which the page creates them breaks the tests that use an index.
    const QList<IPAddressEdit*> addresses = window->NetPage()->findChildren<IPAddressEdit*>();
    ASSERT_EQ(addresses.size(), 5);
    EXPECT_EQ(addresses[0]->Address(), QString::fromStdString(records::TextString(state.net.ipaddr)));
    EXPECT_TRUE(Child<QRadioButton>(window, "net_auto")->isChecked());
    // Areas are percentages held as two inclusive corners. From (0, 0) to (100, 100) is the whole
    // picture, although QRect reports a width of 101.
    EXPECT_EQ(window->DetectPage()->Area(0)->Area(), QRect(QPoint(0, 0), QPoint(100, 100)));

    // Search fills the list strongest first and gives the button back.
    WifiForm* wifi = window->WifiPage()->Form();
    rig.Mark();
    window->WifiPage()->OnClickedSearch();
    // Checked right after the click and before the wait below handles the reply that enables the
    // button again.
    EXPECT_FALSE(wifi->SearchButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return wifi->List()->count() == 3; }, 5000));
    EXPECT_TRUE(wifi->SearchButton()->isEnabled());
    EXPECT_EQ(rig.CommandsSinceMark(1), Types({0x340}));
    // Row 1 is the guest network. Choosing it takes over its name, leaves the password empty and
    // greys out the encryption choice.
    wifi->List()->setCurrentRow(1);
    EXPECT_EQ(Child<QLineEdit>(window, "wifi_ssid")->text(), "CamSimGuest");
    EXPECT_EQ(Child<QLineEdit>(window, "wifi_password")->text(), "");
    EXPECT_FALSE(Child<QComboBox>(window, "wifi_encryption")->isEnabled());
    rig.Close(window);
}

// Without the Wi-Fi row the later rows move up, so Net setup is row 5 here instead of 6. Code that
// selects pages by fixed row numbers has to allow for that.
TEST(DeviceSetWindow, CameraWithoutWifiHasNoWifiPage) {
    camsim::CameraOptions options;
    options.wifi = false;
    Rig rig(options);
    ASSERT_TRUE(rig.Connect());
    rig.Mark();
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    EXPECT_EQ(Rows(window),
              (QStringList{"Device status", "Video setup", "Alarm setup", "Detect setup", "Record schedule", "Net setup",
                           "Maintenance"}));
    // A null page is the sign for no Wi-Fi, which WaitFilled also allows for when it reports the
    // pages.
    EXPECT_EQ(window->WifiPage(), nullptr);
    // The Wi-Fi read goes out all the same.
    EXPECT_EQ(rig.CommandsSinceMark(12), std::vector<uint32_t>(std::begin(kReadRequests), std::end(kReadRequests)));
    rig.Close(window);
}

// Two commands go out with every Apply, changed or not. The flush marker shows that nothing else
// follows them.
TEST(DeviceSetWindow, ApplyWithoutChangeSendsOnlyDisplayAndDateFormat) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    // The second round shows that an Apply does not make a page look changed to the next one.
    for (int round = 0; round < 2; ++round) {
        rig.Mark();
        EXPECT_TRUE(window->OnApply());
        EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40005, 0x40074})) << "round " << round;
    }
    rig.Close(window);
}

// One change on one page; what Apply must send after the two that always go, what the camera
// must keep, and what a reopened window must show.
struct PageChange {
    // Shown with each failure through SCOPED_TRACE, since all changes run through the same loop.
    const char* name;
    // Acts on the widgets as a person would, on a window whose pages are already filled.
    std::function<void(DeviceSetDlg*)> change;
    std::vector<uint32_t> sent; // after 0x40005 and 0x40074
    // Turns the camera's state before the Apply into the one expected after it; every setting it
    // leaves alone must stay as it was. `stored` is what the camera kept, for records the camera
    // rebuilds as a whole.
    std::function<void(camsim::SettingsState& expected, const camsim::SettingsState& stored)> expect;
    // Runs on a newly built window, so the values seen come from the camera's replies and not from
    // widgets left over from the change.
    std::function<void(DeviceSetDlg*)> reopened;
};

TEST(DeviceSetWindow, OneChangePerPageReachesTheCameraAndComesBack) {
    using camsim::SettingsState;
    // The entries share one camera and are not independent: each starts from the state the earlier
    // ones left. An empty command list means the change travels in one of the two commands that
    // always go.
    const std::vector<PageChange> changes = {
        {"infrared", [](DeviceSetDlg* w) { Child<QCheckBox>(w, "close_infrared")->setChecked(true); }, {},
         [](SettingsState& e, const SettingsState&) { e.display.closeInfrared = 1; },
         [](DeviceSetDlg* w) { EXPECT_TRUE(Child<QCheckBox>(w, "close_infrared")->isChecked()); }},
        {"date format", [](DeviceSetDlg* w) { Child<QComboBox>(w, "osd_show_mode")->setCurrentIndex(2); }, {},
         [](SettingsState& e, const SettingsState&) { e.timeMode.date_format = 2; },
         [](DeviceSetDlg* w) { EXPECT_EQ(Child<QComboBox>(w, "osd_show_mode")->currentIndex(), 2); }},
        {"video mode", [](DeviceSetDlg* w) { Child<QComboBox>(w, "video_mode")->setCurrentIndex(3); }, {0x370},
         [](SettingsState& e, const SettingsState&) { e.videoMode.value = 3; },
         [](DeviceSetDlg* w) { EXPECT_EQ(Child<QComboBox>(w, "video_mode")->currentIndex(), 3); }},
        {"environment", [](DeviceSetDlg* w) { Child<QComboBox>(w, "environment_mode")->setCurrentIndex(1); }, {0x360},
         [](SettingsState& e, const SettingsState&) { e.environment.value = 1; },
         [](DeviceSetDlg* w) { EXPECT_EQ(Child<QComboBox>(w, "environment_mode")->currentIndex(), 1); }},
        // The card choices side by side: each one moves alone.
        {"alarm snapshot to card", [](DeviceSetDlg* w) { Child<QRadioButton>(w, "snap_sd_on")->setChecked(true); },
         {0x40009}, [](SettingsState& e, const SettingsState&) { e.alarm.alarm_snapshot = 1; },
         [](DeviceSetDlg* w) {
             EXPECT_TRUE(Child<QRadioButton>(w, "snap_sd_on")->isChecked());
             // Recording is still off here, because the entry that turns it on comes next.
             EXPECT_FALSE(Child<QRadioButton>(w, "record_sd_on")->isChecked());
         }},
        {"alarm recording to card", [](DeviceSetDlg* w) { Child<QRadioButton>(w, "record_sd_on")->setChecked(true); },
         {0x40009}, [](SettingsState& e, const SettingsState&) { e.alarm.alarm_record = 1; },
         [](DeviceSetDlg* w) {
             EXPECT_TRUE(Child<QRadioButton>(w, "record_sd_on")->isChecked());
             // Still on from the entry before, which shows that setting the recording choice did
             // not reset the snapshot choice.
             EXPECT_TRUE(Child<QRadioButton>(w, "snap_sd_on")->isChecked());
         }},
        {"motion area", [](DeviceSetDlg* w) { w->DetectPage()->Area(2)->SetArea(QRect(QPoint(10, 20), QPoint(30, 40))); },
         {0x4007A}, [](SettingsState& e, const SettingsState&) { e.motion.area[2] = {10, 20, 30, 40}; },
         [](DeviceSetDlg* w) { EXPECT_EQ(w->DetectPage()->Area(2)->Area(), QRect(QPoint(10, 20), QPoint(30, 40))); }},
        {"wifi",
         [](DeviceSetDlg* w) {
             // All four fields are written to the camera as one record, so a single command is
             // expected for the four edits.
             Child<QLineEdit>(w, "wifi_ssid")->setText("CamSimNet");
             Child<QComboBox>(w, "wifi_validation")->setCurrentIndex(3);
             Child<QComboBox>(w, "wifi_encryption")->setCurrentIndex(1);
             Child<QLineEdit>(w, "wifi_password")->setText("s3cret-key");
         },
         {0x342},
         [](SettingsState& e, const SettingsState& s) {
             // These checks have to come before the record is copied into the expected state.
             // After the copy, the general comparison can no longer find a difference in it.
             EXPECT_EQ(records::TextString(s.wifi.ssid), "CamSimNet");
             EXPECT_EQ(records::TextString(s.wifi.password), "s3cret-key");
             // Validation index 3 together with encryption index 1 is stored as type 6; the camera
             // keeps one combined value, not the two indexes.
             EXPECT_EQ(s.wifi.enctype, 6);
             // The camera rebuilds the record with the link state it reached.
             e.wifi = s.wifi;
         },
         [](DeviceSetDlg* w) {
             EXPECT_EQ(Child<QLineEdit>(w, "wifi_ssid")->text(), "CamSimNet");
             EXPECT_EQ(Child<QComboBox>(w, "wifi_validation")->currentIndex(), 3);
             EXPECT_EQ(Child<QComboBox>(w, "wifi_encryption")->currentIndex(), 1);
         }},
        {"network",
         [](DeviceSetDlg* w) {
             // The address is edited in manual mode, so both the mode and the address have to
             // change in the stored record. The four other address fields keep the camera's
             // values.
             Child<QRadioButton>(w, "net_manual")->setChecked(true);
             w->NetPage()->findChildren<IPAddressEdit*>().at(0)->setText("192.0.2.77");
         },
         {0x40039},
         [](SettingsState& e, const SettingsState&) {
             e.net.dhcp = 0;
             records::SetText(e.net.ipaddr, "192.0.2.77");
         },
         [](DeviceSetDlg* w) {
             EXPECT_TRUE(Child<QRadioButton>(w, "net_manual")->isChecked());
             EXPECT_EQ(w->NetPage()->findChildren<IPAddressEdit*>().at(0)->Address(), "192.0.2.77");
         }},
    };
    // One camera serves the whole table. Only the window is built anew, twice for each entry.
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    for (const PageChange& change : changes) {
        SCOPED_TRACE(change.name);
        DeviceSetDlg* window = rig.Open();
        ASSERT_TRUE(rig.WaitFilled(window));
        // Taken before the Apply and then edited by the entry, so a setting that moves without
        // being named by the entry shows up as a difference.
        SettingsState expected = rig.StoredState();
        change.change(window);
        // Marked after the window has filled and the widgets have changed, so the reads sent on
        // opening are not counted and a command sent by a mere edit would not be either.
        rig.Mark();
        EXPECT_TRUE(window->OnApply());
        // The two constant commands come first, then what the page adds. For the motion area the
        // full list is 0x40005, 0x40074, 0x4007A.
        std::vector<uint32_t> sent = {0x40005, 0x40074};
        sent.insert(sent.end(), change.sent.begin(), change.sent.end());
        EXPECT_EQ(rig.CommandsUntilFlushed(), sent);
        // The window is closed before the state is read, so a write on closing would show up in
        // the comparison too.
        rig.Close(window);
        const SettingsState stored = rig.StoredState();
        change.expect(expected, stored);
        // Compared with an empty list instead of a plain flag, so a failure prints the names of
        // the records that differ.
        EXPECT_EQ(devsettest::StateDifferences(expected, stored), std::vector<std::string>{});
        window = rig.Open();
        ASSERT_TRUE(rig.WaitFilled(window));
        change.reopened(window);
        rig.Close(window);
    }
}

// Time, e-mail, mail test and card formatting do not wait for Apply, which is never called here.
// The expected state is carried from the time step into the e-mail step, so the second comparison
// also covers the first.
TEST(DeviceSetWindow, DialogsSendAtOnceAndTheCameraKeepsIt) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    // Yes is the answer for every box unless another answer is queued, which the card step below
    // does once.
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));

    // Time: zone 20 (8 hours east) and NTP; the editors are greyed out but still written.
    TimeSetDlg* time = window->StatusPage()->TimeDialog();
    camsim::SettingsState expected = rig.StoredState();
    rig.Mark();
    // Prepared before the click handler, because that call runs the dialog and returns after it
    // has closed.
    AcceptWhenShown(time, [time] {
        // The widgets are found by type and position: the first combo box is the time zone and the
        // first radio button turns on NTP.
        time->findChild<QComboBox*>()->setCurrentIndex(20);
        time->findChildren<QRadioButton*>().at(0)->setChecked(true);
        EXPECT_FALSE(time->findChild<QDateEdit*>()->isEnabled());
        time->findChild<QDateEdit*>()->setDate(QDate(2030, 5, 6));
    });
    window->StatusPage()->OnClickedTimeSet();
    // One command for the whole dialog, although the zone, the mode and the date were all set.
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40050}));
    {
        const camsim::SettingsState state = rig.StoredState();
        EXPECT_EQ(state.ntp.timezone, 20u);
        EXPECT_EQ(state.ntp.mode, 1u);
        // The camera keeps the clock record and its offset as a whole; nothing else moves.
        expected.ntp = state.ntp;
        // The offset depends on when the dialog was accepted, so it is taken over from the camera
        // instead of being predicted.
        expected.clockOffsetSeconds = state.clockOffsetSeconds;
        EXPECT_EQ(devsettest::StateDifferences(expected, state), std::vector<std::string>{});
    }

    // E-mail: validation off zeroes the account even though the fields hold text.
    EmailSetDlg* mail = window->AlarmPage()->EmailDialog();
    rig.Mark();
    AcceptWhenShown(mail, [mail] {
        // The positions map to the record as the checks below show: 0 sender, 1 receiver, 2
        // server, 3 port, 4 user and 5 password.
        const QList<QLineEdit*> fields = mail->findChildren<QLineEdit*>();
        fields.at(0)->setText("cam@example.com");
        fields.at(1)->setText("me@example.com");
        fields.at(2)->setText("smtp.example.com");
        fields.at(3)->setText("not a port");
        fields.at(4)->setText("user");
        fields.at(5)->setText("password");
        mail->findChild<QCheckBox*>()->setChecked(false);
        // Submit is what sends the settings; the accept that follows in AcceptWhenShown ends the
        // dialog.
        mail->OnClickedSubmit();
    });
    window->AlarmPage()->OnClickedEmailSet();
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40013}));
    const camsim::SettingsState state = rig.StoredState();
    EXPECT_EQ(records::TextString(state.email.sender), "cam@example.com");
    EXPECT_EQ(records::TextString(state.email.receiver), "me@example.com");
    EXPECT_EQ(records::TextString(state.email.smtp_svr), "smtp.example.com");
    // The port field holds text that is not a number, and the record has to end with 0.
    EXPECT_EQ(state.email.smtp_port, 0u);
    // A zero first byte is an empty text, so neither the user name nor the password typed above
    // was stored.
    EXPECT_EQ(state.email.smtp_user[0], 0);
    EXPECT_EQ(state.email.smtp_pwd[0], 0);
    // Copied after the single fields were checked; what remains to compare is that no other record
    // moved.
    expected.email = state.email;
    EXPECT_EQ(devsettest::StateDifferences(expected, state), std::vector<std::string>{});

    // The same settings again: the cache holds them, nothing is sent.
    rig.Mark();
    // Opened and submitted again with nothing typed, so the fields hold what the previous round
    // left in the cache.
    AcceptWhenShown(mail, [mail] { mail->OnClickedSubmit(); });
    window->AlarmPage()->OnClickedEmailSet();
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({}));

    // The mail test: the camera answers, the box says how it went and Test is offered again.
    rig.Mark();
    // The emulated camera answers this test with a failure, so the failure text is the expected
    // one.
    window->AlarmPage()->OnClickedTestEmail();
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_EQ(boxes.LastText(), "Test failed, please check if email settings are correct.");

    // SD card: No sends nothing, Yes formats.
    boxes.QueueAnswer(QMessageBox::No);
    rig.Mark();
    window->StatusPage()->OnClickedFormatSDCard();
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({}));
    window->StatusPage()->OnClickedFormatSDCard();
    // The count runs over the whole test: the mail result is the first box, the question answered
    // No the second, the question answered Yes the third and the format result the fourth.
    ASSERT_TRUE(boxes.WaitForCount(4));
    EXPECT_EQ(boxes.LastText(), "SD card successfully formatted.");
    rig.Close(window);
}

// A camera's answer that the person must read is shown in a box the reply slot does not wait for:
// a box run with exec() there would spin a nested event loop, in which the camera's next replies
// would be handled before the slot returned. The rescue timer can only fire inside such a loop.
TEST(DeviceSetWindow, RepliesShownInABoxDoNotWaitForIt) {
    // The reply slots are called directly with made-up results, so both outcomes can be shown
    // without making the camera produce them. A result of 0 is success and -1 a failure.
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    const QString uid = rig.Uid();
    struct Case {
        const char* what;
        std::function<void()> reply;
        QString text;
    };
    const Case cases[] = {
        {"mail test passed", [&] { window->AlarmPage()->OnTestEmailArgResp(uid, 0); }, "The test is successful."},
        {"mail test failed", [&] { window->AlarmPage()->OnTestEmailArgResp(uid, -1); },
         "Test failed, please check if email settings are correct."},
        {"card formatted", [&] { window->StatusPage()->OnFormatExtStorageResp(uid, 0); }, "SD card successfully formatted."},
        {"card not formatted", [&] { window->StatusPage()->OnFormatExtStorageResp(uid, -1); }, "SD card format failed."},
        {"upgrade failed",
         [&] {
             // Progress is started first, so the failure ends an upgrade that is under way.
             window->MaintenancePage()->StartUpgradeProgress(10);
             window->MaintenancePage()->UpgradeFailed();
         },
         "Upgrade failed, please check if the update file is correct."},
    };
    // Looks through the visible top-level widgets, so a box that is closed but not yet deleted is
    // not counted.
    const auto openBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes << box;
        return boxes;
    };
    for (const Case& c : cases) {
        bool waited = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        // If a slot does run a nested loop, this closes the box after two seconds. The test then
        // fails with a message instead of hanging.
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            waited = true;
            for (QMessageBox* box : openBoxes())
                box->done(QMessageBox::Ok);
        });
        rescue.start(2000);
        c.reply();
        // Stopped before anything here runs the event loop, so a slot that returns at once can
        // never set the flag.
        rescue.stop();
        EXPECT_FALSE(waited) << c.what << ": the reply slot ran the box's own loop";
        const QList<QMessageBox*> boxes = openBoxes();
        // Exactly one, which also shows that no box of the previous case is still open.
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_EQ(boxes.at(0)->text(), c.text) << c.what;
        // The pointer turns null once the box is deleted. That happens in the event loop, after
        // done() has returned, so it has to be waited for.
        QPointer<QMessageBox> box = boxes.at(0);
        box->done(QMessageBox::Ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000)) << c.what << ": the box deletes itself";
    }
    // English is what the program shows without a language scope; the scope switches the language
    // for one round and ends with it.
    for (const QString language : {"en", "de"}) {
        std::unique_ptr<guitest::LanguageScope> scope;
        if (language != "en")
            scope = std::make_unique<guitest::LanguageScope>(language);
        window->StatusPage()->OnFormatExtStorageResp(uid, 0);
        const QList<QMessageBox*> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_FALSE(guitest::SaveScreenshot(boxes.at(0), "reply_notice_" + language).isEmpty());
        // Closing hides the box at once, so the next round again finds exactly one.
        boxes.at(0)->done(QMessageBox::Ok);
    }
    rig.Close(window);
}

// An unloaded page holds defaults, not the camera's settings. Sending those would overwrite what
// the camera has.
TEST(DeviceSetWindow, SilentCameraGetsNothingFromPagesThatNeverLoaded) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    // Silenced after Connect, which needs the replies, and before Open, so that no page of this
    // window ever fills. For the same reason the test does not call WaitFilled.
    rig.Camera().misbehaviour().silent = true;
    rig.Mark();
    DeviceSetDlg* window = rig.Open();
    // Changes on every page; none of them may reach the camera.
    Child<QComboBox>(window, "video_mode")->setCurrentIndex(2);
    Child<QRadioButton>(window, "snap_sd_on")->setChecked(true);
    window->DetectPage()->Area(1)->SetArea(QRect(QPoint(1, 1), QPoint(50, 50)));
    Child<QLineEdit>(window, "wifi_ssid")->setText("other");
    // Apply still reports success, since a page that never loaded is skipped and is not an error.
    // Even the two commands that otherwise always go are absent from the list below.
    EXPECT_TRUE(window->OnApply());
    // Only the window's reads went out.
    EXPECT_EQ(rig.CommandsUntilFlushed(), std::vector<uint32_t>(std::begin(kReadRequests), std::end(kReadRequests)));
    // The time dialog cannot be opened before the camera's clock arrived.
    const QList<QPushButton*> buttons =
        window->StatusPage()->findChildren<QPushButton*>(QStringLiteral("common_app_small"), Qt::FindDirectChildrenOnly);
    // The search covers direct children only, so buttons that belong to a dialog below the page
    // are left out.
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton* button : buttons)
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    rig.Close(window);
}

// A failed send has to be reported once, leave the window open so the edits are not lost, and
// leave the program's cache as it was.
TEST(DeviceSetWindow, LostCameraDuringApplyKeepsTheWindowOpenWithOneMessage) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    guitest::MessageBoxResponder boxes;
    // Held in a QPointer because OnSubmit may close the window, which deletes it. The checks below
    // can then fail cleanly.
    QPointer<DeviceSetDlg> window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    window->DetectPage()->Area(3)->SetArea(QRect(QPoint(5, 5), QPoint(15, 15)));
    SMsgAVIoctrlMotionArea before{};
    // Copied out by value, because the pointer leads to the cache that is being watched for
    // changes.
    ASSERT_TRUE(rig.Session().CopyCache(rig.Uid(), rig.Session().GetMotionArea(rig.Uid()), &before));

    rig.Camera().goAway();
    // The session takes a moment to notice the loss. Submitting earlier could still find it
    // connected and test something else.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.Session().IsConnected(rig.Uid()); }, 10000));
    window->OnSubmit();
    // Several pages have something to send, but the person is told once, not once for each page.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.LastText().startsWith("The settings could not be sent to the camera.")) << boxes.LastText().toStdString();
    // Stops the test if the window has gone, since the next line uses it.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    SMsgAVIoctrlMotionArea after{};
    ASSERT_TRUE(rig.Session().CopyCache(rig.Uid(), rig.Session().GetMotionArea(rig.Uid()), &after));
    // If the cache had taken the new area, the program would go on showing a setting the camera
    // never received.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    rig.Camera().comeBack();
    // Deleting through the pointer does nothing if the window has already deleted itself.
    delete window.data();
}

// An address that is refused stops its own page only. The message names the field, and OK does not
// close the window.
TEST(DeviceSetWindow, InvalidAddressIsNamedAndOkStaysOpen) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    guitest::MessageBoxResponder boxes;
    QPointer<DeviceSetDlg> window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    Child<QRadioButton>(window, "net_manual")->setChecked(true);
    // A valid change on another page, there to show that it is still sent.
    Child<QRadioButton>(window, "snap_sd_on")->setChecked(true);
    const QList<IPAddressEdit*> fields = window->NetPage()->findChildren<IPAddressEdit*>();
    fields.at(2)->setText("192.168.1.255");
    fields.at(1)->setText("255.255.255.0");
    rig.Mark();
    window->OnSubmit();
    // The other pages are still applied.
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40005, 0x40074, 0x40009}));
    // One box for one bad field, and the command list above holds no network command: 0x40039 is
    // absent.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.LastText().contains("Default Gateway:")) << boxes.LastText().toStdString();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    delete window.data();
}

// Follows one drag from mouse positions through percentages to the camera's record, and checks
// that all three agree.
TEST(DeviceSetWindow, MotionAreaDrawnOverTheLivePictureReachesTheCameraAsShown) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    ASSERT_TRUE(rig.Session().StartRecvFrame(rig.Uid()));
    // Hands the frames to the window by hand, since Rig::Open does not connect the two.
    QObject::connect(rig.Session().GetFrame(rig.Uid()), &FrameThread::RecvPicture, window, &DeviceSetDlg::RecvPicture);
    // The detect page has to be the one shown, because it takes no picture while hidden.
    window->PageList()->setCurrentRow(3);
    DetectWidget* picture = window->DetectPage()->Picture();
    // The drag waits for a first frame, so the area is drawn over a real picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->Picture().isNull(); }, 10000));

    // Area 1 covers the whole picture, so a press inside it starts the first empty area (2).
    const QPoint from(picture->width() / 4, picture->height() / 4);
    // On a picture of 400 by 300 pixels the drag runs from (100, 75) to (200, 225), about 25 to 50
    // percent across and 25 to 75 percent down.
    const QPoint to(picture->width() / 2, picture->height() * 3 / 4);
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that the left button counts as held during the move, which is what makes it
    // a drag. The button argument itself stays empty, as Qt has it for moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), picture->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
    // The index counts from 0, so 1 is the second area.
    EXPECT_EQ(picture->CurrentArea(), 1);
    const QRect shown = window->DetectPage()->Area(1)->Area();
    EXPECT_EQ(shown, *devset::PixelsToPercent(QRect(from, to), picture->size()));
    // The band sits where the percentages put it back.
    EXPECT_EQ(picture->AreaPixels(1), *devset::PercentToPixels(shown, picture->size()));
    guitest::SaveScreenshot(window, "device_set_detect_drawn_en");

    // Read after the drag and before Apply, so it holds the camera's areas as they were.
    camsim::SettingsState expected = rig.StoredState();
    rig.Mark();
    EXPECT_TRUE(window->OnApply());
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40005, 0x40074, 0x4007A}));
    const camsim::SettingsState state = rig.StoredState();
    // Built from two corner points, as the page does it. The camera's right and bottom are
    // inclusive corners, not a width and a height.
    EXPECT_EQ(QRect(QPoint(state.motion.area[1].left, state.motion.area[1].top),
                    QPoint(state.motion.area[1].right, state.motion.area[1].bottom)),
              shown);
    // The other areas and every other setting stay.
    expected.motion.area[1] = state.motion.area[1];
    EXPECT_EQ(devsettest::StateDifferences(expected, state), std::vector<std::string>{});
    // The frames are stopped while the window they are delivered to still exists.
    rig.Session().StopRecvFrame(rig.Uid());
    rig.Close(window);
}

// Opened as the device list opens it, the window's motion page shows the picture the live view's
// tiles already get (32-bit, shared): the preview costs the frame thread no conversion of its own,
// and the page keeps nothing while it is not shown.
TEST(DeviceSetWindow, TheMotionPreviewTakesTheLiveViewsPicture) {
    // Compares the picture the page shows with the one any other receiver of the same signal gets.
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    ASSERT_TRUE(rig.Session().StartRecvFrame(rig.Uid()));
    // Stands in for a live view tile. As the context of the connection it makes the lambda run on
    // this thread, so the picture is not written from the frame thread.
    QObject tile;
    QImage tilePicture;
    QObject::connect(rig.Session().GetFrame(rig.Uid()), &FrameThread::RecvPicture, &tile,
                     [&](const QImage& picture) { tilePicture = picture; });
    // The results are collected in variables and checked at the end, because an ASSERT inside the
    // lambda would leave the lambda and not the test.
    bool hiddenKeptNothing = false;
    bool shownOnThePage = false;
    QImage preview;
    // Set up before OpenDeviceSet is called, because the opener creates the window itself and
    // gives the test no pointer to it.
    guitest::WhenShown<DeviceSetDlg> opened([&](DeviceSetDlg* window) {
        DetectWidget* picture = window->DetectPage()->Picture();
        // Frames come while another page is shown.
        hiddenKeptNothing = QTest::qWaitFor([&] { return !tilePicture.isNull(); }, 10000) && picture->Picture().isNull();
        // Until now the first page was shown. Switching to row 3 is what makes the detect page
        // start to take frames.
        window->PageList()->setCurrentRow(3);
        shownOnThePage = QTest::qWaitFor([&] { return !picture->Picture().isNull(); }, 10000);
        // Kept as a QImage of its own, whose pixels stay valid after the window has been closed.
        preview = picture->Picture();
        window->reject();
    });
    devset::OpenDeviceSet(nullptr, CameraUid(rig.Uid()));
    // Without this, flags still at false could just mean that no window was ever shown.
    ASSERT_TRUE(opened.Acted());
    EXPECT_TRUE(hiddenKeptNothing);
    ASSERT_TRUE(shownOnThePage);
    EXPECT_EQ(preview.format(), QImage::Format_RGB32);
    EXPECT_EQ(preview.size(), tilePicture.size()) << "the camera's picture as it is, scaled only when painted";
    rig.Session().StopRecvFrame(rig.Uid());
}

TEST(DeviceSetWindow, EditedSchedulesAreWrittenAndSentOnlyThen) {
    // The local schedule (this program's file) and the camera's own differ; each tab shows and
    // sends its own, and an edit of one leaves the other where it was.
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    const QString uid = rig.Uid();
    // The two schedules differ in weekday, hours and date, so a tab filled from the wrong source
    // cannot pass by chance.
    const SMsgAVIoctrlRecordSchedule onCamera = ScheduleOf(2, Hours(9, 17), "2025-03-01", Hours(8, 11));
    const SMsgAVIoctrlRecordSchedule onDisk = ScheduleOf(5, Hours(0, 5), "2025-06-01", Hours(20, 23));
    rig.Session().PostIOCtrl(uid, IoSetRecordScheduleReq, reinterpret_cast<const char*>(&onCamera), sizeof(onCamera));
    // The marker this call posts is itself a schedule read. The wait that follows ends when the
    // program's cache holds the camera's record.
    rig.CommandsUntilFlushed();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            SMsgAVIoctrlRecordSchedule cached{};
            return rig.Session().CopyCache(uid, rig.Session().GetRemoteSchedule(uid), &cached) &&
                   devset::SameSchedule(cached, onCamera);
        },
        10000));
    // As the device list does once the camera is online: the file, then the cache from it.
    const QString file = rig.ProgramPath(QStringLiteral("conf/") + uid + QStringLiteral(".dat"));
    {
        // The inner block closes the file, so all its bytes are written before the program uses
        // it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(reinterpret_cast<const char*>(&onDisk), sizeof(onDisk)), static_cast<qint64>(sizeof(onDisk)));
    }
    // The cache is set to the same record as the file, so both start out equal and an edit has to
    // change both.
    ASSERT_TRUE(rig.Session().SetLocalSchedule(uid, &onDisk));
    // Returns a copy, so a later change to the cache cannot alter a value already taken for
    // comparison.
    const auto cachedSchedule = [&](const SMsgAVIoctrlSetRecordScheduleReq* cache) {
        SMsgAVIoctrlRecordSchedule cached{};
        EXPECT_TRUE(rig.Session().CopyCache(uid, cache, &cached));
        return cached;
    };

    DeviceSetDlg* window = rig.Open();
    ASSERT_TRUE(rig.WaitFilled(window));
    ScheduleSetWidget* local = window->Schedules()->LocalTab();
    ScheduleSetWidget* remote = window->Schedules()->RemoteTab();
    EXPECT_TRUE(devset::SameSchedule(local->GetSchedule(), onDisk));
    EXPECT_TRUE(devset::SameSchedule(remote->GetSchedule(), onCamera));
    // Filling the tables selects cells as well, and that must not count as an edit; otherwise
    // every Apply would write the schedule.
    EXPECT_FALSE(local->IsEdited());
    EXPECT_FALSE(remote->IsEdited());

    // The local tab alone: its file and cache change, the camera keeps everything.
    camsim::SettingsState expected = rig.StoredState();
    // The row is the weekday and the column the hour, so this cell is weekday 1 at 8 o'clock.
    local->WeekTable()->item(1, 8)->setSelected(true);
    rig.Mark();
    EXPECT_TRUE(window->OnApply());
    // No schedule command among them: the local schedule is a matter of this program and its file.
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40005, 0x40074}));
    SMsgAVIoctrlRecordSchedule localEdited = onDisk;
    // Bit 8 alone, because the schedule on disk has no hours on weekday 1.
    localEdited.week[1] = 1u << 8;
    // Kept as raw bytes, so that the camera tab's Apply can be shown to leave the file exactly as
    // it is.
    const QByteArray written = FileBytes(file);
    EXPECT_TRUE(devset::SameSchedule(ScheduleFromBytes(written), localEdited));
    EXPECT_TRUE(devset::SameSchedule(cachedSchedule(rig.Session().GetLocalSchedule(uid)), localEdited));
    // The camera's cache is separate from the local one and must not follow the local edit.
    EXPECT_TRUE(devset::SameSchedule(cachedSchedule(rig.Session().GetRemoteSchedule(uid)), onCamera));
    EXPECT_EQ(devsettest::StateDifferences(expected, rig.StoredState()), std::vector<std::string>{});

    // The camera tab alone: the camera gets its edit, the file and the local cache stay.
    remote->DateEdit()->setDate(QDate(2024, 12, 25));
    // Adding takes the date from the editor and the hours from the selection, of which there is
    // none here.
    remote->OnClickedAdd();
    rig.Mark();
    EXPECT_TRUE(window->OnApply());
    // The third command carries the camera's schedule; the local tab adds no command and, as the
    // next check shows, writes no file.
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40005, 0x40074, 0x4007E}));
    EXPECT_EQ(FileBytes(file), written);
    EXPECT_TRUE(devset::SameSchedule(cachedSchedule(rig.Session().GetLocalSchedule(uid)), localEdited));
    // A new date goes first; no hour chosen is the whole day.
    SMsgAVIoctrlRecordSchedule cameraEdited = onCamera;
    records::SetText(cameraEdited.days[0].date, "2024-12-25");
    // Bits 0 to 23 set, the same value as Hours(0, 23).
    cameraEdited.days[0].hours = 0x00FFFFFFu;
    // The date that was in slot 0 moves to slot 1, and its hours move with it.
    cameraEdited.days[1] = onCamera.days[0];
    const camsim::SettingsState state = rig.StoredState();
    EXPECT_TRUE(devset::SameSchedule(state.schedule, cameraEdited));
    // Accepted as expected only after SameSchedule has confirmed it; the comparison that follows
    // is about all the other records.
    expected.schedule = state.schedule;
    EXPECT_EQ(devsettest::StateDifferences(expected, state), std::vector<std::string>{});

    // Nothing edited since: the next Apply leaves both alone.
    ASSERT_TRUE(QFile::remove(file));
    rig.Mark();
    EXPECT_TRUE(window->OnApply());
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x40005, 0x40074}));
    // The file was removed before this Apply, so a write without an edit would have brought it
    // back. That is easier to see than comparing unchanged contents.
    EXPECT_FALSE(QFile::exists(file));
    rig.Close(window);
}

TEST(DeviceSetWindow, WifiSetupFromTheDeviceListReachesTheCamera) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    // The opener as the program wires it.
    GetOpeners().runWifiSetup = &devset::RunWifiSetup;
    // RunWifiSetup returns only when its dialog has closed, so the typing is put into a zero timer
    // that fires in the dialog's own loop. The wait inside it lets the camera's reply in first,
    // which could otherwise replace the typed text.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<WifiSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The current settings arrive before anything is typed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->GetWifiSet().mode == 1; }, 15000));
        dialog->findChild<QLineEdit*>("wifi_ssid")->setText("CamSimNet");
        // The encryption choice is left alone here. Validation index 2 with the untouched choice
        // is stored as type 3, as checked below.
        dialog->findChild<QComboBox*>("wifi_validation")->setCurrentIndex(2);
        dialog->findChild<QLineEdit*>("wifi_password")->setText("passphrase");
        dialog->accept();
    });
    camsim::SettingsState expected = rig.StoredState();
    rig.Mark();
    // Goes through the opener table like the device list does, and returns true because the dialog
    // was accepted.
    EXPECT_TRUE(RunWifiSetup(nullptr, CameraUid(rig.Uid())));
    // The dialog reads the current Wi-Fi settings when it opens and writes them once when it is
    // accepted.
    EXPECT_EQ(rig.CommandsUntilFlushed(), Types({0x344, 0x342}));
    const camsim::SettingsState state = rig.StoredState();
    EXPECT_EQ(records::TextString(state.wifi.ssid), "CamSimNet");
    EXPECT_EQ(records::TextString(state.wifi.password), "passphrase");
    EXPECT_EQ(state.wifi.enctype, 3);
    // The camera rebuilds the Wi-Fi record with the link state it reached; nothing else moves.
    expected.wifi = state.wifi;
    EXPECT_EQ(devsettest::StateDifferences(expected, state), std::vector<std::string>{});
    // The table of openers is shared by the whole process, so the entry is cleared for the tests
    // that follow.
    GetOpeners().runWifiSetup = nullptr;
}

// The page works without a camera here. Slider, text and check box are kept in step: 0 is off, and
// any of the levels above it ticks the box.
TEST(DeviceSetWindow, AlarmSlidersAndTheirTexts) {
    AlarmSetWidget page;
    // Five levels above off, so the slider runs from 0 to 5 and the highest text belongs to 5.
    page.SetMotionRange(5);
    auto* slider = page.findChild<QSlider*>("motion_slider");
    auto* text = page.findChild<QLabel*>("motion_text");
    auto* check = page.findChildren<QCheckBox*>().at(0);
    ASSERT_TRUE(slider && text && check);
    EXPECT_EQ(slider->maximum(), 5);
    EXPECT_EQ(text->text(), "Off");
    slider->setValue(5);
    EXPECT_EQ(text->text(), "Highest");
    EXPECT_TRUE(check->isChecked());
    // click() instead of setChecked(), so the page gets the same signals as from a person's click.
    check->click();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(text->text(), "Off");
    check->click();
    // Ticking the box again gives the middle level 3 and not the 5 that was set before it was
    // cleared.
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(text->text(), "Normal");
}

// Saves a picture of each page and dialog in both languages. The checks only make sure that the
// pictures were written; how they look is for a person to judge.
TEST(DeviceSetWindow, Screenshots) {
    Rig rig;
    ASSERT_TRUE(rig.Connect());
    for (const QString language : {"en", "de"}) {
        // Declared before the window is built, so the window takes its texts in the chosen
        // language. The language ends with the round, after the window has been closed.
        std::unique_ptr<guitest::LanguageScope> scope;
        if (language != "en")
            scope = std::make_unique<guitest::LanguageScope>(language);
        DeviceSetDlg* window = rig.Open();
        ASSERT_TRUE(rig.WaitFilled(window));
        ScheduleWidget* schedules = window->Schedules();
        // Some hours and one date are filled in so that the schedule page is not shown empty.
        // Apply is never called, so none of it is stored.
        schedules->LocalTab()->WeekTable()->item(1, 8)->setSelected(true);
        schedules->LocalTab()->DateEdit()->setDate(QDate(2025, 12, 24));
        // Hour 18 of the row for new dates, selected before the add so that the date gets this
        // hour and not the whole day.
        schedules->LocalTab()->HolidayTable()->item(0, 18)->setSelected(true);
        schedules->LocalTab()->OnClickedAdd();
        const char* const names[] = {"status", "video", "alarm", "detect", "schedule", "wifi", "net", "maintenance"};
        // The names are used by row number, so a page added to or removed from the window has to
        // stop the test before the loop reads past the list.
        ASSERT_EQ(window->PageList()->count(), static_cast<int>(std::size(names)));
        for (int row = 0; row < window->PageList()->count(); ++row) {
            window->PageList()->setCurrentRow(row);
            // Lets pending events run, so the newly selected page is laid out before its picture
            // is taken.
            QTest::qWait(0);
            EXPECT_FALSE(guitest::SaveScreenshot(window, QStringLiteral("device_set_%1_%2").arg(names[row], language)).isEmpty());
        }
        EXPECT_FALSE(guitest::SaveScreenshot(window->StatusPage()->TimeDialog(), "time_set_" + language).isEmpty());
        // The dialog is not run here, so its fields are filled by an explicit call.
        window->AlarmPage()->EmailDialog()->FillFields();
        EXPECT_FALSE(guitest::SaveScreenshot(window->AlarmPage()->EmailDialog(), "email_set_" + language).isEmpty());
        WifiSetDlg wifi(CameraUid(rig.Uid()));
        wifi.InitWindow();
        EXPECT_FALSE(guitest::SaveScreenshot(&wifi, "wifi_set_dlg_" + language).isEmpty());
        RecordModeDlg mode;
        mode.InitWindow();
        EXPECT_FALSE(guitest::SaveScreenshot(&mode, "record_mode_" + language).isEmpty());
        // Resized after the page pictures have been taken, so they show the layout the window
        // gives the editor.
        schedules->resize(700, 560);
        EXPECT_FALSE(guitest::SaveScreenshot(schedules, "schedule_" + language).isEmpty());
        rig.Close(window);
    }
}

} // namespace
