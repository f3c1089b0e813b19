// The controller and its threads against cameras on loopback, through the real P2P layer:
// status sequences, commands and replies, playback login, prompt stops, LAN search.

#include "IOSendThread.h"
#include "Linkvane.h"
#include "ScriptedCamera.h"
#include "SearchThread.h"
#include "SessionTestSupport.h"
#include "SessionThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace sessiontest;
using Status = SessionThread::Status;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::vector<uint8_t> Bytes(const auto& record, std::size_t size = 0) {
    return records::Encode(record, size ? size : sizeof(record));
}

class SessionIntegration : public ::testing::Test {
public:
    // Starts the controller with the P2P layer probing this test's cameras only.
    void Start(int connectTimeoutMs = 400, SessionThread::Timing timing = {100ms, 800ms, 10000ms}) {
        SetClientEnvironment(Q(m_host.ProbeTarget()), connectTimeoutMs);
        SessionThread::SetTiming(timing);
        m_lv = std::make_unique<Linkvane>();
        ASSERT_EQ(m_lv->Initialize(), 1);
    }
    void Stop() {
        if (m_lv) {
            EXPECT_EQ(m_lv->DeInitialize(), 0);
        }
        m_recorders.clear();
        m_lv.reset();
    }
    void TearDown() override {
        Stop();
        SessionThread::SetTiming({});
    }

    std::unique_ptr<ScriptedCamera> AddCamera(const std::string& password) {
        return std::make_unique<ScriptedCamera>(m_host.Host(), password);
    }

    // Registers and starts a camera and waits until it is online.
    SessionThread* Connect(const ScriptedCamera& camera, const QString& password,
                           StatusRecorder** recorder = nullptr) {
        EXPECT_TRUE(m_lv->AddSession(Q(camera.Uid()), QStringLiteral("Camera"), password));
        SessionThread* session = m_lv->GetSession(Q(camera.Uid()));
        m_recorders.push_back(std::make_unique<StatusRecorder>(session));
        EXPECT_TRUE(m_lv->Reconnect(Q(camera.Uid())));
        EXPECT_TRUE(m_recorders.back()->WaitForStatus(Status::Status_Online, 5s));
        EXPECT_TRUE(camera.WaitForCommandChannel(2s));
        if (recorder)
            *recorder = m_recorders.back().get();
        return session;
    }

    CameraHost m_host;
    std::unique_ptr<Linkvane> m_lv;
    std::vector<std::unique_ptr<StatusRecorder>> m_recorders;
};

TEST_F(SessionIntegration, OnlineCameraGetsCommandsInPostingOrder) {
    Start();
    auto camera = AddCamera("pw");
    StatusRecorder* statuses = nullptr;
    Connect(*camera, QStringLiteral("pw"), &statuses);
    EXPECT_EQ(statuses->Statuses(), (std::vector<int>{3, 3, 1}));
    const QString uid = Q(camera->Uid());
    EXPECT_TRUE(m_lv->IsConnected(uid));

    constexpr int kCommands = 30;
    for (int i = 0; i < kCommands; ++i) {
        SMsgAVIoctrlPtzCmd command;
        command.control = static_cast<uint8_t>(i);
        ASSERT_TRUE(
            m_lv->PostIOCtrl(uid, IoPtzCommand, reinterpret_cast<const char*>(&command), sizeof(command)));
    }
    ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoFormatStorageReq, nullptr, 0));
    ASSERT_TRUE(camera->WaitForReceived(kCommands + 1, 3s));
    const auto received = camera->Received();
    for (int i = 0; i < kCommands; ++i) {
        EXPECT_EQ(received[i].type, IoPtzCommand);
        ASSERT_EQ(received[i].payload.size(), sizeof(SMsgAVIoctrlPtzCmd));
        EXPECT_EQ(received[i].payload[0], i);
    }
    EXPECT_EQ(received[kCommands].type, IoFormatStorageReq);
    EXPECT_TRUE(received[kCommands].payload.empty());

    LogCapture log;
    EXPECT_TRUE(m_lv->SendIOCtrl(uid, IoGetAttributeReq, nullptr, 0));
    ASSERT_TRUE(camera->WaitForReceived(kCommands + 2, 2s));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Send io ctrl succeed(type:0x40001, size:0)")).size(), 1);
}

