#pragma once

// A device host with one camera on loopback, and the client library set up to find it there.

#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace p2ptest {

constexpr const char* password = "Correct-Horse-4711";
constexpr unsigned ioEcho = 0x100;  // the camera answers type+1 with the same payload
constexpr unsigned ioQuiet = 0x200; // the camera only records it

// What the emulated camera saw, for the assertions.
struct CameraLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<uint8_t>> quietPayloads;
    std::vector<std::shared_ptr<p2p::DeviceChannel>> channels;
    std::vector<std::shared_ptr<p2p::DeviceSession>> sessions;
    std::vector<uint32_t> talkFrameNumbers;
    std::vector<uint8_t> servedByClient;

    template <typename Predicate> bool waitFor(Predicate predicate, int ms = 3000) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(ms), predicate);
    }
};

inline p2p::DeviceHandlers cameraHandlers(const std::shared_ptr<CameraLog>& log,
                                          std::string cameraPassword = password) {
    p2p::DeviceHandlers handlers;
    handlers.currentPassword = [cameraPassword] { return cameraPassword; };
    handlers.onSessionOpened = [log](const std::shared_ptr<p2p::DeviceSession>& session) {
        std::lock_guard guard(log->lock);
        log->sessions.push_back(session);
        log->changed.notify_all();
    };
    handlers.onChannelOpened = [log](const std::shared_ptr<p2p::DeviceChannel>& channel) {
        std::lock_guard guard(log->lock);
        log->channels.push_back(channel);
        log->changed.notify_all();
    };
    handlers.onChannelClosed = [log](const std::shared_ptr<p2p::DeviceChannel>&, int) {
        std::lock_guard guard(log->lock);
        log->changed.notify_all();
    };
    handlers.onIOCtrl = [log](const std::shared_ptr<p2p::DeviceChannel>& channel, uint32_t type,
                              std::span<const uint8_t> payload) {
        if (type == ioEcho) {
            channel->sendIOCtrl(type + 1, payload);
            return;
        }
        std::lock_guard guard(log->lock);
        log->quietPayloads.emplace_back(payload.begin(), payload.end());
        log->changed.notify_all();
    };
    handlers.onClientServesChannel = [log](const std::shared_ptr<p2p::DeviceSession>& session,
                                           uint8_t channel) {
        {
            std::lock_guard guard(log->lock);
            log->servedByClient.push_back(channel);
            log->changed.notify_all();
        }
        session->openClientChannel(channel, 2000, [](std::shared_ptr<p2p::DeviceChannel>, int) {});
    };
    handlers.onAudioFrame = [log](const std::shared_ptr<p2p::DeviceChannel>&, const p2p::FrameInfo&,
                                  std::span<const uint8_t>, uint32_t frameNo) {
        std::lock_guard guard(log->lock);
        log->talkFrameNumbers.push_back(frameNo);
        log->changed.notify_all();
    };
    return handlers;
}

inline p2p::P2PConfig loopbackConfig() {
    p2p::P2PConfig config;
    config.lanPort = 0;
    config.relayHosts.clear();
    config.connectTimeoutMs = 1500;
    config.loginTimeoutMs = 3000;
    config.probeIntervalMs = 100;
    return config;
}

class P2PFixture : public ::testing::Test {
protected:
    void SetUp() override {
        startHost();
        auto identity = p2p::DeviceIdentity::generate();
        ASSERT_TRUE(identity);
        uid = identity->uid();
        endpoint = host->addDevice(*identity, cameraHandlers(camera));
        ASSERT_TRUE(endpoint);
        startClient({host->lanProbePort()});
    }

    void TearDown() override {
        IOTC_DeInitialize();
        if (host)
            host->stop();
    }

    void startHost() {
        p2p::DeviceHostOptions options;
        options.config = loopbackConfig();
        options.config.keepaliveIntervalMs = keepaliveIntervalMs;
        options.config.keepaliveTimeoutMs = keepaliveTimeoutMs;
        std::string error;
        host = p2p::DeviceHost::create(options, &error);
        ASSERT_TRUE(host) << error;
    }

    void startClient(const std::vector<uint16_t>& probePorts) {
        p2p::P2PConfig config = loopbackConfig();
        config.lanTargets.clear();
        for (const uint16_t port : probePorts)
            config.lanTargets.push_back({"127.0.0.1", port});
        config.videoQueueBytes = videoQueueBytes;
        config.keepaliveIntervalMs = keepaliveIntervalMs;
        config.keepaliveTimeoutMs = keepaliveTimeoutMs;
        p2p::setClientConfigOverride(config);
        ASSERT_EQ(IOTC_Initialize(0, "", "", "", ""), 0);
        ASSERT_EQ(avInitialize(100), 100);
    }

    // Connects and logs in on channel 0; returns the channel handle (sid in *sessionOut).
    int connectAndLogin(const std::string& pass = password, int* sessionOut = nullptr) {
        const int sid = IOTC_Get_SessionID();
        EXPECT_GE(sid, 0);
        const int connected = IOTC_Connect_ByUID_Parallel(uid.c_str(), sid);
        EXPECT_EQ(connected, sid);
        if (sessionOut != nullptr)
            *sessionOut = sid;
        if (connected < 0)
            return connected;
        unsigned serviceType = 99;
        int resend = -1;
        return avClientStart2(sid, "admin", pass.c_str(), 5, &serviceType, 0, &resend);
    }

    std::shared_ptr<p2p::DeviceChannel> cameraChannel(size_t index = 0) {
        EXPECT_TRUE(camera->waitFor([&] { return camera->channels.size() > index; }));
        std::lock_guard guard(camera->lock);
        return camera->channels.size() > index ? camera->channels[index] : nullptr;
    }

    unsigned keepaliveIntervalMs = 1000;
    unsigned keepaliveTimeoutMs = 4000;
    uint64_t videoQueueBytes = 4u << 20;
    std::shared_ptr<CameraLog> camera = std::make_shared<CameraLog>();
    std::shared_ptr<p2p::DeviceHost> host;
    std::shared_ptr<p2p::DeviceEndpoint> endpoint;
    std::string uid;
};

inline p2p::FrameInfo frameInfo(uint16_t codec, bool key, uint32_t timestamp = 0) {
    p2p::FrameInfo info{};
    info[0] = static_cast<uint8_t>(codec);
    info[1] = static_cast<uint8_t>(codec >> 8);
    info[2] = key ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        info[12 + i] = static_cast<uint8_t>(timestamp >> (8 * i));
    return info;
}

// A camera process's main loop: 25 frames a second of 20 KB to every channel a client opened,
// until the process is killed.
[[noreturn]] inline void streamToEveryChannelForever(CameraLog& log) {
    const std::vector<uint8_t> frame(20000, 3);
    for (int n = 0;; ++n) {
        std::vector<std::shared_ptr<p2p::DeviceChannel>> channels;
        {
            std::lock_guard guard(log.lock);
            channels = log.channels;
        }
        for (auto& channel : channels)
            channel->sendVideo(frameInfo(78, n % 25 == 0), frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

} // namespace p2ptest
