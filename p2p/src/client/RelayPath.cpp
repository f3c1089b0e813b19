#include "client/RelayPath.h"

#include "common/Log.h"

namespace p2p {

struct RelayPath::Try {
    Try(asio::io_context& io, HostPort host)
        : relay(std::move(host)), strand(asio::make_strand(io)), socket(strand), resolver(strand) {}
    const HostPort relay;
    Strand strand;
    Tcp::socket socket;
    Tcp::resolver resolver;
    relay::MessageBuffer buffer{};
    std::string address; // of the relay, once connected
    bool done = false;   // strand only
};

RelayPath::RelayPath(std::shared_ptr<ConnectAttempt> attempt, std::vector<HostPort> relays,
                     unsigned probeIntervalMs)
    : attempt_(std::move(attempt)), relays_(std::move(relays)),
      unknownSettle_(std::max(200u, 2 * probeIntervalMs)), settleTimer_(asio::make_strand(*attempt_->io())) {}

void RelayPath::start() {
    if (relays_.empty())
        return;
    for (const auto& relay : relays_)
        tries_.push_back(std::make_shared<Try>(*attempt_->io(), relay));
    pending_ = tries_.size();
    attempt_->addCancelHook([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->stop();
    });
    for (const auto& attempt : tries_) {
        asio::post(attempt->strand, [self = shared_from_this(), attempt] {
            if (attempt->done)
                return;
            asio::error_code error;
            const auto address = asio::ip::make_address(attempt->relay.host, error);
            if (!error) {
                self->connect(attempt, {Tcp::endpoint(address, attempt->relay.port)});
                return;
            }
            attempt->resolver.async_resolve(
                attempt->relay.host, std::to_string(attempt->relay.port),
                [self, attempt](const asio::error_code& resolveError, Tcp::resolver::results_type results) {
                    if (attempt->done)
                        return;
                    if (resolveError) {
                        P2P_LOG(Warn, "Relay %s cannot be resolved: %s.", attempt->relay.host.c_str(),
                                resolveError.message().c_str());
                        return self->settle(attempt, Outcome::Failed);
                    }
                    std::vector<Tcp::endpoint> endpoints;
                    for (const auto& entry : results)
                        endpoints.push_back(entry.endpoint());
                    self->connect(attempt, endpoints);
                });
        });
    }
}

void RelayPath::connect(const std::shared_ptr<Try>& attempt, const std::vector<Tcp::endpoint>& endpoints) {
    asio::async_connect(
        attempt->socket, endpoints,
        [self = shared_from_this(), attempt](const asio::error_code& error, const Tcp::endpoint& endpoint) {
            if (attempt->done)
                return;
            if (error) {
                P2P_LOG(Debug, "Relay %s:%u unreachable: %s.", attempt->relay.host.c_str(),
                        attempt->relay.port, error.message().c_str());
                return self->settle(attempt, Outcome::Failed);
            }
            attempt->address = endpoint.address().to_string();
            // The request goes out before reading, so the socket has no write in flight when a
            // "Spliced" answer hands it over.
            relay::writeMessage(attempt->socket, relay::encodeConnect(self->attempt_->uid()),
                                [self, attempt](const asio::error_code& writeError) {
                                    if (attempt->done)
                                        return;
                                    if (writeError)
                                        return self->settle(attempt, Outcome::Failed);
                                    self->readAnswer(attempt);
                                });
        });
}

void RelayPath::readAnswer(const std::shared_ptr<Try>& attempt) {
    relay::readMessage(
        attempt->socket, attempt->buffer,
        [self = shared_from_this(), attempt](const asio::error_code& error, relay::Header header,
                                             std::span<const uint8_t> body) {
            if (attempt->done)
                return;
            const std::string& host = attempt->relay.host;
            if (error) {
                P2P_LOG(Info, "Relay %s:%u %s.", host.c_str(), attempt->relay.port,
                        error == asio::error::invalid_argument ? "broke the protocol"
                                                               : "closed before answering");
                return self->settle(attempt, Outcome::Failed);
            }
            switch (header.type) {
            case relay::Type::Welcome: {
                const auto welcome = relay::parseWelcome(body);
                if (welcome && welcome->version == relay::protocolVersion)
                    return self->readAnswer(attempt);
                P2P_LOG(Warn, "Relay %s speaks another protocol version; skipped.", host.c_str());
                return self->settle(attempt, Outcome::Failed);
            }
            case relay::Type::Unknown:
                P2P_LOG(Info, "Relay %s: UID %s was never registered there.", host.c_str(),
                        self->attempt_->uid().c_str());
                return self->settle(attempt, Outcome::Unknown);
            case relay::Type::Offline:
                P2P_LOG(Info, "Relay %s: device %s is offline.", host.c_str(), self->attempt_->uid().c_str());
                return self->settle(attempt, Outcome::Offline);
            case relay::Type::Spliced:
                self->attempt_->tryStream(std::move(attempt->socket), P2P_PATH_RELAY, attempt->address,
                                          attempt->relay.port);
                return self->settle(attempt, Outcome::Spliced);
            case relay::Type::Refused:
                if (const auto reason = relay::parseRefused(body))
                    P2P_LOG(Info, "Relay %s refused the session: %s.", host.c_str(),
                            relay::describe(*reason));
                return self->settle(attempt, Outcome::Failed);
            default:
                P2P_LOG(Warn, "Relay %s answered with %s; skipped.", host.c_str(), relay::name(header.type));
                return self->settle(attempt, Outcome::Failed);
            }
        });
}

void RelayPath::settle(const std::shared_ptr<Try>& attempt, Outcome outcome) {
    attempt->done = true;
    if (outcome != Outcome::Spliced) {
        asio::error_code ignored;
        attempt->socket.close(ignored);
    }
    bool neverRegistered = false;
    {
        std::lock_guard lock(lock_);
        --pending_;
        if (outcome == Outcome::Unknown)
            ++unknown_;
        else if (outcome != Outcome::Failed)
            ++known_;
        neverRegistered = pending_ == 0 && unknown_ > 0 && known_ == 0;
    }
    if (!neverRegistered)
        return;
    asio::post(settleTimer_.get_executor(), [self = shared_from_this()] {
        if (self->attempt_->finished())
            return;
        self->settleTimer_.expires_after(self->unknownSettle_);
        self->settleTimer_.async_wait([self](const asio::error_code& error) {
            if (!error)
                self->attempt_->reportUidUnknown();
        });
    });
}

void RelayPath::stop() {
    asio::post(settleTimer_.get_executor(), [self = shared_from_this()] { self->settleTimer_.cancel(); });
    for (const auto& attempt : tries_) {
        asio::post(attempt->strand, [attempt] {
            attempt->done = true;
            attempt->resolver.cancel();
            asio::error_code ignored;
            attempt->socket.close(ignored);
        });
    }
}

} // namespace p2p
