// Sessions through the relay server program, with no LAN path: the client's LAN-search target is a
// port nobody answers on, and the cameras do not answer probes.

#include "LoginGuessing.h"
#include "P2PTestFixture.h"
#include "RelayProcess.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

using namespace p2ptest;

namespace {

using Clock = std::chrono::steady_clock;

// A UDP port held open and never read: probes sent there go nowhere.
class SilentPort {
public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(fd_); }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Quick keep-alives so that a lost registration is noticed in a test's time.
const std::vector<std::string> quickRelay = {"--startup-grace-ms",   "0",   "--ping-interval-ms", "200",
                                             "--silence-timeout-ms", "1500"};

template <typename Predicate> bool waitUntil(Predicate predicate, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!predicate()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

class RelayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(relay.start(0, quickRelay, error)) << error;
        p2p::DeviceHostOptions options;
        options.config = relayConfig({relay.port()});
        options.answerLanProbes = false;
        host = p2p::DeviceHost::create(options, &error);
        ASSERT_TRUE(host) << error;
    }

    void TearDown() override {
        IOTC_DeInitialize();
        if (host)
            host->stop();
    }

    p2p::P2PConfig relayConfig(const std::vector<uint16_t>& relayPorts) {
        p2p::P2PConfig config = loopbackConfig();
        config.lanTargets = {{"127.0.0.1", silent.port()}};
        for (const uint16_t port : relayPorts)
            config.relayHosts.push_back({"127.0.0.1", port});
        config.connectTimeoutMs = connectTimeoutMs;
        return config;
    }

    // Adds a camera and waits until the relay holds its registration.
    std::string addCamera(std::shared_ptr<CameraLog> log = nullptr) {
        auto identity = p2p::DeviceIdentity::generate();
        EXPECT_TRUE(identity);
        if (!identity)
            return {};
        auto added = host->addDevice(*identity, cameraHandlers(log ? log : camera));
        EXPECT_TRUE(added);
        if (!added)
            return {};
        EXPECT_TRUE(waitUntil([&] { return added->registeredRelayCount() == 1; }, std::chrono::seconds(5)));
        endpoints.push_back(added);
        return identity->uid();
    }

    void startClient(const std::vector<uint16_t>& relayPorts) {
        p2p::setClientConfigOverride(relayConfig(relayPorts));
        ASSERT_EQ(IOTC_Initialize(0, "", "", "", ""), 0);
        ASSERT_EQ(avInitialize(256), 256);
    }

    // Connect and log in on channel 0; the channel handle, or the failing code.
    static int connectAndLogin(const std::string& uid, int* sessionOut = nullptr) {
        const int sid = IOTC_Get_SessionID();
        if (sid < 0)
            return sid;
        const int connected = IOTC_Connect_ByUID_Parallel(uid.c_str(), sid);
        if (sessionOut != nullptr)
            *sessionOut = sid;
        if (connected < 0)
            return connected;
        return avClientStart2(sid, "admin", password, 5, nullptr, 0, nullptr);
    }

    static bool echoes(int av, const std::string& text) {
        if (avSendIOCtrl(av, ioEcho, text.data(), static_cast<int>(text.size())) != 0)
            return false;
        unsigned type = 0;
        char buffer[256];
        const int n = avRecvIOCtrl(av, &type, buffer, sizeof buffer, 3000);
        return type == ioEcho + 1 && n == static_cast<int>(text.size()) && std::string(buffer, n) == text;
    }

    unsigned connectTimeoutMs = 3000;
    SilentPort silent;
    RelayProcess relay;
    std::shared_ptr<CameraLog> camera = std::make_shared<CameraLog>();
    std::shared_ptr<p2p::DeviceHost> host;
    std::vector<std::shared_ptr<p2p::DeviceEndpoint>> endpoints;
};

TEST_F(RelayFixture, ConnectsLogsInAndStreamsThroughTheRelayAlone) {
    const std::string uid = addCamera();
    startClient({relay.port()});
    int sid = -1;
    const int av = connectAndLogin(uid, &sid);
    ASSERT_GE(av, 0);

    IOTCSessionInfo info{};
    ASSERT_EQ(IOTC_Session_Check(sid, &info), 0);
    EXPECT_EQ(info.Path, P2P_PATH_RELAY);
    EXPECT_EQ(info.RemotePort, relay.port());
    P2PSessionStats stats{};
    ASSERT_EQ(P2P_Session_Get_Stats(sid, &stats), 0);
    EXPECT_EQ(stats.Path, P2P_PATH_RELAY);
    {
        std::lock_guard guard(camera->lock);
        ASSERT_EQ(camera->sessions.size(), 1u);
        EXPECT_EQ(camera->sessions[0]->path(), P2P_PATH_RELAY);
    }

    EXPECT_TRUE(echoes(av, "through the relay"));
    // A frame larger than the relay's buffer arrives whole.
    const std::vector<uint8_t> frame(200000, 0x5A);
    ASSERT_TRUE(camera->waitFor([&] { return !camera->channels.empty(); }));
    const auto channel = camera->channels.front();
    ASSERT_EQ(channel->sendVideo(frameInfo(78, true), frame), 0);
    ASSERT_EQ(P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 3000), P2P_MEDIA_VIDEO);
    std::vector<char> received(frame.size());
    unsigned frameNo = 0;
    ASSERT_EQ(avRecvFrameData2(av, received.data(), static_cast<int>(received.size()), nullptr, nullptr,
                               nullptr, 0, nullptr, &frameNo),
              static_cast<int>(frame.size()));
    EXPECT_EQ(frameNo, 1u);
    EXPECT_EQ(std::memcmp(received.data(), frame.data(), frame.size()), 0);
}

