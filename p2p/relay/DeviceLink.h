#pragma once

// One device's registration at the relay: the control connection on which the device pings and
// the relay asks it to open data connections for clients.

#include "common/Asio.h"
#include "common/RelayIo.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>

namespace p2p::relay {

class RelayServer;

class DeviceLink : public std::enable_shared_from_this<DeviceLink> {
public:
    DeviceLink(RelayServer& server, std::string uid, Tcp::socket socket);

    void start(const KeepAliveTimes& times);
    // Asks the device to open a data connection for a session of this client (its address as the
    // relay sees it, for the device's login throttle).
    void sendOpen(const Token& token, const Address& client);
    void close();

    const std::string& uid() const { return uid_; }
    bool isSilentFor(std::chrono::milliseconds limit, std::chrono::steady_clock::time_point now) const {
        return now - lastReceived_ > limit;
    }
    size_t opensInFlight() const { return opensInFlight_; }
    void openSettled() {
        if (opensInFlight_ > 0)
            --opensInFlight_;
    }

private:
    void read();
    void send(std::vector<uint8_t> message);
    void writeNext();

    RelayServer& server_;
    const std::string uid_;
    Tcp::socket socket_;
    MessageBuffer buffer_{};
    std::deque<std::vector<uint8_t>> queue_;
    bool writing_ = false;
    bool closed_ = false;
    size_t opensInFlight_ = 0;
    std::chrono::steady_clock::time_point lastReceived_;
};

} // namespace p2p::relay
