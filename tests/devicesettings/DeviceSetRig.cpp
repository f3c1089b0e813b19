/*
 * Connects the program's session to an emulated camera, opens the settings window on it, and
 * reports which commands reached the camera and what it stored. Connect has to succeed before
 * Open, because it waits until the model and attribute caches that the window relies on are
 * filled. Mark remembers the camera's running command total, and the two command readers return
 * what arrived after that point. StoredState reads the settings back from the camera's state
 * directory, and StateDifferences compares two such states record by record.
 */
#include "DeviceSetRig.h"

#include "AlarmSetWidget.h"
#include "DetectSetWidget.h"
#include "Linkvane.h"
#include "NetSetWidget.h"
#include "StatusWidget.h"
#include "VideoSetWidget.h"
#include "WifiSetWidget.h"
#include "records/Records.h"

#include <QDir>
#include <cstdio>
#include <QTest>

namespace devsettest {

namespace {

// The camera host takes a list of options, so a single set is wrapped into a vector of one.
std::vector<camsim::CameraOptions> One(camsim::CameraOptions options) {
    return {std::move(options)};
}

// Stops at the first differing byte, so a record adds at most one entry however much of it
// changed. A size of zero adds nothing and touches neither pointer, which covers two empty lists.
void CompareBytes(std::vector<std::string>& differences, const char* name, const void* expected, const void* actual,
                  std::size_t size) {
    const auto* a = static_cast<const uint8_t*>(expected);
    const auto* b = static_cast<const uint8_t*>(actual);
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            differences.push_back(std::string(name) + ": byte " + std::to_string(i) + " is " + std::to_string(b[i]) +
                                  ", not " + std::to_string(a[i]));
            return;
        }
    }
}

// Compares the raw bytes of the two objects, so Record has to be a plain structure without
// pointers. Padding bytes and text behind a terminating zero count as differences too.
template <class Record>
void CompareRecord(std::vector<std::string>& differences, const char* name, const Record& expected,
                   const Record& actual) {
    CompareBytes(differences, name, &expected, &actual, sizeof(Record));
}

} // namespace

// The header declares the cameras before the program, so they are built first and destroyed last,
// after the program's session has gone.
Rig::Rig(camsim::CameraOptions options, std::uint64_t receiveRate)
    : m_cameras(One(std::move(options)), receiveRate) {}

Rig::~Rig() = default;

// Each step needs the one before it, and the first failure ends the attempt. Both waits get the
// whole timeoutMs, so a slow failure can take about twice that long.
bool Rig::Connect(int timeoutMs) {
    if (!m_cameras.Ok() || !m_program.Started())
        return false;
    Linkvane& session = Session();
    if (!session.AddSession(Uid(), m_cameras.Name(0), m_cameras.Password(0)) || !session.Reconnect(Uid()))
        return false;
    if (!QTest::qWaitFor([&] { return session.IsConnected(Uid()); }, timeoutMs))
        return false;
    // The live view asks for these before it offers the settings window.
    session.PostIOCtrl(Uid(), IoGetModelConfigReq, nullptr, 0);
    session.PostIOCtrl(Uid(), IoGetAttributeReq, nullptr, 0);
    // The wait is for usable contents, not just for cache pointers: a resolution of 0 counts as an
    // attribute record that has not arrived. The pointers are tested first, and the checks then
    // read copies made by CopyCache.
    return QTest::qWaitFor(
        [&] {
            const auto* model = session.GetModelConfig(Uid());
            const auto* attribute = session.GetAttribute(Uid());
            SMsgAVIoctrlDevModelConfig modelCopy{};
            SMsgAVIoctrlGetAttributeResp attributeCopy{};
            return model && attribute && session.CopyCache(Uid(), model, &modelCopy) &&
                   session.CopyCache(Uid(), attribute, &attributeCopy) && records::ModelConfigReceived(modelCopy) &&
                   attributeCopy.resolution != 0;
        },
        timeoutMs);
}

DeviceSetDlg* Rig::Open() {
    auto* window = new DeviceSetDlg(&Session(), m_cameras.Name(0), CameraUid(Uid()));
    // Closing the window also deletes it, so a test that may close it through OK has to hold it in
    // a QPointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->InitWindow();
    window->show();
    return window;
}

bool Rig::WaitFilled(DeviceSetDlg* window, int timeoutMs) {
    // The wait runs the event loop, in which the window may be deleted. The guard then turns null
    // and the wait simply times out.
    QPointer<DeviceSetDlg> guard(window);
    if (QTest::qWaitFor([&] { return guard && guard->AllPagesFilled(); }, timeoutMs))
        return true;
    // A 1 marks a page that has not loaded. The Wi-Fi page is null for a camera without Wi-Fi, so
    // it is tested first and prints 0.
    if (guard) {
        std::fprintf(stderr, "pages still waiting: status %d video %d alarm %d detect %d wifi %d net %d\n",
                     !guard->StatusPage()->IsLoaded(), !guard->VideoPage()->IsLoaded(),
                     !guard->AlarmPage()->IsLoaded(), !guard->DetectPage()->IsLoaded(),
                     guard->WifiPage() && !guard->WifiPage()->IsLoaded(), !guard->NetPage()->IsLoaded());
    }
    return false;
}

