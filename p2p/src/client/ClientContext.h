#pragma once

// The state behind the client C API between IOTC_Initialize and IOTC_DeInitialize: settings,
// network threads, the session slots and the table of channel handles.

#include "client/ClientSession.h"
#include "client/ConnectAttempt.h"
#include "common/AsioHelpers.h"
#include "p2p/P2PConfig.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace p2p {

class ClientContext {
public:
    explicit ClientContext(P2PConfig config);
    ~ClientContext();

    const P2PConfig& config() const { return config_; }
    const std::shared_ptr<asio::io_context>& io() const { return io_; }
    const std::shared_ptr<SSL_CTX>& tls() const { return tls_; }

    int reserveSession();
    int connect(const char* uid, int sessionId);
    int abortConnect(int sessionId);
    std::shared_ptr<ClientSession> session(int sessionId);
    void closeSession(int sessionId);

    // Channel handles.
    bool initChannels(int maxChannels);
    void deinitChannels();
    int registerChannel(const std::shared_ptr<ClientChannel>& channel);
    std::shared_ptr<ClientChannel> channel(int avIndex);
    std::shared_ptr<ClientChannel> releaseChannel(int avIndex);

    // Ends everything: sessions closed, threads joined.
    void shutdown();

private:
    enum class SlotState { Free, Reserved, Connecting, Connected };
    struct Slot {
        SlotState state = SlotState::Free;
        std::shared_ptr<ConnectAttempt> attempt;
        std::shared_ptr<ClientSession> session;
        bool closeRequested = false;
    };

    const P2PConfig config_;
    std::shared_ptr<asio::io_context> io_;
    std::optional<WorkGuard> work_;
    std::vector<std::thread> threads_;
    std::shared_ptr<SSL_CTX> tls_;

    std::mutex slotsLock_;
    std::array<Slot, P2P_MAX_SESSIONS> slots_;

    std::mutex channelsLock_;
    std::vector<std::shared_ptr<ClientChannel>> channels_;
    bool channelsReady_ = false;
};

} // namespace p2p
