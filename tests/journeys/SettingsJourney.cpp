/*
 * Prepares cameras with known settings, drives the program's "Device properties" window by clicks,
 * and reads the result back from the cameras' state folders. The fixture's constructor seeds the
 * first folder before the emulator starts from it, and SetUp then logs in and opens the live view
 * that RunProperties clicks in. Stored and Differences compare the folder's contents with an
 * expected state, and WaitStored repeats that until they agree. CommandLog and StatusTrail observe
 * commands received and texts shown from their own construction on, so create them before the
 * action they are to witness.
 */
#include "SettingsJourney.h"

#include "DeviceListDlg.h"
#include "DeviceSetDlg.h"
#include "DeviceWidget.h"
#include "Linkvane.h"
#include "SessionThread.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"
#include "records/Text.h"
#include "settings/CameraSettings.h"

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace journeytest {

namespace {

// Compares every byte, padding and the bytes behind a text's end included. It suits flat records
// only: in a type that holds pointers it would compare addresses instead of contents.
template <class T> bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// Fields not assigned here keep what the state already had. Journeys build on these start values:
// osd, closeInfrared and alarm_snapshot begin at 0, for example, so that one click is a change to
// 1.
void SeedSettings(camsim::SettingsState& state) {
    state.display.osd = 0;
    state.display.closeInfrared = 0;
    state.timeMode.date_format = 1;
    state.videoMode.value = records::kVideoModeMirror;
    state.environment.value = records::kEnvironment60Hz;
    state.ntp.mode = records::kTimeSetManual;
    state.ntp.timezone = 14;
    // The camera's clock runs 400 days ahead: its page cannot show the computer's date.
    state.clockOffsetSeconds = 400LL * 24 * 3600;
    records::SetText(state.wifi.ssid, "CamSimNet");
    records::SetText(state.wifi.password, "wifi-pass-1");
    state.wifi.mode = records::kWifiModeInfrastructure;
    state.wifi.enctype = records::kWifiSecurityWpa2Aes;
    state.wifi.status = records::kWifiStatusConnected;
    state.wifi.signal = 82;
    // Documentation addresses: shown and sent to the emulator only, never used.
    state.net.dhcp = 0;
    records::SetText(state.net.ipaddr, "192.0.2.10");
    records::SetText(state.net.netmask, "255.255.255.0");
    records::SetText(state.net.gateway, "192.0.2.1");
    records::SetText(state.net.dns1, "192.0.2.53");
    records::SetText(state.net.dns2, "198.51.100.53");
    state.alarm.md_sensitivity = 40;
    state.alarm.sd_sensitivity = 0;
    state.alarm.alarm_record = 1;
    state.alarm.alarm_snapshot = 0;
    state.alarm.alarm_mail = 1;
    records::SetText(state.email.sender, "door@example.com");
    records::SetText(state.email.receiver, "me@example.com");
    records::SetText(state.email.smtp_svr, "smtp.example.com");
    records::SetText(state.email.smtp_user, "door");
    records::SetText(state.email.smtp_pwd, "mail-pass");
    state.email.smtp_port = 2525;
    state.email.smtp_auth = 1;
    state.email.smtp_ssl = 2;
    // Corners are left, top, right, bottom in percent of the picture. Area 1 has to stay empty,
    // because the drawing journey expects its drag to fill that one.
    state.motion.area[0] = {10, 10, 60, 50};
    state.motion.area[1] = {};
    state.motion.area[3] = {70, 70, 90, 95};
    // Bit n stands for hour n, so this mask selects hours 12 to 15 and 20 to 23 of row 2 in the
    // week table.
    state.schedule.week[2] = 0x00F0F000u;
    state.schedule.days[0].hours = 0x000000FFu;
    records::SetText(state.schedule.days[0].date, "2027-02-14");
}

// The state file must be on disk before this returns, since the fixture hands the options straight
// to the emulated cameras. Nothing is written for the second camera, which therefore has no seeded
// values.
std::vector<camsim::CameraOptions> SeededCameras(const QString& root) {
    std::vector<camsim::CameraOptions> cameras(2);
    cameras[0].name = "Front door";
    cameras[1].name = "Garden";
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        cameras[i].stateDirectory = QDir(root).filePath(QStringLiteral("camera%1").arg(i)).toStdString();
        cameras[i].rebootTime = std::chrono::milliseconds(300);
    }
    const QString first = QString::fromStdString(cameras[0].stateDirectory);
    QDir().mkpath(first);
    camsim::CameraSettings settings;
    settings.Update(&SeedSettings);
    QString error;
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(settings.Save(first, error)) << error.toStdString();
    return cameras;
}

// A new CameraSettings object is loaded on each call, so the result comes from the folder and not
// from the running camera's memory. A failed load fails the test, even during WaitStored's polling
// when a later attempt succeeds.
camsim::SettingsState Stored(camsim::Camera& camera) {
    camsim::CameraSettings settings;
    QString error;
    EXPECT_TRUE(settings.Load(QString::fromStdString(camera.options().stateDirectory), error)) << error.toStdString();
    return settings.State();
}

QStringList Differences(const camsim::SettingsState& e, const camsim::SettingsState& a) {
    QStringList differ;
    const auto check = [&](bool same, const char* name) {
        if (!same) {
            differ << QString::fromLatin1(name);
        }
    };
    check(Same(e.company, a.company), "company");
    check(Same(e.model, a.model), "model");
    check(Same(e.attribute, a.attribute), "attribute");
    check(Same(e.display, a.display), "display");
    check(Same(e.quality, a.quality), "quality");
    check(Same(e.videoMode, a.videoMode), "videoMode");
    check(Same(e.environment, a.environment), "environment");
    check(Same(e.streamCtrl, a.streamCtrl), "streamCtrl");
    check(Same(e.timeMode, a.timeMode), "timeMode");
    // Compared field by field because date and time in this record run on; a comparison of the
    // whole record could report a camera nobody had touched.
    check(e.ntp.mode == a.ntp.mode && e.ntp.timezone == a.ntp.timezone &&
              std::memcmp(e.ntp.unread, a.ntp.unread, sizeof(e.ntp.unread)) == 0,
          "ntp");
    // The sizes must be compared first: this form of std::equal reads as many elements from the
    // second list as the first one has.
    check(e.wifiList.size() == a.wifiList.size() &&
              std::equal(e.wifiList.begin(), e.wifiList.end(), a.wifiList.begin(),
                         [](const SWifiAp& x, const SWifiAp& y) { return Same(x, y); }),
          "wifiList");
    check(Same(e.wifi, a.wifi), "wifi");
    check(Same(e.net, a.net), "net");
    check(Same(e.alarm, a.alarm), "alarm");
    check(Same(e.email, a.email), "email");
    check(Same(e.motion, a.motion), "motion");
    check(Same(e.schedule, a.schedule), "schedule");
    check(Same(e.dropbox, a.dropbox), "dropbox");
    check(e.deviceName == a.deviceName, "deviceName");
    check(e.password == a.password, "password");
    return differ;
}

// The condition is tried before any waiting, so a time-out of 0 still makes a comparison. Each
// poll replaces the list, and the text returned describes the latest one.
std::string WaitStored(camsim::Camera& camera, const camsim::SettingsState& expected, int timeoutMs) {
    QStringList left;
    // On a time-out the caller shows what still differs.
    [[maybe_unused]] const bool kept = QTest::qWaitFor([&] {
        left = Differences(expected, Stored(camera));
        return left.isEmpty();
    }, timeoutMs);
    return left.join(QStringLiteral(", ")).toStdString();
}

CommandLog::CommandLog(camsim::Camera& camera) : m_camera(camera), m_mark(camera.counters().ioctrlReceived.load()) {}

// Works by counting: the commands received since the mark are the tail of the camera's recent
// list, and the wait ends once the marker is the last of them. With a mark of 40 and a counter of
// 43, the last three entries are taken.
std::vector<uint32_t> CommandLog::UntilFlushed(Linkvane& session, const QString& uid) {
    // The device list reads the schedule only when the camera comes online.
    EXPECT_TRUE(session.PostIOCtrl(uid, IoGetRecordScheduleReq, nullptr, 0));
    std::vector<uint32_t> since;
    const bool flushed = QTest::qWaitFor([&] {
        const std::vector<uint32_t> all = m_camera.recentCommands();
        // The cap keeps the start iterator inside the list when more commands arrived than the
        // camera remembers.
        const std::size_t fresh =
            std::min<std::size_t>(m_camera.counters().ioctrlReceived.load() - m_mark, all.size());
        since.assign(all.end() - static_cast<std::ptrdiff_t>(fresh), all.end());
        return !since.empty() && since.back() == IoGetRecordScheduleReq;
    }, kWaitMs);
    EXPECT_TRUE(flushed) << "the camera never got the marker read";
    if (flushed) {
        since.pop_back();
    }
    // Moving the mark past the marker lets the next call report only later commands, so one log
    // can serve several steps in turn.
    m_mark = m_camera.counters().ioctrlReceived.load();
    return since;
}

StatusTrail::StatusTrail(guitest::ProgramJourney& journey, QString uid) : m_journey(journey), m_uid(std::move(uid)) {
    Look();
    // Queued after the device list's own connection, so the row has taken the status already.
    SessionThread* session = journey.Session().GetSession(m_uid);
    EXPECT_NE(session, nullptr);
    if (session) {
        // The receiver is a member, so destroying the trail also cuts the connection and the
        // lambda cannot run on a dead object. Queued delivery needs a running event loop, which
        // the waits provide.
        QObject::connect(session, &SessionThread::StatusChanged, &m_receiver, [this] { Look(); }, Qt::QueuedConnection);
    }
}

// Repeats of the same text are dropped, so the list holds changes. A missing list or row is
// recorded as a text of its own.
void StatusTrail::Look() {
    DeviceListDlg* list = m_journey.DeviceList();
    const DeviceWidget* row = list ? list->ItemOf(CameraUid(m_uid)) : nullptr;
    const QString text = row ? row->StatusText() : QStringLiteral("(no row)");
    if (m_texts.isEmpty() || m_texts.last() != text) {
        m_texts << text;
    }
}

// Online, Connecting, Online gives true; Online alone gives false. Connecting, Online is true as
// well, so start the trail while the camera is online if a real interruption is to be proved.
bool StatusTrail::WentAwayAndCameBack() const {
    const QString online = DeviceWidget::StatusLabel(SessionThread::Status_Online);
    const QStringList away = {DeviceWidget::StatusLabel(SessionThread::Status_Offline),
                              DeviceWidget::StatusLabel(SessionThread::Status_Connecting)};
    bool wasAway = false;
    for (const QString& text : m_texts) {
        wasAway = wasAway || away.contains(text);
        if (wasAway && text == online) {
            return true;
        }
    }
    return false;
}

bool StatusTrail::WaitWentAwayAndCameBack(int timeoutMs) const {
    return QTest::qWaitFor([this] { return WentAwayAndCameBack(); }, timeoutMs);
}

// The members are initialized in the order of their declaration: the temporary folder exists
// before SeededCameras writes into it, and it outlives the cameras.
SettingsJourney::SettingsJourney()
    : cameras(SeededCameras(cameraState.path())), journey(cameras, &server) {}

void SettingsJourney::SetUp() {
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    ASSERT_TRUE(UseLocalMode() ? journey.LogInLocally() : journey.LogIn());
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(i), SessionThread::Status_Online));
    }
    live = journey.OpenInLiveView(Uid());
    ASSERT_TRUE(live);
    VideoWidget* tile = live->Tabs()->FindVideo(Uid());
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs)) << "no picture painted";
}

