// The controller and its threads against the camera emulator on loopback, through the real P2P
// layer: status sequences, commands answered by the emulator's replies, faulty replies, remote
// playback login, prompt stops, LAN search.

#include "IOSendThread.h"
#include "Linkvane.h"
#include "SearchThread.h"
#include "SessionCaches.h"
#include "SessionTestSupport.h"
#include "SessionThread.h"
#include "ThreadStarter.h"
#include "records/Ptz.h"
#include "records/Schedule.h"

#include "Emulator.h"

#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <string>
#include <map>
#include <fstream>
#include <memory>
#include <new>
#include <mutex>
#include <thread>

namespace {

using namespace sessiontest;
using Status = SessionThread::Status;
using sessiontest::Gate;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A well-formed UID that no camera answers for.
QString AbsentUid() {
    return Q(p2p::DeviceIdentity::generate()->uid());
}

// Collects values a session thread announces, on the thread that announces them.
template <class Value> class Announcements {
public:
    void Add(Value value) {
        std::lock_guard lock(m_lock);
        m_values.push_back(std::move(value));
    }
    std::vector<Value> Values() const {
        std::lock_guard lock(m_lock);
        return m_values;
    }
    std::size_t Count() const {
        std::lock_guard lock(m_lock);
        return m_values.size();
    }
    bool WaitForCount(std::size_t count, int timeoutMs) const {
        return QTest::qWaitFor([&] { return Count() >= count; }, timeoutMs);
    }

private:
    mutable std::mutex m_lock;
    std::vector<Value> m_values;
};

class SessionCamsim : public ::testing::Test {
public:
    // Starts the emulator with these cameras; their state lives in this test's directory.
    // receiveRate: how many bytes a second the cameras read (0: as fast as they can).
    void StartEmulator(std::vector<camsim::CameraOptions> cameras, std::uint64_t receiveRate = 0) {
        camsim::EmulatorOptions options;
        options.stateRoot = m_stateRoot.path().toStdString();
        options.loopSeconds = 0.5;
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanPort = 0;
        config.keepaliveIntervalMs = 200;
        config.keepaliveTimeoutMs = 1000;
        config.deviceReceiveRate = receiveRate;
        options.config = config;
        options.cameras = std::move(cameras);
        std::string error;
        m_emulator = camsim::Emulator::start(std::move(options), &error);
        ASSERT_TRUE(m_emulator) << error;
        m_probeTarget = QStringLiteral("127.0.0.1:%1").arg(m_emulator->host().lanProbePort());
    }
    void StopEmulator() { m_emulator.reset(); }
    camsim::Camera& Camera(std::size_t index = 0) { return m_emulator->camera(index); }

    // Starts the controller with the P2P layer probing the emulator only (or, without one, a
    // loopback port where nothing answers).
    void Start(int connectTimeoutMs = 400, SessionThread::Timing timing = {100ms, 800ms, 10000ms}) {
        SetClientEnvironment(m_probeTarget, connectTimeoutMs);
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
        StopEmulator();
        SessionThread::SetTiming({});
    }

    // Registers and starts the camera and waits until it is online and has introduced itself.
    SessionThread* Connect(camsim::Camera& camera, StatusRecorder** recorder = nullptr) {
        const QString uid = Q(camera.uid());
        EXPECT_TRUE(m_lv->AddSession(uid, QStringLiteral("Camera"), Q(camera.password())));
        SessionThread* session = m_lv->GetSession(uid);
        m_recorders.push_back(std::make_unique<StatusRecorder>(session));
        auto introduced = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(
            session, &SessionThread::UpdateDeviceInfo, &m_context,
            [introduced](QString, const SMsgAVIoctrlGetCompanyConfigResp*) { *introduced = true; },
            Qt::DirectConnection);
        EXPECT_TRUE(m_lv->Reconnect(uid));
        EXPECT_TRUE(m_recorders.back()->WaitForStatus(Status::Status_Online, 5s));
        EXPECT_TRUE(QTest::qWaitFor([&] { return introduced->load(); }, 3000));
        if (recorder)
            *recorder = m_recorders.back().get();
        return session;
    }