// Through the relay every session reaches the device from the relay's address; the throttle goes
// by the client address the relay reports instead.
TEST_F(RelayFixture, AGuesserThroughTheRelayIsSlowedAndTheOwnerAtAnotherAddressIsNot) {
    const std::string uid = addCamera();
    const uint16_t port = relay.port();
    guessUntilThrottled([&](WireLoginClient& client) { return client.connectThroughRelay(port, uid, "127.0.0.1"); });
    WireLoginClient owner;
    ASSERT_TRUE(owner.connectThroughRelay(port, uid, "127.0.0.2"));
    EXPECT_EQ(owner.login(std::string(password)), 0) << "the owner was locked out by someone else's guesses";
    reportSustainedGuessing("relay",
                            [&](WireLoginClient& client) { return client.connectThroughRelay(port, uid, "127.0.0.3"); });
}

TEST_F(RelayFixture, WhatTheRelaysSayAboutAUidDecidesBetweenMinus10AndAnOrdinaryFailure) {
    // A second relay that knows nothing: its "never registered" must not hide the first one's device.
    RelayProcess empty;
    std::string error;
    ASSERT_TRUE(empty.start(0, quickRelay, error)) << error;
    const std::string uid = addCamera();
    startClient({empty.port(), relay.port()});

    EXPECT_GE(connectAndLogin(uid), 0) << "one relay has the device";

    auto stranger = p2p::DeviceIdentity::generate();
    ASSERT_TRUE(stranger);
    auto start = Clock::now();
    EXPECT_EQ(connectAndLogin(stranger->uid()), P2P_ER_UNUSABLE_UID) << "no relay ever saw it";
    EXPECT_LT(secondsSince(start), connectTimeoutMs / 2000.0) << "answered, not timed out";

    // Registered once, gone now: the camera may just be switched off.
    host->removeDevice(uid);
    EXPECT_EQ(connectAndLogin(uid), P2P_ER_DEVICE_UNREACHABLE);
}

TEST_F(RelayFixture, DevicesRegisterAgainAfterARelayRestart) {
    const std::string uid = addCamera();
    startClient({relay.port()});
    int sid = -1;
    const int av = connectAndLogin(uid, &sid);
    ASSERT_GE(av, 0);

    const uint16_t port = relay.port();
    relay.kill();
    // The relayed session dies with the relay, promptly.
    EXPECT_TRUE(waitUntil([&] { return IOTC_Session_Check(sid, nullptr) < 0; }, std::chrono::seconds(5)));
    EXPECT_TRUE(
        waitUntil([&] { return endpoints[0]->registeredRelayCount() == 0; }, std::chrono::seconds(5)));
    IOTC_Session_Close(sid);

    // The same port at once: connections of the killed relay linger in TIME_WAIT.
    std::string error;
    ASSERT_TRUE(relay.start(port, {"--startup-grace-ms", "5000", "--ping-interval-ms", "200"}, error))
        << error;
    EXPECT_TRUE(
        waitUntil([&] { return endpoints[0]->registeredRelayCount() == 1; }, std::chrono::seconds(5)));
    const int again = connectAndLogin(uid);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(echoes(again, "after the restart"));
}

TEST_F(RelayFixture, HundredSessionsAtOnceThroughOneRelay) {
    connectTimeoutMs = 15000;
    constexpr int cameras = 10;
    constexpr int sessionsPerCamera = 10;
    std::vector<std::string> uids;
    for (int i = 0; i < cameras; ++i)
        uids.push_back(addCamera(std::make_shared<CameraLog>()));
    startClient({relay.port()});

    std::vector<std::future<std::pair<int, int>>> sessions;
    for (int i = 0; i < cameras * sessionsPerCamera; ++i) {
        sessions.push_back(std::async(std::launch::async, [&, i] {
            int sid = -1;
            const int av = connectAndLogin(uids[i % cameras], &sid);
            const bool ok = av >= 0 && echoes(av, "session " + std::to_string(i));
            return std::make_pair(ok ? av : (av < 0 ? av : -1), sid);
        }));
    }
    int succeeded = 0;
    std::vector<int> sids;
    for (auto& session : sessions) {
        const auto [av, sid] = session.get();
        EXPECT_GE(av, 0);
        succeeded += av >= 0;
        sids.push_back(sid);
    }
    EXPECT_EQ(succeeded, cameras * sessionsPerCamera);
    for (const int sid : sids) {
        IOTCSessionInfo info{};
        if (IOTC_Session_Check(sid, &info) == 0) {
            EXPECT_EQ(info.Path, P2P_PATH_RELAY);
        }
        IOTC_Session_Close(sid);
    }
}