// GoogleTest calls this after a fatal failure in SetUp too, so the program may not have got as far
// as the live view.
void SettingsJourney::TearDown() {
    journey.Finish();
}

// The click blocks while the modal window is open, so `act` runs from inside it and the handler
// must exist before the first click. An ASSERT inside `act` leaves only that function; the window
// then counts as left open and is closed here. The result says whether a window opened, not
// whether the checks in it passed.
bool SettingsJourney::RunProperties(const std::function<void(DeviceSetDlg*)>& act) {
    guitest::WhenShown<DeviceSetDlg> shown([&](DeviceSetDlg* window) {
        // The waits and `act` process events, during which the window may be deleted; the guarded
        // pointer is therefore tested again before each use.
        QPointer<DeviceSetDlg> guard(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard && guard->AllPagesFilled(); }, kWaitMs))
            << "not every page was filled";
        if (guard) {
            act(guard);
        }
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the journey left the settings window open";
            guard->close();
        }
    });
    if (!live) {
        ADD_FAILURE() << "no live view to open the device properties from";
        return false;
    }
    auto* button = live->findChild<QPushButton*>(QStringLiteral("device_set"));
    // Each click either runs the window to its end or is answered "Loading data, please wait."
    const bool opened = QTest::qWaitFor([&] {
        // Without this check, a further poll could open the window a second time after `act` has
        // run.
        if (!shown.Acted()) {
            guitest::WindowDriver::Click(button);
        }
        return shown.Acted();
    }, kWaitMs);
    EXPECT_TRUE(opened) << "\"Device properties\" never opened the settings window; boxes: "
                        << journey.Boxes().Texts().join(QStringLiteral(" | ")).toStdString();
    return opened;
}

bool SettingsJourney::OpenPage(DeviceSetDlg* window, int row) {
    if (!guitest::WindowDriver::ClickRow(window->PageList(), row)) {
        return false;
    }
    // Relies on list rows and stacked pages sharing one numbering: a click on row 2 must bring
    // page 2 to the front.
    const bool shown = window->PageStack()->currentIndex() == row && window->PageStack()->currentWidget()->isVisible();
    EXPECT_TRUE(shown) << "a click on page row " << row << " shows page " << window->PageStack()->currentIndex();
    return shown;
}

// The list shows translated texts, so the name is translated in DeviceSetDlg's context before the
// exact comparison.
int SettingsJourney::PageRow(DeviceSetDlg* window, const char* page) {
    const QString text = DeviceSetDlg::tr(page);
    for (int row = 0; row < window->PageList()->count(); ++row) {
        if (window->PageList()->item(row)->text() == text) {
            return row;
        }
    }
    ADD_FAILURE() << "no page " << page;
    return -1;
}

// Pass a page instead of the whole window to narrow the search: the status page and the alarm page
// each have a "Setup" button.
bool SettingsJourney::ClickButton(QWidget* window, const QString& text) {
    return guitest::WindowDriver(window).ClickText(text);
}

} // namespace journeytest
