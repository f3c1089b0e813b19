#include "common/Connection.h"

#include "common/BufferPool.h"
#include "common/Log.h"
#include "p2p/P2PErrors.h"

#include <algorithm>

namespace p2p {
namespace {

constexpr size_t readBufferSize = 64 * 1024;
constexpr size_t directBodyThreshold = 16 * 1024; // read larger remainders straight into the body
constexpr size_t coalesceLimit = 64 * 1024;

} // namespace

Connection::Connection(std::shared_ptr<asio::io_context> io, std::shared_ptr<TlsStream> stream,
                       KeepAlive keepAlive, std::string peer, ReceiveRate receiveRate)
    : io_(std::move(io)), stream_(std::move(stream)), timer_(stream_->get_executor()),
      readPause_(stream_->get_executor()), keepAlive_(keepAlive), receiveRate_(receiveRate), peer_(std::move(peer)),
      readBuffer_(readBufferSize) {}

Connection::~Connection() = default;

void Connection::start(std::shared_ptr<ConnectionHandler> handler) {
    asio::dispatch(stream_->get_executor(),
                   [self = shared_from_this(), handler = std::move(handler)]() mutable {
                       if (self->closed_) {
                           handler->onClosed(P2P_AV_ER_SESSION_CLOSED);
                           return;
                       }
                       self->handler_ = std::move(handler);
                       self->lastReceived_ = self->lastSent_ = std::chrono::steady_clock::now();
                       self->readMore();
                       self->scheduleTick();
                   });
}

bool Connection::send(Buffer message) {
    if (closed_)
        return false;
    bool startWriting = false;
    {
        std::lock_guard lock(sendLock_);
        backlog_ += message.size();
        queue_.push_back(std::move(message));
        if (!writing_) {
            writing_ = true;
            startWriting = true;
        }
    }
    if (startWriting)
        // On the strand already (a reply from a message handler) this writes at once.
        asio::dispatch(stream_->get_executor(), [self = shared_from_this()] { self->writeNext(); });
    return true;
}

void Connection::writeNext() {
    if (closed_)
        return;
    for (auto& sent : inFlight_)
        pool::release(std::move(sent));
    inFlight_.clear();
    coalesced_.clear();
    bool drained = false;
    {
        std::lock_guard lock(sendLock_);
        if (queue_.empty()) {
            writing_ = false;
            drained = true;
        }
    }
    if (drained) {
        if (closeWhenSent_ != 0)
            closeOnStrand(closeWhenSent_);
        return;
    }
    {
        std::lock_guard lock(sendLock_);
        // A large message goes out on its own without a copy; small ones are gathered into one
        // buffer so that a burst of IO-control messages costs one TLS write.
        if (queue_.front().size() >= directBodyThreshold) {
            inFlight_.push_back(std::move(queue_.front()));
            queue_.pop_front();
        } else {
            while (!queue_.empty() && queue_.front().size() < directBodyThreshold &&
                   coalesced_.size() + queue_.front().size() <= coalesceLimit) {
                appendBytes(coalesced_, queue_.front().data(), queue_.front().size());
                queue_.pop_front();
            }
        }
    }
    const Buffer& buffer = inFlight_.empty() ? coalesced_ : inFlight_.front();
    stream_->asyncWrite(std::span<const uint8_t>(buffer.data(), buffer.size()),
                        [self = shared_from_this()](const asio::error_code& error, size_t n) {
                            self->backlog_ -= n;
                            self->bytesSent_ += n;
                            if (error) {
                                if (!self->closed_)
                                    P2P_LOG(Info, "Writing to %s failed: %s.", self->peer_.c_str(),
                                            error.message().c_str());
                                self->closeOnStrand(P2P_AV_ER_PEER_CLOSED);
                                return;
                            }
                            self->lastSent_ = std::chrono::steady_clock::now();
                            self->writeNext();
                        });
}

void Connection::readMore() {
    if (closed_)
        return;
    const auto tail = decoder_.bodyTail();
    size_t readSize = readBuffer_.size();
    if (receiveRate_.bytesPerSecond > 0)
        // Small reads, so that the pace is even over a tenth of a second.
        readSize = std::clamp<size_t>(receiveRate_.bytesPerSecond / 10, 512, readBuffer_.size());
    if (tail.size() >= directBodyThreshold && receiveRate_.bytesPerSecond == 0) {
        stream_->asyncRead(tail, [self = shared_from_this()](const asio::error_code& error, size_t n) {
            self->onBodyRead(error, n);
        });
        return;
    }
    stream_->asyncReadSome(
        std::span<uint8_t>(readBuffer_.data(), readSize),
        [self = shared_from_this()](const asio::error_code& error, size_t n) { self->onRead(error, n); });
}

void Connection::onBodyRead(const asio::error_code& error, size_t n) {
    if (closed_)
        return;
    if (error) {
        closeOnStrand(P2P_AV_ER_PEER_CLOSED);
        return;
    }
    bytesReceived_ += n;
    lastReceived_ = std::chrono::steady_clock::now();
    if (decoder_.bodyWritten(n) == wire::StreamDecoder::Status::Message && !deliver())
        return;
    readMoreAfter(n);
}

void Connection::readMoreAfter(size_t n) {
    if (receiveRate_.bytesPerSecond == 0) {
        readMore();
        return;
    }
    readPause_.expires_after(std::chrono::microseconds(n * 1000000 / receiveRate_.bytesPerSecond));
    readPause_.async_wait([self = shared_from_this()](const asio::error_code& error) {
        if (!error)
            self->readMore();
    });
}

void Connection::onRead(const asio::error_code& error, size_t n) {
    if (closed_)
        return;
    if (error) {
        P2P_LOG(Debug, "Reading from %s ended: %s.", peer_.c_str(), error.message().c_str());
        closeOnStrand(P2P_AV_ER_PEER_CLOSED);
        return;
    }
    bytesReceived_ += n;
    lastReceived_ = std::chrono::steady_clock::now();
    const std::span<const uint8_t> data(readBuffer_.data(), n);
    size_t consumed = 0;
    while (consumed < n) {
        const auto status = decoder_.feed(data, consumed);
        if (status == wire::StreamDecoder::Status::Error) {
            P2P_LOG(Warn, "Peer %s sent a bad message header (%s); closing the session.", peer_.c_str(),
                    wire::describe(decoder_.error()));
            closeOnStrand(P2P_AV_ER_PROTOCOL);
            return;
        }
        if (status == wire::StreamDecoder::Status::Message && !deliver())
            return;
    }
    readMoreAfter(n);
}

bool Connection::deliver() {
    const wire::Header header = decoder_.header();
    Buffer body = std::move(decoder_.body());
    decoder_.reset();
    if (handler_)
        handler_->onMessage(header, std::move(body));
    return !closed_;
}

void Connection::scheduleTick() {
    const unsigned period = std::max(25u, std::min(keepAlive_.intervalMs, keepAlive_.timeoutMs / 4) / 2);
    timer_.expires_after(std::chrono::milliseconds(period));
    timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
        if (!error)
            self->tick();
    });
}

