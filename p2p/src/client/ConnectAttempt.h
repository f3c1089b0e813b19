#pragma once

// One IOTC_Connect_ByUID_Parallel in progress. Every path (LAN probe, relay) hands the attempt
// connected TCP sockets; the attempt runs the TLS handshake on each, accepts a socket only when
// the device's certificate key hashes to the UID asked for, and the first socket that passes
// wins. Losers and impostors are closed. A relay path joins by calling tryStream with the spliced
// socket and, when the relay says the UID was never registered, reportUidUnknown.

#include "client/ClientSession.h"
#include "common/Asio.h"
#include "common/TlsStream.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace p2p {

class ConnectAttempt : public std::enable_shared_from_this<ConnectAttempt> {
public:
    struct Established {
        std::shared_ptr<TlsStream> stream;
        SessionEndpointInfo info;
        std::array<uint8_t, 32> loginBinding{};
    };

    ConnectAttempt(std::shared_ptr<asio::io_context> io, std::shared_ptr<SSL_CTX> tls, std::string uid);

    const std::string& uid() const { return uid_; }
    const std::shared_ptr<asio::io_context>& io() const { return io_; }

    // socket must run on its own strand (asio::make_strand(io)).
    void tryStream(Tcp::socket socket, int path, std::string remoteAddress, uint16_t remotePort);
    void reportUidUnknown();
    // Runs when the attempt ends (won, failed, aborted, timed out); at once when it already has.
    void addCancelHook(std::function<void()> hook);

    // Blocks until a path wins, the attempt is aborted, or the deadline passes. 0 fills out.
    int wait(std::chrono::steady_clock::time_point deadline, Established& out);
    void abort();
    bool finished() const;

private:
    void finish(int code, std::optional<Established> result);
    void handshakeDone(const std::shared_ptr<TlsStream>& stream, const asio::error_code& error, int path,
                       const std::string& remoteAddress, uint16_t remotePort);

    const std::shared_ptr<asio::io_context> io_;
    const std::shared_ptr<SSL_CTX> tls_;
    const std::string uid_;

    mutable std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
    int code_ = 0;
    std::optional<Established> result_;
    std::vector<std::function<void()>> cancelHooks_;
    std::vector<std::weak_ptr<TlsStream>> pending_;
};

} // namespace p2p