    // Starts a camera of the given UID that never comes online and waits for `status`.
    QString StartAbsent(int statusToWaitFor) {
        const QString uid = AbsentUid();
        m_lv->AddSession(uid, QStringLiteral("Off"), QStringLiteral("pw"));
        StatusRecorder statuses(m_lv->GetSession(uid));
        m_lv->Reconnect(uid);
        EXPECT_TRUE(statuses.WaitForStatus(statusToWaitFor, 5s));
        return uid;
    }

    QTemporaryDir m_stateRoot;
    QString m_probeTarget = QStringLiteral("127.0.0.1:1");
    std::unique_ptr<camsim::Emulator> m_emulator;
    std::unique_ptr<Linkvane> m_lv;
    std::vector<std::unique_ptr<StatusRecorder>> m_recorders;
    QObject m_context;
};

camsim::CameraOptions CameraWithPassword(std::string password) {
    camsim::CameraOptions options;
    options.password = std::move(password);
    options.seedRecordings = 0;
    return options;
}

// A set request changes the camera's setting only for the requests after it: the values the
// get replies announce show whether the commands left in the order they were posted.
TEST_F(SessionCamsim, CommandsLeaveInPostingOrderAndTheCameraRepliesReachCachesAndSignals) {
    StartEmulator({CameraWithPassword("pw")});
    Start();
    StatusRecorder* statuses = nullptr;
    SessionThread* session = Connect(Camera(), &statuses);
    EXPECT_EQ(statuses->Statuses(), (std::vector<int>{3, 3, 1}));
    const QString uid = Q(Camera().uid());
    EXPECT_TRUE(m_lv->IsConnected(uid));

    Announcements<int> modes;
    QObject::connect(
        session, &SessionThread::UpdateVideoMode, &m_context,
        [&](QString, const SMsgAVIoctrlGetVideoModeResp* mode) { modes.Add(mode->value); },
        Qt::DirectConnection);
    std::vector<int> posted;
    for (int i = 0; i < 16; ++i) {
        SMsgAVIoctrlSetVideoModeReq set;
        set.value = static_cast<uint8_t>((i * 3 + 1) % 4);
        posted.push_back(set.value);
        ASSERT_TRUE(
            m_lv->PostIOCtrl(uid, IoSetVideoModeReq, reinterpret_cast<const char*>(&set), sizeof set));
        ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoGetVideoModeReq, nullptr, 0));
    }
    ASSERT_TRUE(modes.WaitForCount(posted.size(), 5000));
    EXPECT_EQ(modes.Values(), posted);
    EXPECT_EQ(m_lv->GetVideoMode(uid)->value, posted.back());

    // A window on the GUI thread connects with an automatic (here: queued) connection and reads
    // the record the signal points to: the controller's cache.
    QObject window;
    const SMsgAVIoctrlGetAttributeResp* announced = nullptr;
    QObject::connect(session, &SessionThread::UpdateAttribute, &window,
                     [&](QString, const SMsgAVIoctrlGetAttributeResp* attribute) { announced = attribute; });
    ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoGetAttributeReq, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced != nullptr; }, 3000));
    EXPECT_EQ(announced, m_lv->GetAttribute(uid));

    LogCapture log;
    const auto received = Camera().counters().ioctrlReceived.load();
    EXPECT_TRUE(m_lv->SendIOCtrl(uid, IoGetAttributeReq, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Camera().counters().ioctrlReceived.load() > received; }, 2000));
    EXPECT_EQ(log.LinesContaining(QStringLiteral("Send io ctrl succeed(type:0x40001, size:0)")).size(), 1);
}