TEST_F(SessionIntegration, RepliesReachTheWindowThroughQueuedSignalsAndWrongLengthsDoNot) {
    Start();
    auto camera = AddCamera("pw");
    SessionThread* session = Connect(*camera, QStringLiteral("pw"));
    const QString uid = Q(camera->Uid());

    // A window on the GUI thread connects with an automatic (here: queued) connection.
    QObject window;
    std::vector<int> resolutions;
    QObject::connect(session, &SessionThread::UpdateAttribute, &window,
                     [&](QString, const SMsgAVIoctrlGetAttributeResp* attribute) {
                         resolutions.push_back(static_cast<int>(attribute->resolution));
                     });
    auto waitForSignals = [&](std::size_t count) {
        QElapsedTimer timer;
        timer.start();
        while (resolutions.size() < count && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    SMsgAVIoctrlGetAttributeResp attribute;
    attribute.resolution = 6;
    ASSERT_EQ(camera->Send(IoGetAttributeResp, Bytes(attribute)), 1);
    waitForSignals(1);
    ASSERT_EQ(resolutions, std::vector<int>{6});

    // One byte short, then a good one: only the good one arrives, and the cache kept 6 meanwhile.
    attribute.resolution = 3;
    ASSERT_EQ(camera->Send(IoGetAttributeResp, Bytes(attribute, sizeof(attribute) - 1)), 1);
    ASSERT_EQ(camera->Send(IoGetVideoModeResp, Bytes(SMsgAVIoctrlGetVideoModeResp{0, 2, {}})), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_lv->GetVideoMode(uid)->value == 2; }, 3000));
    EXPECT_EQ(m_lv->GetAttribute(uid)->resolution, 6u);
    attribute.resolution = 4;
    ASSERT_EQ(camera->Send(IoGetAttributeResp, Bytes(attribute)), 1);
    waitForSignals(2);
    EXPECT_EQ(resolutions, (std::vector<int>{6, 4}));
}

TEST_F(SessionIntegration, CameraSwitchedOffRetriesThreeTimesThenPauses) {
    Start(200, {100ms, 800ms, 10000ms});
    LogCapture log;
    const QString uid = Q(AbsentUid());
    ASSERT_TRUE(m_lv->AddSession(uid, QStringLiteral("Off"), QStringLiteral("pw")));
    StatusRecorder statuses(m_lv->GetSession(uid));
    ASSERT_TRUE(m_lv->Reconnect(uid));
    ASSERT_TRUE(statuses.WaitForCount(4, 5s));
    const auto entries = statuses.Entries();
    EXPECT_EQ(statuses.Statuses(), (std::vector<int>{3, 3, 2, 3}));
    // The next cycle begins after the pause, not at once.
    EXPECT_GE(entries[3].at - entries[2].at, 750ms);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(log.LinesContaining(
                         QStringLiteral("Connect camera(uid:%1) failed(%2), return:").arg(uid).arg(attempt))
                      .size(),
                  1);
    }
    EXPECT_FALSE(m_lv->IsConnected(uid));
}

