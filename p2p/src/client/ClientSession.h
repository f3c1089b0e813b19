#pragma once

// A connected client session: the device-verified TLS connection and its channels by number.

#include "client/ClientChannel.h"
#include "common/Connection.h"
#include "p2p/P2PClient.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace p2p {

struct SessionEndpointInfo {
    std::string uid;
    int path = P2P_PATH_NONE;
    std::string remoteAddress;
    uint16_t remotePort = 0;
};

class ClientSession : public ConnectionHandler, public std::enable_shared_from_this<ClientSession> {
public:
    ClientSession(int id, SessionEndpointInfo info, std::shared_ptr<Connection> connection,
                  const std::array<uint8_t, 32>& loginBinding, ChannelLimits limits,
                  uint64_t sendBacklogLimit);

    void start();
    int id() const { return id_; }
    const SessionEndpointInfo& info() const { return info_; }

    // 0 while up, else the reason it ended.
    int goneReason() const { return gone_.load(); }

    // Registers a new channel under this number; null with *error set when the number is in use
    // or the session is gone.
    std::shared_ptr<ClientChannel> addChannel(uint8_t number, ClientChannel::Role role, P2PServeAuthFn authFn,
                                              int* error);
    // Forgets the channel (when it is still the one registered) and tells the device.
    void removeChannel(const std::shared_ptr<ClientChannel>& channel, bool tellPeer);

    bool sendLogin(uint8_t number, std::string_view account, std::string_view password);
    bool sendServeOffer(uint8_t number);
    // 0 when queued; for media, P2P_AV_ER_SEND_QUEUE_FULL when the backlog is above the limit.
    int sendMessage(Buffer message, bool isMedia);

    int freeChannelNumber() const;
    void fillStats(P2PSessionStats& stats) const;

    // Local close: every channel ends with P2P_AV_ER_SESSION_CLOSED at once.
    void close();

    void onMessage(const wire::Header& header, Buffer&& body) override;
    void onClosed(int reason) override;

private:
    std::shared_ptr<ClientChannel> channel(uint8_t number) const;
    void protocolError(const char* what, uint8_t channel);
    void endAllChannels(int reason);

    const int id_;
    const SessionEndpointInfo info_;
    const std::shared_ptr<Connection> connection_;
    const std::array<uint8_t, 32> loginBinding_;
    const ChannelLimits limits_;
    const uint64_t sendBacklogLimit_;

    mutable std::mutex lock_; // guards channels_ and authFns_
    std::map<uint8_t, std::shared_ptr<ClientChannel>> channels_;
    std::map<uint8_t, P2PServeAuthFn> authFns_;
    std::atomic<int> gone_{0};
};

} // namespace p2p
