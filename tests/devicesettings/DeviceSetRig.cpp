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

std::vector<camsim::CameraOptions> One(camsim::CameraOptions options) {
    return {std::move(options)};
}

} // namespace

Rig::Rig(camsim::CameraOptions options) : m_cameras(One(std::move(options))) {}

Rig::~Rig() = default;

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
    window->InitWindow();
    window->show();
    return window;
}

bool Rig::WaitFilled(DeviceSetDlg* window, int timeoutMs) {
    QPointer<DeviceSetDlg> guard(window);
    if (QTest::qWaitFor([&] { return guard && guard->AllPagesFilled(); }, timeoutMs))
        return true;
    if (guard) {
        std::fprintf(stderr, "pages still waiting: status %d video %d alarm %d detect %d wifi %d net %d\n",
                     !guard->StatusPage()->IsLoaded(), !guard->VideoPage()->IsLoaded(),
                     !guard->AlarmPage()->IsLoaded(), !guard->DetectPage()->IsLoaded(),
                     guard->WifiPage() && !guard->WifiPage()->IsLoaded(), !guard->NetPage()->IsLoaded());
    }
    return false;
}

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
    const std::size_t fresh = std::min<std::size_t>(Camera().counters().ioctrlReceived.load() - m_mark, all.size());
    return {all.end() - static_cast<std::ptrdiff_t>(fresh), all.end()};
}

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
    if (!since.empty() && since.back() == IoGetRecordScheduleReq)
        since.pop_back();
    return since;
}

camsim::SettingsState Rig::StoredState() {
    camsim::CameraSettings settings;
    QString error;
    settings.Load(QString::fromStdString(Camera().options().stateDirectory), error);
    return settings.State();
}

} // namespace devsettest
