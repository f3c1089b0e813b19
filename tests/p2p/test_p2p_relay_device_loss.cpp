// A camera in another process, reached only through the relay, that dies or freezes mid-stream
// is seen as lost within 5 s.

#include "P2PTestFixture.h"
#include "RelayProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

using namespace p2ptest;

namespace {

// Runs in the forked child: one camera, registered with the relay only, streaming video to every
// client until killed.
[[noreturn]] void runCameraProcess(const std::string& identityPath, uint16_t relayPort) {
    p2p::DeviceHostOptions options;
    options.config = loopbackConfig();
    options.config.relayHosts = {{"127.0.0.1", relayPort}};
    options.answerLanProbes = false;
    auto host = p2p::DeviceHost::create(options);
    auto identity = p2p::DeviceIdentity::loadFromFile(identityPath);
    auto log = std::make_shared<CameraLog>();
    auto endpoint = host && identity ? host->addDevice(*identity, cameraHandlers(log)) : nullptr;
    if (!endpoint)
        _exit(1);
    streamToEveryChannelForever(*log);
}

} // namespace

class RelayDeviceLoss : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The relay is its own program; the camera is forked before this process starts a thread.
        std::string error;
        ASSERT_TRUE(relay.start(0, {"--startup-grace-ms", "0"}, error)) << error;
        char directory[] = "/tmp/p2p-relay-loss-XXXXXX";
        ASSERT_NE(mkdtemp(directory), nullptr);
        directory_ = directory;
        identityPath = directory_ + "/camera.key";
        auto identity = p2p::DeviceIdentity::generate();
        ASSERT_TRUE(identity && identity->saveToFile(identityPath));
        uid = identity->uid();
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            runCameraProcess(identityPath, relay.port());

        auto config = loopbackConfig();
        config.lanTargets.clear(); // no LAN path at all
        config.relayHosts = {{"127.0.0.1", relay.port()}};
        p2p::setClientConfigOverride(config); // default keep-alive: 1 s interval, 4 s time-out
        ASSERT_EQ(IOTC_Initialize(0, "", "", "", ""), 0);
        ASSERT_EQ(avInitialize(10), 10);
    }
    void TearDown() override {
        IOTC_DeInitialize();
        if (child > 0) {
            kill(child, SIGCONT);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        std::remove(identityPath.c_str());
        rmdir(directory_.c_str());
    }

    // The camera registers in its own time; until then the relay says it never saw the UID.
    int connectWhenRegistered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const int sid = IOTC_Get_SessionID();
            const int result = IOTC_Connect_ByUID_Parallel(uid.c_str(), sid);
            if (result != P2P_ER_UNUSABLE_UID || std::chrono::steady_clock::now() > deadline)
                return result;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    RelayProcess relay;
    pid_t child = -1;
    std::string directory_;
    std::string identityPath;
    std::string uid;
};

TEST_P(RelayDeviceLoss, SeenLostByTheTransportBeforeTheCallersTimeOut) {
    const int sid = connectWhenRegistered();
    ASSERT_GE(sid, 0);
    const int av = avClientStart2(sid, "admin", password, 5, nullptr, 0, nullptr);
    ASSERT_GE(av, 0);
    ASSERT_EQ(P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 3000), P2P_MEDIA_VIDEO);
    IOTCSessionInfo info{};
    ASSERT_EQ(IOTC_Session_Check(sid, &info), 0);
    ASSERT_EQ(info.Path, P2P_PATH_RELAY);

    auto blocked = std::async(std::launch::async, [av] {
        unsigned type = 0;
        char buffer[1024];
        return avRecvIOCtrl(av, &type, buffer, sizeof buffer, 10000);
    });
    ASSERT_EQ(kill(child, GetParam()), 0);
    const int result = blocked.get();
    // The receive's own 10 s limit would answer with a plain time-out, so a "gone" result shows that the
    // loss itself was noticed.
    EXPECT_TRUE(p2pIsGone(result)) << result;
    // A killed camera's connection ends at the relay, which passes the end on; a frozen one is
    // found by the session's own keep-alive, which the relay forwards like any other byte.
    EXPECT_EQ(result, GetParam() == SIGKILL ? P2P_AV_ER_PEER_CLOSED : P2P_AV_ER_PEER_TIMEOUT);
    EXPECT_LT(IOTC_Session_Check(sid, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(KilledOrFrozen, RelayDeviceLoss, ::testing::Values(SIGKILL, SIGSTOP));
