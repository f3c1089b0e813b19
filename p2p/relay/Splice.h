#pragma once

// A relayed session: the client's and the device's connections joined byte for byte. Each
// direction has one bounded buffer and reads again only once the previous bytes are written, so a
// slow reader slows its writer through TCP instead of filling the relay's memory.

#include "common/Asio.h"

#include <chrono>
#include <memory>
#include <vector>

namespace p2p::relay {

class RelayServer;

class Splice : public std::enable_shared_from_this<Splice> {
public:
    Splice(RelayServer& server, Tcp::socket client, Tcp::socket device);
    ~Splice();
    // Tells both sides "Spliced", then forwards.
    void start();

private:
    struct Direction {
        Tcp::socket* from = nullptr;
        Tcp::socket* to = nullptr;
        std::vector<uint8_t> buffer;
        bool ended = false;
    };

    void pump(Direction& direction);
    void ended(Direction& direction);
    void watchIdle();
    void close();

    const std::shared_ptr<size_t> count_;
    const std::chrono::milliseconds idleLimit_;
    Tcp::socket client_;
    Tcp::socket device_;
    Direction up_;   // client -> device
    Direction down_; // device -> client
    asio::steady_timer idleTimer_;
    std::chrono::steady_clock::time_point lastActivity_;
    bool closed_ = false;
};

} // namespace p2p::relay
