/*
 * Forwards bytes both ways between two TCP connections until both directions have ended, a read or
 * write fails, or nothing is received for too long. start() sends each side a notice, and once a
 * notice is written, the pump that writes to that same socket begins; each pump then alternates
 * one read with one full write. Every pending handler holds a shared_ptr to the object, so it
 * lives as long as work is outstanding. close() ends that work by closing both sockets and
 * cancelling the timer.
 */
#include "Splice.h"

#include "RelayServer.h"
#include "common/Log.h"
#include "common/RelayIo.h"

namespace p2p::relay {

Splice::Splice(RelayServer& server, Tcp::socket client, Tcp::socket device)
    : count_(server.spliceCount()), idleLimit_(server.options().sessionIdleTimeoutMs),
      client_(std::move(client)), device_(std::move(device)), idleTimer_(server.io()),
      lastActivity_(std::chrono::steady_clock::now()) {
    // Both directions point at this object's own sockets, so the object must never be copied or
    // moved.
    up_.from = &client_;
    up_.to = &device_;
    down_.from = &device_;
    down_.to = &client_;
    up_.buffer.resize(server.options().spliceBufferBytes);
    down_.buffer.resize(server.options().spliceBufferBytes);
}

Splice::~Splice() {
    // count_ shares ownership of the counter, so it can be lowered here even after the server has
    // let go of it.
    --*count_;
}

void Splice::start() {
    asio::error_code ignored;
    client_.set_option(Tcp::no_delay(true), ignored);
    device_.set_option(Tcp::no_delay(true), ignored);
    // Each side hears "Spliced" before the first byte of the other side reaches it.
    writeMessage(device_, encodeEmpty(Type::Spliced),
                 [self = shared_from_this()](const asio::error_code& error) {
                     if (error)
                         self->close();
                     else
                         self->pump(self->up_);
                 });
    writeMessage(client_, encodeEmpty(Type::Spliced),
                 [self = shared_from_this()](const asio::error_code& error) {
                     if (error)
                         self->close();
                     else
                         self->pump(self->down_);
                 });
    watchIdle();
}

void Splice::pump(Direction& direction) {
    if (closed_)
        return;
    direction.from->async_read_some(
        asio::buffer(direction.buffer),
        [self = shared_from_this(), &direction](const asio::error_code& error, size_t n) {
            if (self->closed_)
                return;
            if (error) {
                if (error == asio::error::eof)
                    self->ended(direction);
                else
                    self->close();
                return;
            }
            // Only received bytes count as activity, and either direction keeps the whole session
            // alive.
            self->lastActivity_ = std::chrono::steady_clock::now();
            asio::async_write(*direction.to, asio::buffer(direction.buffer.data(), n),
                              [self, &direction](const asio::error_code& writeError, size_t) {
                                  if (writeError)
                                      self->close();
                                  else
                                      self->pump(direction);
                              });
        });
}

void Splice::ended(Direction& direction) {
    // Pass the end on, and keep the other direction running until it ends too, so the last
    // bytes (a TLS close_notify) still arrive.
    direction.ended = true;
    asio::error_code ignored;
    direction.to->shutdown(Tcp::socket::shutdown_send, ignored);
    if (up_.ended && down_.ended)
        close();
}

void Splice::watchIdle() {
    const auto limit = idleLimit_;
    // Four checks per limit: with 60000 ms the timer fires every 15 s, so a silent session ends
    // roughly 60 to 75 s after its last read.
    idleTimer_.expires_after(limit / 4);
    idleTimer_.async_wait([self = shared_from_this(), limit](const asio::error_code& error) {
        if (error || self->closed_)
            return;
        if (std::chrono::steady_clock::now() - self->lastActivity_ > limit) {
            P2P_LOG(Info, "A relayed session was idle for %lld ms; closed.",
                    static_cast<long long>(limit.count()));
            self->close();
            return;
        }
        self->watchIdle();
    });
}

void Splice::close() {
    if (closed_)
        return;
    // Set before the sockets close: their aborted handlers still run later, and this flag makes
    // them return.
    closed_ = true;
    asio::error_code ignored;
    idleTimer_.cancel();
    client_.close(ignored);
    device_.close(ignored);
}

} // namespace p2p::relay
