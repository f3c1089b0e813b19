// The emulator started with a relay server (the "--relay" option) is reachable through that relay
// alone: the client knows no LAN target, finds the camera by UID at the relay, logs in, and gets
// the camera's replies and live video over the relayed session.

#include "CamsimClient.h"
#include "RelayProcess.h"

#include "Emulator.h"

#include "p2p/P2PConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace camsim;
using namespace camsim_test;

TEST(CamsimRelay, CameraRegisteredWithARelayIsReachedThroughItAlone) {
    p2ptest::RelayProcess relay;
    std::string error;
    ASSERT_TRUE(relay.start(0, {}, error)) << error;

    const auto root = std::filesystem::temp_directory_path() / ("camsim_relay_" + std::to_string(::getpid()));
    // A folder an earlier program of the same process id left behind is not this test's state.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    EmulatorOptions options;
    options.stateRoot = root.string();
    options.loopSeconds = 1;
    p2p::P2PConfig config;
    config.lanPort = 0;
    config.connectTimeoutMs = 3000;
    options.config = config;
    options.relay = p2p::HostPort{"127.0.0.1", relay.port()};
    options.cameras = {CameraOptions{}};
    auto emulator = Emulator::start(options, &error);
    ASSERT_TRUE(emulator) << error;

    p2p::P2PConfig client = config;
    client.lanTargets.clear();
    client.relayHosts = {{"127.0.0.1", relay.port()}};
    p2p::setClientConfigOverride(client);
    ASSERT_EQ(IOTC_Initialize(0, "", "", "", ""), 0);
    ASSERT_GT(avInitialize(8), 0);
    {
        Camera& camera = emulator->camera(0);
        ClientSession session;
        // The camera registers with the relay in the background; the first attempts may miss it.
        int connected = -1;
        for (int attempt = 0; attempt < 20 && connected < 0; ++attempt) {
            session.close();
            connected = session.connect(camera.uid());
        }
        ASSERT_GE(connected, 0);
        P2PSessionStats stats{};
        ASSERT_EQ(P2P_Session_Get_Stats(session.session(), &stats), 0);
        EXPECT_EQ(stats.Path, P2P_PATH_RELAY);

        ASSERT_GE(session.login(camera.password()), 0);
        const auto info = session.receive(IoDeviceInfoResp);
        ASSERT_TRUE(info.has_value());
        EXPECT_TRUE(records::AcceptedLength(info->type).Accepts(info->payload.size()));
        ASSERT_EQ(session.send(IoVideoPrepare), 0);
        ASSERT_EQ(session.send(IoVideoStart), 0);
        const auto frame = session.video(session.command());
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->info.codec_id, 78);
    }
    avDeInitialize();
    IOTC_DeInitialize();
    p2p::setClientConfigOverride(std::nullopt);
    emulator.reset();
    std::filesystem::remove_all(root);
}
