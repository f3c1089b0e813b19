#pragma once

// The direct path of a connect: probe the LAN-search targets for the UID every probe interval,
// and connect to every distinct address that answers (an impostor's answer costs one refused
// handshake, it cannot hide the real device).

#include "client/ConnectAttempt.h"
#include "p2p/P2PConfig.h"

#include <memory>
#include <set>
#include <utility>

namespace p2p {

// IPv4 endpoints of host:port entries; names are resolved, unusable entries logged and skipped.
std::vector<Udp::endpoint> resolveTargets(asio::io_context& io, const std::vector<HostPort>& targets);

class LanPath : public std::enable_shared_from_this<LanPath> {
public:
    LanPath(std::shared_ptr<ConnectAttempt> attempt, std::vector<Udp::endpoint> targets,
            unsigned probeIntervalMs);
    void start();

private:
    void sendProbes();
    void receive();
    void onAnswer(size_t n);
    void stop();

    const std::shared_ptr<ConnectAttempt> attempt_;
    const std::vector<Udp::endpoint> targets_;
    const unsigned probeIntervalMs_;
    Strand strand_;
    Udp::socket socket_;
    asio::steady_timer timer_;
    uint32_t nonce_ = 0;
    std::vector<uint8_t> request_;
    std::array<uint8_t, 64> answer_{};
    Udp::endpoint from_;
    std::set<std::pair<std::string, uint16_t>> tried_;
    bool stopped_ = false;
};

} // namespace p2p
