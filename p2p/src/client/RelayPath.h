#pragma once

// The relay path of a connect: ask every configured relay for the UID at once. A relay that
// splices us to the device hands the stream to the attempt, which then proves the device key over
// it exactly as on the LAN path. When the relays that answered all say the UID never registered
// there (and none knows it), the attempt ends with "unusable UID", but only after a short wait
// that lets a device on the LAN (which needs no relay) win first.

#include "client/ConnectAttempt.h"
#include "common/RelayIo.h"
#include "p2p/P2PConfig.h"

#include <memory>
#include <mutex>
#include <vector>

namespace p2p {

class RelayPath : public std::enable_shared_from_this<RelayPath> {
public:
    RelayPath(std::shared_ptr<ConnectAttempt> attempt, std::vector<HostPort> relays,
              unsigned probeIntervalMs);
    void start();

private:
    enum class Outcome { Spliced, Unknown, Offline, Failed };
    struct Try;

    void connect(const std::shared_ptr<Try>& attempt, const std::vector<Tcp::endpoint>& endpoints);
    void readAnswer(const std::shared_ptr<Try>& attempt);
    void settle(const std::shared_ptr<Try>& attempt, Outcome outcome);
    void stop();

    const std::shared_ptr<ConnectAttempt> attempt_;
    const std::vector<HostPort> relays_;
    const std::chrono::milliseconds unknownSettle_;
    std::vector<std::shared_ptr<Try>> tries_;
    asio::steady_timer settleTimer_; // on its own strand

    std::mutex lock_;
    size_t pending_ = 0;
    size_t unknown_ = 0;
    size_t known_ = 0; // offline or spliced
};

} // namespace p2p
