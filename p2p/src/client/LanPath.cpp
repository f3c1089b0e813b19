#include "client/LanPath.h"

#include "common/Log.h"
#include "common/Probe.h"

#include <openssl/rand.h>

namespace p2p {

std::vector<Udp::endpoint> resolveTargets(asio::io_context& io, const std::vector<HostPort>& targets) {
    std::vector<Udp::endpoint> endpoints;
    Udp::resolver resolver(io);
    for (const auto& target : targets) {
        asio::error_code error;
        const auto address = asio::ip::make_address_v4(target.host, error);
        if (!error) {
            endpoints.emplace_back(address, target.port);
            continue;
        }
        const auto results = resolver.resolve(Udp::v4(), target.host, std::to_string(target.port), error);
        if (error || results.empty()) {
            P2P_LOG(Warn, "LAN-search target %s cannot be resolved; skipped.", target.host.c_str());
            continue;
        }
        endpoints.push_back(results.begin()->endpoint());
    }
    return endpoints;
}

LanPath::LanPath(std::shared_ptr<ConnectAttempt> attempt, std::vector<Udp::endpoint> targets,
                 unsigned probeIntervalMs)
    : attempt_(std::move(attempt)), targets_(std::move(targets)), probeIntervalMs_(probeIntervalMs),
      strand_(asio::make_strand(*attempt_->io())), socket_(strand_), timer_(strand_) {}

void LanPath::start() {
    asio::error_code error;
    socket_.open(Udp::v4(), error);
    if (error) {
        P2P_LOG(Error, "Opening the LAN probe socket failed: %s.", error.message().c_str());
        return;
    }
    RAND_bytes(reinterpret_cast<unsigned char*>(&nonce_), sizeof nonce_);
    request_ = probe::encodeRequest({nonce_, attempt_->uid()});
    attempt_->addCancelHook([weak = weak_from_this()] {
        if (auto self = weak.lock())
            asio::post(self->strand_, [self] { self->stop(); });
    });
    asio::post(strand_, [self = shared_from_this()] {
        self->sendProbes();
        self->receive();
    });
}

void LanPath::stop() {
    stopped_ = true;
    asio::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
}

void LanPath::sendProbes() {
    if (stopped_)
        return;
    for (const auto& target : targets_) {
        asio::error_code error;
        socket_.send_to(asio::buffer(request_), target, 0, error);
        if (error)
            P2P_LOG(Debug, "Probe to %s failed: %s.", target.address().to_string().c_str(),
                    error.message().c_str());
    }
    timer_.expires_after(std::chrono::milliseconds(probeIntervalMs_));
    timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
        if (!error)
            self->sendProbes();
    });
}

void LanPath::receive() {
    if (stopped_)
        return;
    socket_.async_receive_from(asio::buffer(answer_), from_,
                               [self = shared_from_this()](const asio::error_code& error, size_t n) {
                                   if (error == asio::error::operation_aborted || self->stopped_)
                                       return;
                                   if (!error)
                                       self->onAnswer(n);
                                   self->receive();
                               });
}

void LanPath::onAnswer(size_t n) {
    const auto parsed = probe::parseAnswer(std::span<const uint8_t>(answer_.data(), n));
    if (!parsed || parsed->nonce != nonce_ || parsed->entries.front().uid != attempt_->uid())
        return;
    const probe::Entry* answer = &parsed->entries.front();
    // Connect to the address the answer came from; the port is the only thing taken from it.
    const std::string address = from_.address().to_string();
    // A flood of forged answers must not make this side open connections without bound.
    constexpr size_t maxCandidates = 16;
    if (tried_.size() >= maxCandidates || !tried_.insert({address, answer->port}).second)
        return;
    P2P_LOG(Debug, "Device %s answered from %s:%u.", answer->uid.c_str(), address.c_str(), answer->port);
    auto socket = std::make_shared<Tcp::socket>(asio::make_strand(*attempt_->io()));
    const Tcp::endpoint endpoint(from_.address(), answer->port);
    socket->async_connect(endpoint, [attempt = attempt_, socket, address,
                                     port = answer->port](const asio::error_code& error) {
        if (error) {
            P2P_LOG(Debug, "Connecting to %s:%u failed: %s.", address.c_str(), port, error.message().c_str());
            return;
        }
        attempt->tryStream(std::move(*socket), P2P_PATH_LAN, address, port);
    });
}

} // namespace p2p