TEST_F(SessionCamsim, StoppedSenderKeepsPostsAndSendsThemOldestFirstWhenStartedAgain) {
    StartEmulator({CameraWithPassword("pw")});
    Start();
    SessionThread* session = Connect(Camera());
    const QString uid = Q(Camera().uid());
    IOSendThread* sender = m_lv->GetIOSend(uid);
    ASSERT_NE(sender, nullptr);
    const int channel = session->CommandChannel();
    ASSERT_GE(channel, 0);
    sender->SetChannel(-1);
    ASSERT_TRUE(sender->wait(2000));

    const std::vector<uint32_t> posted = {IoGetWifiReq, IoGetEnvironmentReq, IoGetStreamCtrlReq};
    for (const uint32_t type : posted) {
        ASSERT_TRUE(sender->Post(static_cast<int>(type), nullptr, 0));
    }
    // The loop started by the posts ends at once on channel -1 and sends nothing.
    ASSERT_TRUE(sender->wait(2000));
    EXPECT_EQ(sender->Pending(), posted.size());

    sender->SetChannel(channel);
    sender->StartSending();
    const auto arrived = [&] {
        std::vector<uint32_t> seen;
        for (const uint32_t type : Camera().recentCommands()) {
            if (std::find(posted.begin(), posted.end(), type) != posted.end()) {
                seen.push_back(type);
            }
        }
        return seen;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived().size() >= posted.size(); }, 3000));
    EXPECT_EQ(arrived(), posted) << "the camera got them in another order than they were posted";
    EXPECT_EQ(sender->Pending(), 0u);
}

// The address sanitizer keeps freed memory aside for a while and pads every allocation, so under
// it the resident memory says nothing about what the program holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The process's resident memory in bytes.
std::int64_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

// Sixty seconds' worth of commands, posted at once over a link that carries a few of them a
// second: a pan/tilt pad that repeats its pulse (a move and a stop) 25 times a second while it
// is held, and a settings window applying its schedule five times a second. The queue stops
// taking posts at its bound, no more than the window waits unconfirmed in the transport, the
// process holds no more memory than the bounds allow (far less than the burst's commands if they
// were all kept), and every accepted command reaches the camera in the end, none twice.
TEST_F(SessionCamsim, CommandBurstOverASlowLinkStaysWithinTheSendersBounds) {
    camsim::CameraOptions options = CameraWithPassword("pw");
    options.panTilt = true;
    options.receiveRate = 16384;
    StartEmulator({options});
    Start();
    Connect(Camera());
    const QString uid = Q(Camera().uid());
    IOSendThread* sender = m_lv->GetIOSend(uid);
    ASSERT_NE(sender, nullptr);
    const auto before = Camera().counters().ioctrlReceived.load();
    const int types[] = {IoPtzCommand, IoSetRecordScheduleReq};
    std::map<int, std::uint64_t> takenBefore;
    for (const int type : types)
        takenBefore[type] = sender->Delivered(type).taken;

    constexpr int kSeconds = 60;
    constexpr int kPulsesPerSecond = 25;
    constexpr int kWritesPerSecond = 5;
    SMsgAVIoctrlPtzCmd move{};
    move.control = PTZ_LEFT;
    SMsgAVIoctrlPtzCmd stop{};
    stop.control = PTZ_STOP;
    SMsgAVIoctrlRecordSchedule schedule{};
    std::map<int, std::uint64_t> accepted;
    std::uint64_t posted = 0;
    std::uint64_t refused = 0;
    std::size_t mostQueued = 0;
    std::uint64_t mostUnconfirmed = 0;
    const std::int64_t residentBefore = ResidentBytes();
    std::int64_t mostResident = residentBefore;
    const auto sample = [&] {
        mostQueued = std::max(mostQueued, sender->Pending());
        std::uint64_t unconfirmed = 0;
        for (const int type : types)
            unconfirmed += sender->Delivered(type).unconfirmed;
        mostUnconfirmed = std::max(mostUnconfirmed, unconfirmed);
        mostResident = std::max(mostResident, ResidentBytes());
    };
    const auto post = [&](int type, const auto& record) {
        ++posted;
        if (m_lv->PostIOCtrl(uid, type, reinterpret_cast<const char*>(&record), sizeof record))
            ++accepted[type];
        else
            ++refused;
        sample();
    };
    for (int second = 0; second < kSeconds; ++second) {
        for (int pulse = 0; pulse < kPulsesPerSecond; ++pulse) {
            post(IoPtzCommand, move);
            post(IoPtzCommand, stop);
            if (pulse % (kPulsesPerSecond / kWritesPerSecond) == 0)
                post(IoSetRecordScheduleReq, schedule);
        }
    }
    EXPECT_EQ(posted, std::uint64_t(kSeconds) * (2 * kPulsesPerSecond + kWritesPerSecond));
    EXPECT_GT(refused, 0u) << "the link carried the whole burst as fast as it was posted";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sample();
            std::uint64_t unconfirmed = 0;
            for (const int type : types)
                unconfirmed += sender->Delivered(type).unconfirmed;
            return sender->Pending() == 0 && unconfirmed == 0;
        },
        60000));
    EXPECT_LE(mostQueued, IOSendThread::kMaxQueued);
    EXPECT_LE(mostUnconfirmed, IOSendThread::kMaxUntaken);
    // The queue holds at most 256 commands of at most 1 KB: a few hundred KB. Kept without end,
    // the burst's 3 300 commands hold well over 2 MB more.
    constexpr std::int64_t kMemoryBound = 1024 * 1024;
    if (!kAddressSanitizer) {
        EXPECT_LE(mostResident - residentBefore, kMemoryBound)
            << "resident memory grew from " << residentBefore << " to " << mostResident << " bytes";
    }
    std::uint64_t allAccepted = 0;
    for (const int type : types) {
        EXPECT_EQ(sender->Delivered(type).taken - takenBefore[type], accepted[type]) << "type 0x" << std::hex << type;
        allAccepted += accepted[type];
    }
    EXPECT_GT(accepted[IoSetRecordScheduleReq], 0u);
    EXPECT_EQ(Camera().counters().ioctrlReceived.load() - before, allAccepted);
}