TEST_F(SessionIntegration, WrongPasswordEndsTheThreadUntilReconnect) {
    Start();
    LogCapture log;
    auto camera = AddCamera("Right#Pw1");
    const QString uid = Q(camera->Uid());
    ASSERT_TRUE(m_lv->AddSession(uid, QStringLiteral("Door"), QStringLiteral("Wrong#Pw2")));
    SessionThread* session = m_lv->GetSession(uid);
    StatusRecorder statuses(session);
    ASSERT_TRUE(m_lv->Reconnect(uid));
    ASSERT_TRUE(statuses.WaitForStatus(Status::Status_InvalidPassword, 5s));
    ASSERT_TRUE(session->wait(2000));
    EXPECT_EQ(statuses.Statuses(), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Connect camera(uid:%1) failed.").arg(uid)).size(), 1);
    // Ended: nothing more happens by itself.
    EXPECT_FALSE(statuses.WaitForCount(4, 300ms));

    ASSERT_TRUE(m_lv->UpdateSession(uid, QStringLiteral("Door"), QStringLiteral("Right#Pw1")));
    ASSERT_TRUE(m_lv->Reconnect(uid));
    ASSERT_TRUE(statuses.WaitForStatus(Status::Status_Online, 5s, 3));
    EXPECT_EQ(statuses.Statuses(), (std::vector<int>{3, 3, 5, 3, 3, 1}));
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("Wrong#Pw2"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Right#Pw1"))) << line.toStdString();
    }
}

TEST_F(SessionIntegration, UnusableUidEndsTheThreadWithStatus4) {
    Start();
    const QString uid = QStringLiteral("not-a-uid");
    ASSERT_TRUE(m_lv->AddSession(uid, QStringLiteral("Bad"), QStringLiteral("pw")));
    SessionThread* session = m_lv->GetSession(uid);
    StatusRecorder statuses(session);
    ASSERT_TRUE(m_lv->Reconnect(uid));
    ASSERT_TRUE(statuses.WaitForStatus(Status::Status_InvalidUid, 5s));
    ASSERT_TRUE(session->wait(2000));
    EXPECT_EQ(statuses.Statuses(), (std::vector<int>{3, 3, 4}));
}

TEST_F(SessionIntegration, LostSessionReconnectsAtOnceWithoutThePause) {
    // The pause after a failed cycle stays at its full minute: a lost session must not wait for it.
    Start(400, {100ms, 60000ms, 10000ms});
    auto camera = AddCamera("pw");
    StatusRecorder* statuses = nullptr;
    Connect(*camera, QStringLiteral("pw"), &statuses);
    const std::size_t before = statuses->Statuses().size();
    camera->DropSessions();
    ASSERT_TRUE(statuses->WaitForStatus(Status::Status_Online, 5s, before));
    const auto all = statuses->Statuses();
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<int>{2, 3, 1}));
}

TEST_F(SessionIntegration, TwoPlaybackStartsOpenOneChannel) {
    Start();
    auto camera = AddCamera("pw");
    SessionThread* session = Connect(*camera, QStringLiteral("pw"));
    std::mutex lock;
    std::vector<std::pair<int, int>> replies;
    QObject context;
    QObject::connect(
        session, &SessionThread::PlaybackResp, &context,
        [&](QString, int command, int handle) {
            std::lock_guard guard(lock);
            replies.emplace_back(command, handle);
        },
        Qt::DirectConnection);
    auto replyCount = [&] {
        std::lock_guard guard(lock);
        return replies.size();
    };

    camera->ServeChannel(1);
    SMsgAVIoctrlPlaybackResp start;
    start.command = records::kPlaybackStart;
    start.channel = 1;
    ASSERT_EQ(camera->Send(IoPlaybackResp, Bytes(start)), 1);
    ASSERT_EQ(camera->Send(IoPlaybackResp, Bytes(start)), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replyCount() == 2; }, 5000));
    EXPECT_EQ(camera->Openings(1), 1);
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(replies[0].first, 16);
        EXPECT_GE(replies[0].second, 0);
        EXPECT_EQ(replies[1], replies[0]);
    }
    EXPECT_EQ(session->PlaybackChannel(), replies[0].second);

    session->StopPlaybackChannel();
    EXPECT_EQ(session->PlaybackChannel(), -1);
    SMsgAVIoctrlPlaybackResp end;
    end.command = records::kPlaybackEnd;
    ASSERT_EQ(camera->Send(IoPlaybackResp, Bytes(end)), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replyCount() == 3; }, 5000));
    std::lock_guard guard(lock);
    EXPECT_EQ(replies[2], std::make_pair(7, -1));
}

