#pragma once

// Device side of one session: login checks, channels by number, talk channels opened towards the
// client, and the media send gate of each channel.

#include "common/Connection.h"
#include "device/ClientThrottles.h"
#include "device/VideoSendGate.h"
#include "p2p/P2PDevice.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace p2p {

class DeviceSessionImpl;

// What all sessions of one endpoint share.
struct EndpointCore {
    std::string uid;
    DeviceHandlers handlers;
    P2PConfig config;

    std::mutex throttleLock;
    ClientThrottles throttles;

    std::mutex sessionsLock;
    std::map<uint64_t, std::shared_ptr<DeviceSessionImpl>> sessions;
};

class DeviceChannelImpl : public DeviceChannel, public std::enable_shared_from_this<DeviceChannelImpl> {
public:
    DeviceChannelImpl(std::weak_ptr<DeviceSessionImpl> session, std::shared_ptr<Connection> connection,
                      uint8_t number, std::string account, uint64_t backlogLimit);

    uint8_t number() const override { return number_; }
    std::string account() const override { return account_; }
    std::shared_ptr<DeviceSession> session() const override;
    bool isOpen() const override { return open_.load(); }
    int sendIOCtrl(uint32_t type, std::span<const uint8_t> payload) override;
    int sendVideo(const FrameInfo& info, std::span<const uint8_t> data) override;
    int sendAudio(const FrameInfo& info, std::span<const uint8_t> data) override;
    void skipVideoFrame() override;
    void close() override;
    P2PChannelStats stats() const override;

    // The session ended or the client closed the channel; false when it was already closed.
    bool ended();
    void countReceived(size_t bytes, bool audio);
    // One more IO-control message handed to the application; the count since the channel opened.
    uint32_t noteTaken();

private:
    int goneCode() const;

    const std::weak_ptr<DeviceSessionImpl> session_;
    const std::shared_ptr<Connection> connection_;
    const uint8_t number_;
    const std::string account_;
    const uint64_t backlogLimit_;
    std::atomic<bool> open_{true};

    mutable std::mutex lock_; // frame numbering and sending stay in order; guards the counters
    uint32_t videoFrameNo_ = 0;
    uint32_t audioFrameNo_ = 0;
    uint32_t ioctrlTaken_ = 0;
    VideoSendGate videoGate_;
    P2PChannelStats stats_{};
};

class DeviceSessionImpl : public DeviceSession,
                          public ConnectionHandler,
                          public std::enable_shared_from_this<DeviceSessionImpl> {
public:
    // client: the address the login throttle counts this session's failures under (the TCP peer
    // on the LAN, the address the relay reports for a relayed session).
    DeviceSessionImpl(uint64_t id, int path, std::shared_ptr<EndpointCore> core,
                      std::shared_ptr<Connection> connection, const std::array<uint8_t, 32>& loginBinding,
                      std::string client);

    // Refused logins after which a session is closed: retries must pay for a new TLS session.
    static constexpr int maxRefusedLoginsPerSession = 3;

    void start();

    uint64_t id() const override { return id_; }
    int path() const override { return path_; }
    std::string peerAddress() const override { return connection_->peer(); }
    bool isOpen() const override { return connection_->isOpen(); }
    void serveChannel(uint8_t channel) override;
    void stopServingChannel(uint8_t channel) override;
    std::optional<uint8_t> freeChannelNumber() const override;
    void openClientChannel(uint8_t channel, unsigned timeoutMs,
                           std::function<void(std::shared_ptr<DeviceChannel>, int result)> done) override;
    void close() override;

    void onMessage(const wire::Header& header, Buffer&& body) override;
    void onClosed(int reason) override;

    void forgetChannel(uint8_t number, const DeviceChannelImpl* channel);

private:
    struct PendingOpen {
        std::function<void(std::shared_ptr<DeviceChannel>, int)> done;
        std::shared_ptr<asio::steady_timer> timer;
    };

    void handleLogin(uint8_t number, Buffer& body);
    void refuseLogin(uint8_t number, int32_t result);
    void handleOpenResult(uint8_t number, int32_t result);
    void finishPending(uint8_t number, std::shared_ptr<DeviceChannel> channel, int result);
    std::shared_ptr<DeviceChannelImpl> channel(uint8_t number) const;
    void protocolError(const char* what, uint8_t number);
    void reply(uint8_t number, int32_t result);

    const uint64_t id_;
    const int path_;
    const std::shared_ptr<EndpointCore> core_;
    const std::shared_ptr<Connection> connection_;
    const std::array<uint8_t, 32> loginBinding_;
    const std::string client_;
    int refusedLogins_ = 0;  // connection strand only
    bool hangingUp_ = false; // connection strand only: closing after too many refused logins

    mutable std::mutex lock_; // guards the maps and sets below
    std::map<uint8_t, std::shared_ptr<DeviceChannelImpl>> channels_;
    std::set<uint8_t> served_;       // device channels a client may log in to (0 always)
    uint8_t lastServed_ = 0;         // the newest channel served besides 0; numbering goes on from it
    std::set<uint8_t> clientServes_; // channels the client offered (talk)
    std::map<uint8_t, PendingOpen> pending_;
};

} // namespace p2p