// Commands in flight when the session is lost are settled with it: taken as far as the camera
// confirmed them, the rest unknown. The next session's channel may get the same handle and counts
// its own commands from one again; none of the lost ones may be counted against it.
TEST_F(SessionCamsim, CommandsLostWithTheSessionAreNeverCountedByTheNextOne) {
    camsim::CameraOptions options = CameraWithPassword("pw");
    options.receiveRate = 4096; // about four of these commands a second
    StartEmulator({options});
    Start();
    StatusRecorder* statuses = nullptr;
    Connect(Camera(), &statuses);
    const QString uid = Q(Camera().uid());
    IOSendThread* sender = m_lv->GetIOSend(uid);
    ASSERT_NE(sender, nullptr);
    // A type the camera takes and does not answer.
    constexpr int kIgnoredType = 0x7FF0;
    const std::vector<char> payload(1000, 'x');
    const auto post = [&] {
        return m_lv->PostIOCtrl(uid, kIgnoredType, payload.data(), static_cast<int>(payload.size()));
    };
    const auto arrived = [&] {
        const auto commands = Camera().recentCommands();
        return static_cast<std::uint64_t>(std::count(commands.begin(), commands.end(), kIgnoredType));
    };
    for (unsigned i = 0; i < IOSendThread::kMaxUntaken; ++i)
        ASSERT_TRUE(post());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender->Pending() == 0; }, 10000));
    ASSERT_GT(sender->Delivered(kIgnoredType).unconfirmed, 0u) << "the link carried them all at once";

    const std::size_t before = statuses->Statuses().size();
    Camera().dropSessions();
    ASSERT_TRUE(statuses->WaitForStatus(Status::Status_Online, 10s, before));
    const std::uint64_t arrivedFirst = arrived();
    constexpr std::uint64_t kAfter = 5;
    for (std::uint64_t i = 0; i < kAfter; ++i)
        ASSERT_TRUE(post());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sender->Pending() == 0 && sender->Delivered(kIgnoredType).unconfirmed == 0; }, 30000))
        << "unconfirmed " << sender->Delivered(kIgnoredType).unconfirmed;
    const IOSendThread::Deliveries deliveries = sender->Delivered(kIgnoredType);
    EXPECT_EQ(deliveries.taken + deliveries.unknown, IOSendThread::kMaxUntaken + kAfter);
    EXPECT_EQ(arrived(), arrivedFirst + kAfter);
    // Confirmations of the first session may have been lost with it, never invented.
    EXPECT_GE(deliveries.taken, kAfter);
    EXPECT_LE(deliveries.taken - kAfter, arrivedFirst);
    EXPECT_GE(deliveries.unknown, IOSendThread::kMaxUntaken - arrivedFirst);
}