// DelSession while the camera's thread blocks in each of its long waits: each wait lasts ten
// seconds or more, the stop must take less than one.
TEST_F(SessionIntegration, DelSessionReturnsPromptlyFromEveryBlockingState) {
    struct Case {
        const char* name;
        int connectTimeoutMs;
        SessionThread::Timing timing;
        // Brings a camera into the state and returns its UID.
        std::function<QString(SessionIntegration&, std::unique_ptr<ScriptedCamera>&)> enter;
    };
    const Case cases[] = {
        {"receive wait",
         400,
         {100ms, 60000ms, 10000ms},
         [](SessionIntegration& t, std::unique_ptr<ScriptedCamera>& camera) {
             camera = t.AddCamera("pw");
             t.Connect(*camera, QStringLiteral("pw"));
             return Q(camera->Uid());
         }},
        {"connect attempt",
         20000,
         {100ms, 60000ms, 10000ms},
         [](SessionIntegration& t, std::unique_ptr<ScriptedCamera>&) {
             const QString uid = Q(AbsentUid());
             t.m_lv->AddSession(uid, QStringLiteral("Off"), QStringLiteral("pw"));
             StatusRecorder statuses(t.m_lv->GetSession(uid));
             t.m_lv->Reconnect(uid);
             EXPECT_TRUE(statuses.WaitForCount(2, 2s));
             return uid;
         }},
        {"pause after a failed cycle",
         100,
         {10ms, 60000ms, 10000ms},
         [](SessionIntegration& t, std::unique_ptr<ScriptedCamera>&) {
             const QString uid = Q(AbsentUid());
             t.m_lv->AddSession(uid, QStringLiteral("Off"), QStringLiteral("pw"));
             StatusRecorder statuses(t.m_lv->GetSession(uid));
             t.m_lv->Reconnect(uid);
             EXPECT_TRUE(statuses.WaitForStatus(Status::Status_Offline, 5s));
             return uid;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.connectTimeoutMs, c.timing);
        std::unique_ptr<ScriptedCamera> camera;
        const QString uid = c.enter(*this, camera);
        // Let the thread settle into the blocking call.
        std::this_thread::sleep_for(200ms);
        const auto start = Clock::now();
        EXPECT_TRUE(m_lv->DelSession(uid));
        EXPECT_LT(SecondsSince(start), 1.0);
        EXPECT_EQ(m_lv->GetSession(uid), nullptr);
        Stop();
    }
}

TEST_F(SessionIntegration, DeInitializeReturnsPromptlyWhileCamerasWaitAndReceive) {
    Start(300, {10ms, 60000ms, 10000ms});
    auto online = AddCamera("pw");
    Connect(*online, QStringLiteral("pw"));
    const QString pausing = Q(AbsentUid());
    ASSERT_TRUE(m_lv->AddSession(pausing, QStringLiteral("Off"), QStringLiteral("pw")));
    StatusRecorder statuses(m_lv->GetSession(pausing));
    ASSERT_TRUE(m_lv->Reconnect(pausing));
    ASSERT_TRUE(statuses.WaitForStatus(Status::Status_Offline, 5s));
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    EXPECT_EQ(m_lv->DeInitialize(), 0);
    EXPECT_LT(SecondsSince(start), 1.0);
    m_lv.reset();
}

TEST_F(SessionIntegration, SearchFindsTheCamerasOnLoopbackOneSearchAtATime) {
    Start();
    auto first = AddCamera("pw");
    auto second = AddCamera("pw");
    std::mutex lock;
    std::vector<std::vector<std::string>> searches;
    QObject context;
    SearchThread* search = m_lv->SearchDevices();
    QObject::connect(
        search, &SearchThread::SearchDevices, &context,
        [&](st_LanSearchInfo* entries, int count) {
            std::vector<std::string> uids;
            for (int i = 0; i < count; ++i)
                uids.emplace_back(entries[i].UID);
            std::sort(uids.begin(), uids.end());
            std::lock_guard guard(lock);
            searches.push_back(uids);
        },
        Qt::DirectConnection);
    EXPECT_EQ(m_lv->SearchDevices(), search);
    ASSERT_TRUE(search->wait(5000));
    std::vector<std::string> expected{first->Uid(), second->Uid()};
    std::sort(expected.begin(), expected.end());
    std::lock_guard guard(lock);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0], expected);
}

} // namespace
