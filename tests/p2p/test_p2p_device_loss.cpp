// A camera in another process that dies or freezes mid-stream is seen as lost within 5 s.

#include "P2PTestFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

using namespace p2ptest;

namespace {

// Runs in the forked child: one camera that streams video to every client until killed.
[[noreturn]] void runCameraProcess(int reportFd, const std::string& identityPath) {
    p2p::DeviceHostOptions options;
    options.config = loopbackConfig();
    auto host = p2p::DeviceHost::create(options);
    auto identity = p2p::DeviceIdentity::loadFromFile(identityPath);
    auto log = std::make_shared<CameraLog>();
    auto endpoint = host && identity ? host->addDevice(*identity, cameraHandlers(log)) : nullptr;
    const uint16_t port = endpoint ? host->lanProbePort() : 0;
    if (write(reportFd, &port, sizeof port) != sizeof port || port == 0)
        _exit(1);
    streamToEveryChannelForever(*log);
}

} // namespace

class DeviceLoss : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // Fork before this process starts any thread of its own.
        char directory[] = "/tmp/p2p-loss-XXXXXX";
        ASSERT_NE(mkdtemp(directory), nullptr);
        identityPath = std::string(directory) + "/camera.key";
        auto identity = p2p::DeviceIdentity::generate();
        ASSERT_TRUE(identity && identity->saveToFile(identityPath));
        uid = identity->uid();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runCameraProcess(fds[1], identityPath);
        }
        close(fds[1]);
        uint16_t port = 0;
        ASSERT_EQ(read(fds[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
        close(fds[0]);
        ASSERT_NE(port, 0);
        auto config = loopbackConfig();
        config.lanTargets = {{"127.0.0.1", port}};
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
    }
    pid_t child = -1;
    std::string identityPath;
    std::string uid;
};

TEST_P(DeviceLoss, SeenLostByTheTransportBeforeTheCallersTimeOut) {
    const int sid = IOTC_Get_SessionID();
    ASSERT_EQ(IOTC_Connect_ByUID_Parallel(uid.c_str(), sid), sid);
    const int av = avClientStart2(sid, "admin", password, 5, nullptr, 0, nullptr);
    ASSERT_GE(av, 0);
    ASSERT_EQ(P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 3000), P2P_MEDIA_VIDEO);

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
    EXPECT_EQ(result, GetParam() == SIGKILL ? P2P_AV_ER_PEER_CLOSED : P2P_AV_ER_PEER_TIMEOUT);
    EXPECT_LT(IOTC_Session_Check(sid, nullptr), 0);
}

// SIGKILL: the kernel closes the socket; SIGSTOP: the camera vanishes silently (keep-alive).
INSTANTIATE_TEST_SUITE_P(KilledOrFrozen, DeviceLoss, ::testing::Values(SIGKILL, SIGSTOP));