TEST_F(SessionCamsim, ReplyOfTheWrongLengthChangesNoCacheAndEmitsNothing) {
    StartEmulator({CameraWithPassword("pw")});
    Start();
    SessionThread* session = Connect(Camera());
    const QString uid = Q(Camera().uid());
    Announcements<int> attributes;
    Announcements<int> modes;
    QObject::connect(
        session, &SessionThread::UpdateAttribute, &m_context,
        [&](QString, const SMsgAVIoctrlGetAttributeResp* attribute) {
            attributes.Add(attribute->resolution);
        },
        Qt::DirectConnection);
    QObject::connect(
        session, &SessionThread::UpdateVideoMode, &m_context,
        [&](QString, const SMsgAVIoctrlGetVideoModeResp* mode) { modes.Add(mode->value); },
        Qt::DirectConnection);

    // The attribute reply comes one byte too long; the video mode reply after it is sound, so
    // once that one is announced the long one has been handled.
    Camera().misbehaviour().wrongLengthReplies = 1;
    ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoGetAttributeReq, nullptr, 0));
    ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoGetVideoModeReq, nullptr, 0));
    ASSERT_TRUE(modes.WaitForCount(1, 3000));
    EXPECT_EQ(attributes.Count(), 0u);
    const SMsgAVIoctrlGetAttributeResp untouched{};
    SMsgAVIoctrlGetAttributeResp cached{};
    ASSERT_TRUE(m_lv->CopyCache(uid, m_lv->GetAttribute(uid), &cached));
    EXPECT_EQ(std::memcmp(&cached, &untouched, sizeof cached), 0);

    ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoGetAttributeReq, nullptr, 0));
    ASSERT_TRUE(attributes.WaitForCount(1, 3000));
    ASSERT_TRUE(m_lv->CopyCache(uid, m_lv->GetAttribute(uid), &cached));
    // The sound reply did change the cache, so the check above could have seen a change.
    EXPECT_NE(std::memcmp(&cached, &untouched, sizeof cached), 0);
    EXPECT_EQ(attributes.Values(), std::vector<int>{static_cast<int>(cached.resolution)});
}