void Connection::tick() {
    if (closed_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastReceived_ > std::chrono::milliseconds(keepAlive_.timeoutMs)) {
        P2P_LOG(Info, "Nothing from %s for %u ms; the peer is gone.", peer_.c_str(), keepAlive_.timeoutMs);
        closeOnStrand(P2P_AV_ER_PEER_TIMEOUT);
        return;
    }
    bool idle = false;
    {
        std::lock_guard lock(sendLock_);
        idle = !writing_;
    }
    if (idle && now - lastSent_ >= std::chrono::milliseconds(keepAlive_.intervalMs)) {
        lastSent_ = now; // counts from the queueing, so a stalled write does not pile up pings
        send(wire::encodeEmpty(wire::Type::Ping, 0));
    }
    scheduleTick();
}

void Connection::close(int reason) {
    if (closed_)
        return;
    asio::post(stream_->get_executor(), [self = shared_from_this(), reason] { self->closeOnStrand(reason); });
}

void Connection::closeWhenSent(int reason) {
    asio::dispatch(stream_->get_executor(), [self = shared_from_this(), reason] {
        if (self->closed_)
            return;
        self->closeWhenSent_ = reason;
        bool idle = false;
        {
            std::lock_guard lock(self->sendLock_);
            idle = !self->writing_;
        }
        if (idle)
            self->closeOnStrand(reason);
    });
}

void Connection::closeOnStrand(int reason) {
    if (closed_.exchange(true))
        return;
    timer_.cancel();
    readPause_.cancel();
    stream_->close();
    {
        std::lock_guard lock(sendLock_);
        queue_.clear();
        backlog_ = 0;
    }
    auto handler = std::move(handler_);
    if (handler)
        handler->onClosed(reason);
}

} // namespace p2p
