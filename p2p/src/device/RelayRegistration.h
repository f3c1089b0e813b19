#pragma once

// A device endpoint's registration with one relay server. It connects, proves the device key
// (signing the relay's nonce), pings as the relay asks, and opens a data connection for each
// session the relay announces; a spliced data connection is handed to the endpoint like an
// accepted socket. A lost or refused registration is tried again by itself, with a back-off that
// starts short and is capped at a few seconds, so devices are back soon after a relay restart.

#include "common/Asio.h"
#include "common/RelayIo.h"
#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace p2p {

class RelayRegistration : public std::enable_shared_from_this<RelayRegistration> {
public:
    // client: the session's client address as the relay reports it.
    using ServeSocket = std::function<void(Tcp::socket socket, std::string client)>;

    // io must outlive the registration (the endpoint that owns both sees to it).
    RelayRegistration(asio::io_context& io, const DeviceIdentity& identity, HostPort relay,
                      unsigned openTimeoutMs);
    void start(ServeSocket serve);
    void stop();
    bool registered() const { return registered_.load(); }

private:
    void connect();
    void onConnected();
    void onWelcome(std::span<const uint8_t> body);
    void onRegistered(std::span<const uint8_t> body);
    void readControl();
    void tick();
    void sendPing();
    void retry(const char* why);
    void openDataConnection(const relay::Token& token, std::string client);

    struct DataConnection;

    asio::io_context& io_;
    const DeviceIdentity identity_;
    const HostPort relay_;
    const unsigned openTimeoutMs_;
    ServeSocket serve_;

    // Everything below runs on strand_.
    Strand strand_;
    Tcp::socket socket_;
    Tcp::resolver resolver_;
    asio::steady_timer timer_; // keep-alive ticks while registered, back-off waits otherwise
    relay::MessageBuffer buffer_{};
    Tcp::endpoint relayEndpoint_;
    relay::KeepAliveTimes keepAlive_{};
    std::chrono::steady_clock::time_point lastReceived_;
    std::chrono::steady_clock::time_point lastSent_;
    std::chrono::milliseconds backoff_;
    bool writing_ = false;
    bool stopped_ = false;
    unsigned generation_ = 0; // bumped per connection, so handlers of an old one do nothing
    std::vector<std::weak_ptr<DataConnection>> dataConnections_; // not yet spliced, ended by stop()
    std::atomic<bool> registered_{false};
    std::atomic<bool> stopRequested_{false}; // read by data connections on their own strands
};

} // namespace p2p
