#pragma once

// One TLS connection carrying the session protocol (Wire.h), for either side.
//
// It owns the TLS stream after the handshake, runs the read loop, queues writes from any thread,
// and sends and checks keep-alives: a peer from which nothing arrives for the keep-alive time-out
// is reported gone. Everything that touches the stream runs on the connection's strand; the
// handler's calls come from there, one at a time.

#include "common/Asio.h"
#include "common/TlsStream.h"
#include "common/Wire.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace p2p {

class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;
    virtual void onMessage(const wire::Header& header, Buffer&& body) = 0;
    // Called once, on the strand, after the socket is closed. reason is a P2P_AV_ER_* "gone" code
    // or P2P_AV_ER_PROTOCOL.
    virtual void onClosed(int reason) = 0;
};

struct KeepAlive {
    unsigned intervalMs = 1000;
    unsigned timeoutMs = 4000;
};

// Reading no faster than this many bytes a second (0: as fast as the peer sends) lets a device
// endpoint stand in for a camera on a slow link: the peer's writes back up as they would there.
struct ReceiveRate {
    uint64_t bytesPerSecond = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(std::shared_ptr<asio::io_context> io, std::shared_ptr<TlsStream> stream, KeepAlive keepAlive,
               std::string peer, ReceiveRate receiveRate = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void start(std::shared_ptr<ConnectionHandler> handler);

    // Queues one complete message; false when the connection is closed.
    bool send(Buffer message);
    // Bytes queued but not yet handed to the socket.
    uint64_t backlogBytes() const { return backlog_.load(std::memory_order_relaxed); }

    void close(int reason);
    // Closes once everything queued so far has been written: a last answer reaches the peer.
    void closeWhenSent(int reason);
    bool isOpen() const { return !closed_.load(); }

    const std::string& peer() const { return peer_; }
    SSL* ssl() { return stream_->native_handle(); }
    asio::any_io_executor executor() const { return stream_->get_executor(); }
    uint64_t bytesReceived() const { return bytesReceived_.load(std::memory_order_relaxed); }
    uint64_t bytesSent() const { return bytesSent_.load(std::memory_order_relaxed); }

private:
    void readMore();
    // Reads on after n bytes at once, or after the time those bytes take at the receive rate.
    void readMoreAfter(size_t n);
    void onRead(const asio::error_code& error, size_t n);
    void onBodyRead(const asio::error_code& error, size_t n);
    bool deliver();
    void writeNext();
    void scheduleTick();
    void tick();
    void closeOnStrand(int reason);

    std::shared_ptr<asio::io_context> io_; // outlives the stream and the timer
    std::shared_ptr<TlsStream> stream_;
    asio::steady_timer timer_;
    asio::steady_timer readPause_;
    KeepAlive keepAlive_;
    ReceiveRate receiveRate_;
    std::string peer_;
    std::shared_ptr<ConnectionHandler> handler_; // strand only; dropped at close to end the cycle

    std::mutex sendLock_; // guards queue_ and writing_
    std::deque<Buffer> queue_;
    bool writing_ = false;
    std::vector<Buffer> inFlight_; // strand only
    int closeWhenSent_ = 0;        // strand only: the reason to close with once the queue is empty
    Buffer coalesced_;             // strand only
    std::atomic<uint64_t> backlog_{0};

    Buffer readBuffer_;
    wire::StreamDecoder decoder_;
    std::atomic<bool> closed_{false};
    std::atomic<uint64_t> bytesReceived_{0};
    std::atomic<uint64_t> bytesSent_{0};
    std::chrono::steady_clock::time_point lastReceived_;
    std::chrono::steady_clock::time_point lastSent_;
};

} // namespace p2p
