/*
 * Keeps one registered device's control connection going: a read loop answers pings, and a
 * one-at-a-time write queue carries those answers and the requests to open data connections. Both
 * run as asio callbacks that hold a shared_ptr to the link, so a shared_ptr must own the link
 * before start. Errors, unexpected messages and a full queue end in close, which also tells the
 * server to forget the link.
 */
#include "DeviceLink.h"

#include "RelayServer.h"
#include "common/Log.h"

namespace p2p::relay {
namespace {

// A device that does not read its control connection cannot take more than this many messages.
constexpr size_t maxQueuedMessages = 64;

} // namespace

DeviceLink::DeviceLink(RelayServer& server, std::string uid, Tcp::socket socket)
    : server_(server), uid_(std::move(uid)), socket_(std::move(socket)),
      lastReceived_(std::chrono::steady_clock::now()) {}

void DeviceLink::start(const KeepAliveTimes& times) {
    send(encodeRegistered(times));
    read();
}

void DeviceLink::read() {
    readMessage(
        socket_, buffer_,
        [self = shared_from_this()](const asio::error_code& error, Header header, std::span<const uint8_t>) {
            // Closing the socket completes this read too; by then the link has already reported
            // itself gone.
            if (self->closed_)
                return;
            if (error) {
                if (error == asio::error::invalid_argument)
                    P2P_LOG(Warn, "Device %s sent a malformed message; registration dropped.",
                            self->uid_.c_str());
                else
                    P2P_LOG(Info, "Device %s left: %s.", self->uid_.c_str(), error.message().c_str());
                self->close();
                return;
            }
            self->lastReceived_ = std::chrono::steady_clock::now();
            if (header.type != Type::Ping) {
                P2P_LOG(Warn, "Device %s sent %s on its registration; dropped.", self->uid_.c_str(),
                        name(header.type));
                self->close();
                return;
            }
            self->send(encodeEmpty(Type::Ping));
            self->read();
        });
}

void DeviceLink::sendOpen(const Token& token, const Address& client) {
    // The server lowers this count through openSettled when the token is accepted or expires.
    ++opensInFlight_;
    send(encodeOpen({token, client}));
}

void DeviceLink::send(std::vector<uint8_t> message) {
    if (closed_)
        return;
    // The message being written still counts, as it is popped only on completion: with 64 queued,
    // the next one closes the link.
    if (queue_.size() >= maxQueuedMessages) {
        P2P_LOG(Warn, "Device %s does not read its registration; dropped.", uid_.c_str());
        close();
        return;
    }
    queue_.push_back(std::move(message));
    // Overlapping async_write calls on one socket could mix their bytes, so a running write picks
    // up the new message when it completes.
    if (!writing_)
        writeNext();
}

void DeviceLink::writeNext() {
    if (closed_ || queue_.empty()) {
        writing_ = false;
        return;
    }
    writing_ = true;
    asio::async_write(socket_, asio::buffer(queue_.front()),
                      [self = shared_from_this()](const asio::error_code& error, size_t) {
                          if (self->closed_)
                              return;
                          if (error) {
                              self->close();
                              return;
                          }
                          self->queue_.pop_front();
                          self->writeNext();
                      });
}

void DeviceLink::close() {
    if (closed_)
        return;
    // Set first, so pending callbacks and repeated close calls return early.
    closed_ = true;
    asio::error_code ignored;
    socket_.shutdown(Tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    queue_.clear();
    server_.deviceGone(shared_from_this());
}

} // namespace p2p::relay