TEST_F(SessionCamsim, CameraSwitchedOffRetriesThreeTimesThenPauses) {
    // The camera's UID is real, but its emulator no longer runs.
    StartEmulator({CameraWithPassword("pw")});
    const QString uid = Q(Camera().uid());
    StopEmulator();
    Start(200, {100ms, 800ms, 10000ms});
    LogCapture log;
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

TEST_F(SessionCamsim, WrongPasswordEndsTheThreadUntilReconnect) {
    StartEmulator({CameraWithPassword("Right#Pw1")});
    Start();
    LogCapture log;
    const QString uid = Q(Camera().uid());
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

TEST_F(SessionCamsim, UnusableUidEndsTheThreadWithStatus4) {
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

// Losing a session starts the next cycle at once; the pause after a failed cycle stays at its full
// minute, so a cycle that waited for it would not show within the test's time.
TEST_F(SessionCamsim, LostSessionStartsTheNextCycleAtOnce) {
    struct Case {
        const char* name;
        std::function<void(SessionCamsim&)> lose;
        std::vector<int> after; // statuses after the loss
    };
    const Case cases[] = {
        {"camera drops the session", [](SessionCamsim& t) { t.Camera().dropSessions(); }, {2, 3, 1}},
        {"emulator stops", [](SessionCamsim& t) { t.StopEmulator(); }, {2, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEmulator({CameraWithPassword("pw")});
        Start(400, {100ms, 60000ms, 10000ms});
        StatusRecorder* statuses = nullptr;
        Connect(Camera(), &statuses);
        const std::size_t before = statuses->Statuses().size();
        c.lose(*this);
        ASSERT_TRUE(statuses->WaitForCount(before + c.after.size(), 5s));
        const auto all = statuses->Entries();
        std::vector<int> after;
        for (std::size_t i = before; i < all.size(); ++i)
            after.push_back(all[i].status);
        EXPECT_EQ(after, c.after);
        EXPECT_LT(all[before + 1].at - all[before].at, 500ms);
        Stop();
        StopEmulator();
    }
}

TEST_F(SessionCamsim, PlaybackStartedTwiceLogsInOnOneChannel) {
    StartEmulator({CameraWithPassword("pw")});
    Start();
    StatusRecorder* statuses = nullptr;
    SessionThread* session = Connect(Camera(), &statuses);
    const QString uid = Q(Camera().uid());
    LogCapture log;
    const STimeDay recorded{2024, 6, 1, 0, 12, 0, 0};
    ASSERT_TRUE(Camera().sdCard().add({recorded, 30}));

    Announcements<std::pair<int, int>> replies;
    QObject::connect(
        session, &SessionThread::PlaybackResp, &m_context,
        [&](QString, int command, int handle) {
            replies.Add({command, handle});
        },
        Qt::DirectConnection);
    // The camera answers both requests with the channel of the one playback it serves.
    SMsgAVIoctrlPlaybackReq request{};
    request.command = records::kPlaybackStart;
    request.stTimeDay = recorded;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(
            m_lv->PostIOCtrl(uid, IoPlaybackReq, reinterpret_cast<const char*>(&request), sizeof request));
    }
    ASSERT_TRUE(replies.WaitForCount(2, 5000));
    const auto values = replies.Values();
    EXPECT_EQ(values[0].first, 16);
    EXPECT_GE(values[0].second, 0);
    EXPECT_EQ(values[1], values[0]);
    EXPECT_EQ(session->PlaybackChannel(), values[0].second);
    // A second login on the open channel would fail and end the session with it: the command
    // channel still answers and the camera stayed online throughout.
    Announcements<int> modes;
    QObject::connect(
        session, &SessionThread::UpdateVideoMode, &m_context,
        [&](QString, const SMsgAVIoctrlGetVideoModeResp* mode) { modes.Add(mode->value); },
        Qt::DirectConnection);
    ASSERT_TRUE(m_lv->PostIOCtrl(uid, IoGetVideoModeReq, nullptr, 0));
    EXPECT_TRUE(modes.WaitForCount(1, 3000));
    EXPECT_EQ(statuses->Statuses(), (std::vector<int>{3, 3, 1}));
    EXPECT_TRUE(log.LinesContaining(QStringLiteral("Login playback channel")).isEmpty());

    session->StopPlaybackChannel();
    EXPECT_EQ(session->PlaybackChannel(), -1);
}

// DelSession while the camera's thread blocks in each of its long waits: each wait lasts ten
// seconds or more, the stop must take less than one.
TEST_F(SessionCamsim, DelSessionReturnsPromptlyFromEveryBlockingState) {
    struct Case {
        const char* name;
        int connectTimeoutMs;
        SessionThread::Timing timing;
        // Brings a camera into the state and returns its UID.
        std::function<QString(SessionCamsim&)> enter;
    };
    const Case cases[] = {
        {"receive wait",
         400,
         {100ms, 60000ms, 10000ms},
         [](SessionCamsim& t) {
             t.Connect(t.Camera());
             return Q(t.Camera().uid());
         }},
        {"connect attempt",
         20000,
         {100ms, 60000ms, 10000ms},
         [](SessionCamsim& t) { return t.StartAbsent(Status::Status_Connecting); }},
        {"pause after a failed cycle",
         100,
         {10ms, 60000ms, 10000ms},
         [](SessionCamsim& t) { return t.StartAbsent(Status::Status_Offline); }},
    };
    StartEmulator({CameraWithPassword("pw")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.connectTimeoutMs, c.timing);
        const QString uid = c.enter(*this);
        // Let the thread settle into the blocking call.
        std::this_thread::sleep_for(200ms);
        const auto start = Clock::now();
        EXPECT_TRUE(m_lv->DelSession(uid));
        EXPECT_LT(SecondsSince(start), 1.0);
        EXPECT_EQ(m_lv->GetSession(uid), nullptr);
        Stop();
    }
}

// The starter keys a start on the thread object. A camera thread deleted while its start was
// queued, and a new one built at the very same address, as the allocator may well do for a camera
// deleted and added again: the new one is started and comes online.
TEST_F(SessionCamsim, ThreadAtTheAddressOfOneWhoseStartWasCancelledComesOnline) {
    StartEmulator({CameraWithPassword("pw")});
    Start();
    const QString uid = Q(Camera().uid());
    Gate gate;
    ThreadStarter starter;
    // Opened on every way out, so that the starter's worker is never left inside the gate.
    const std::unique_ptr<Gate, void (*)(Gate*)> openOnExit(&gate, [](Gate* g) { g->Open(); });
    starter.Post(&gate, gate.Hold());
    ASSERT_TRUE(gate.WaitEntered());

    alignas(SessionThread) unsigned char storage[sizeof(SessionThread)];
    auto* first = new (storage) SessionThread(uid, QStringLiteral("pw"), &starter);
    first->StartSession();
    EXPECT_EQ(starter.Pending(), 1u);
    first->~SessionThread();
    EXPECT_EQ(starter.Pending(), 0u);

    auto* second = new (storage) SessionThread(uid, QStringLiteral("pw"), &starter);
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    {
        StatusRecorder statuses(second);
        second->StartSession();
        EXPECT_EQ(starter.Pending(), 1u);
        gate.Open();
        EXPECT_TRUE(statuses.WaitForStatus(Status::Status_Online, 10s));
        second->~SessionThread();
    }
}

TEST_F(SessionCamsim, DeInitializeReturnsPromptlyWhileCamerasWaitAndReceive) {
    StartEmulator({CameraWithPassword("pw")});
    Start(300, {10ms, 60000ms, 10000ms});
    Connect(Camera());
    StartAbsent(Status::Status_Offline);
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    EXPECT_EQ(m_lv->DeInitialize(), 0);
    EXPECT_LT(SecondsSince(start), 1.0);
    m_lv.reset();
}

TEST_F(SessionCamsim, SearchFindsTheEmulatedCamerasOneSearchAtATime) {
    StartEmulator({CameraWithPassword("pw"), CameraWithPassword("pw")});
    Start();
    Announcements<std::vector<std::string>> searches;
    SearchThread* search = m_lv->SearchDevices();
    QObject::connect(
        search, &SearchThread::SearchDevices, &m_context,
        [&](st_LanSearchInfo* entries, int count) {
            std::vector<std::string> uids;
            for (int i = 0; i < count; ++i)
                uids.emplace_back(entries[i].UID);
            std::sort(uids.begin(), uids.end());
            searches.Add(uids);
        },
        Qt::DirectConnection);
    EXPECT_EQ(m_lv->SearchDevices(), search);
    ASSERT_TRUE(search->wait(5000));
    std::vector<std::string> expected{Camera(0).uid(), Camera(1).uid()};
    std::sort(expected.begin(), expected.end());
    const auto values = searches.Values();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], expected);
}

// Holds the GUI thread back until the session thread has announced `count` messages, so that
// every packet of the answer has overwritten the cache before the first queued slot runs.
class MessageGate {
public:
    void Arrived() {
        std::lock_guard lock(m_lock);
        ++m_count;
        m_changed.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 5s, [&] { return m_count >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

// The camera answers a long alarm query and a long card query with packets back to back. A
// window on the GUI thread reads them late; the by-value signals still hand it every packet once,
// in order, where the pointer signals would show it the last packet again and again.
TEST_F(SessionCamsim, BackToBackListPacketsReachTheGuiThreadByValue) {
    camsim::CameraOptions options = CameraWithPassword("pw");
    options.seedRecordings = 200; // three card-list packets of 84
    StartEmulator({options});
    constexpr std::uint32_t kFirst = 1700000000;
    constexpr int kAlarms = 300; // three alarm-list packets of 127
    for (int i = 0; i < kAlarms; ++i)
        Camera().addPastEvent(static_cast<std::uint32_t>(1 + i % 6), kFirst + static_cast<std::uint32_t>(i) * 60);
    Start();
    SessionThread* session = Connect(Camera());
    const QString uid = Q(Camera().uid());

    struct Case {
        const char* what;
        std::function<bool()> post;
        int expectedEntries;
    };
    const Case cases[] = {
        {"alarm list",
         [&] {
             SMsgAVIoctrlListAlarmReq request;
             request.start = kFirst;
             request.end = kFirst + kAlarms * 60;
             return m_lv->PostIOCtrl(uid, IoListAlarmReq, reinterpret_cast<const char*>(&request), sizeof request);
         },
         kAlarms},
        {"card list",
         [&] {
             SMsgAVIoctrlListEventReq request;
             request.stStartTime.year = 2000;
             request.stStartTime.month = 1;
             request.stStartTime.day = 1;
             request.stEndTime.year = 2100;
             request.stEndTime.month = 1;
             request.stEndTime.day = 1;
             return m_lv->PostIOCtrl(uid, IoListEventReq, reinterpret_cast<const char*>(&request), sizeof request);
         },
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject window;
        MessageGate gate;
        std::vector<std::pair<int, int>> packets; // index, end flag
        std::vector<std::uint32_t> keys;          // alarm times or recording start minutes
        bool ended = false;
        QObject::connect(session, &SessionThread::UpdateAlarmList, &window,
                         [&](QString, const SMsgAVIoctrlAlarmListResp*) { gate.Arrived(); },
                         Qt::DirectConnection);
        QObject::connect(session, &SessionThread::UpdateEventList, &window,
                         [&](QString, const SMsgAVIoctrlListEventResp*) { gate.Arrived(); },
                         Qt::DirectConnection);
        QObject::connect(session, &SessionThread::AlarmListReceived, &window,
                         [&](QString strUID, SMsgAVIoctrlAlarmListResp list) {
                             EXPECT_EQ(strUID, uid);
                             packets.emplace_back(list.index, list.endflag);
                             for (int i = 0; i < list.count; ++i)
                                 keys.push_back(list.entries[i].time);
                             ended = ended || list.endflag != 0;
                         });
        QObject::connect(session, &SessionThread::EventListReceived, &window,
                         [&](QString strUID, SMsgAVIoctrlListEventResp list) {
                             EXPECT_EQ(strUID, uid);
                             packets.emplace_back(list.index, list.endflag);
                             for (int i = 0; i < list.count; ++i) {
                                 const STimeDay& t = list.stEvent[i].stTime;
                                 keys.push_back(static_cast<std::uint32_t>(
                                     ((((t.year * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60) + t.minute));
                             }
                             ended = ended || list.endflag != 0;
                         });
        ASSERT_TRUE(c.post());
        ASSERT_TRUE(gate.WaitFor(3));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 3000));
        EXPECT_EQ(packets, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}}));
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(c.expectedEntries));
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "an entry arrived twice";
    }
}

// Two alarms raised at once reach a window on the GUI thread as two reports, each with its type.
TEST_F(SessionCamsim, BackToBackEventReportsReachTheGuiThreadByValue) {
    StartEmulator({CameraWithPassword("pw")});
    Start();
    SessionThread* session = Connect(Camera());
    QObject window;
    MessageGate gate;
    std::vector<std::uint32_t> types;
    QObject::connect(session, &SessionThread::UpdateEventReport, &window,
                     [&](QString, const SMsgAVIoctrlEvent*) { gate.Arrived(); }, Qt::DirectConnection);
    QObject::connect(session, &SessionThread::EventReportReceived, &window,
                     [&](QString, SMsgAVIoctrlEvent event) { types.push_back(event.event); });
    Camera().raiseEvent(1);
    Camera().raiseEvent(18);
    ASSERT_TRUE(gate.WaitFor(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return types.size() >= 2; }, 3000));
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 18}));
}

} // namespace