// Deletes directly instead of posting a close, so the window is gone on return, and the caller's
// pointer is cleared against later use.
void Rig::Close(DeviceSetDlg*& window) {
    delete window;
    window = nullptr;
}

void Rig::Mark() {
    m_mark = Camera().counters().ioctrlReceived.load();
}

std::vector<uint32_t> Rig::Since() {
    // The history keeps only the latest commands; the total count says how many are new.
    const std::vector<uint32_t> all = Camera().recentCommands();
    // With a mark of 12, a total of 15 and 15 commands kept, fresh is 3 and the last three are
    // returned in order of arrival. The minimum keeps the start inside a history shorter than the
    // count.
    const std::size_t fresh = std::min<std::size_t>(Camera().counters().ioctrlReceived.load() - m_mark, all.size());
    return {all.end() - static_cast<std::ptrdiff_t>(fresh), all.end()};
}

// Returns as soon as enough commands are there, so it cannot show that nothing more follows;
// CommandsUntilFlushed is for that.
std::vector<uint32_t> Rig::CommandsSinceMark(std::size_t count, int timeoutMs) {
    std::vector<uint32_t> since;
    // On a time-out the caller's comparison shows what did arrive.
    [[maybe_unused]] const bool arrived = QTest::qWaitFor(
        [&] {
            since = Since();
            return since.size() >= count;
        },
        timeoutMs);
    return since;
}

std::vector<uint32_t> Rig::CommandsUntilFlushed(int timeoutMs) {
    // The schedule read is sent by no window here, so it marks the end of what went before.
    Session().PostIOCtrl(Uid(), IoGetRecordScheduleReq, nullptr, 0);
    std::vector<uint32_t> since;
    // On a time-out the caller's comparison shows what did arrive.
    [[maybe_unused]] const bool arrived = QTest::qWaitFor(
        [&] {
            since = Since();
            return !since.empty() && since.back() == IoGetRecordScheduleReq;
        },
        timeoutMs);
    // The marker is removed so that callers compare just their own commands. After a time-out
    // there may be no marker, and the list is returned as it stands.
    if (!since.empty() && since.back() == IoGetRecordScheduleReq)
        since.pop_back();
    return since;
}

// Loads from the state directory into a fresh object, so a test sees what was written to disk, not
// what the camera holds in memory.
camsim::SettingsState Rig::StoredState() {
    camsim::CameraSettings settings;
    QString error;
    settings.Load(QString::fromStdString(Camera().options().stateDirectory), error);
    return settings.State();
}

std::vector<std::string> StateDifferences(const camsim::SettingsState& expected, const camsim::SettingsState& actual) {
    std::vector<std::string> differences;
    CompareRecord(differences, "company", expected.company, actual.company);
    CompareRecord(differences, "model", expected.model, actual.model);
    CompareRecord(differences, "attribute", expected.attribute, actual.attribute);
    CompareRecord(differences, "display", expected.display, actual.display);
    CompareRecord(differences, "quality", expected.quality, actual.quality);
    CompareRecord(differences, "video mode", expected.videoMode, actual.videoMode);
    CompareRecord(differences, "environment", expected.environment, actual.environment);
    CompareRecord(differences, "stream", expected.streamCtrl, actual.streamCtrl);
    CompareRecord(differences, "time mode", expected.timeMode, actual.timeMode);
    CompareRecord(differences, "clock", expected.ntp, actual.ntp);
    if (expected.clockOffsetSeconds != actual.clockOffsetSeconds)
        differences.push_back("clock offset: " + std::to_string(actual.clockOffsetSeconds) + ", not " +
                              std::to_string(expected.clockOffsetSeconds));
    // The sizes are compared first, because the byte comparison uses the expected length for both
    // lists and would otherwise read past a shorter one.
    if (expected.wifiList.size() != actual.wifiList.size())
        differences.push_back("access points: " + std::to_string(actual.wifiList.size()) + ", not " +
                              std::to_string(expected.wifiList.size()));
    else
        CompareBytes(differences, "access points", expected.wifiList.data(), actual.wifiList.data(),
                     expected.wifiList.size() * sizeof(SWifiAp));
    CompareRecord(differences, "wifi", expected.wifi, actual.wifi);
    CompareRecord(differences, "net", expected.net, actual.net);
    CompareRecord(differences, "alarm", expected.alarm, actual.alarm);
    CompareRecord(differences, "email", expected.email, actual.email);
    CompareRecord(differences, "motion", expected.motion, actual.motion);
    CompareRecord(differences, "schedule", expected.schedule, actual.schedule);
    CompareRecord(differences, "dropbox", expected.dropbox, actual.dropbox);
    if (expected.deviceName != actual.deviceName)
        differences.push_back("name: \"" + actual.deviceName + "\", not \"" + expected.deviceName + "\"");
    // Unlike the name, the password is reported without its text.
    if (expected.password != actual.password)
        differences.push_back("password differs");
    return differences;
}

} // namespace devsettest
