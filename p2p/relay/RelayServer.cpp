/*
 * Accepts connections, learns from the first message what each one is, and joins clients to
 * devices. An Inbound reads that message and hands its socket to the server: a registration
 * becomes a DeviceLink in online_, a client's request becomes a PendingSession in pending_ under a
 * random token, and a device's data connection bearing that token turns the pair into a Splice.
 * Timers bound the waiting, and a periodic sweep drops silent registrations. The maps and counters
 * have no locks, so these methods must run on the io_context's single thread.
 */
#include "RelayServer.h"

#include "DeviceLink.h"
#include "Splice.h"
#include "common/AsioHelpers.h"
#include "common/Log.h"
#include "common/RelayIo.h"

#include <openssl/rand.h>

namespace p2p::relay {

// ---- A connection that has not yet said what it is ----

namespace {

// Owns a new socket until its role is known. Its pending callbacks keep it alive, so it disappears
// once they have run; done_ marks that the outcome is settled and tells late callbacks to stand
// down.
class Inbound : public std::enable_shared_from_this<Inbound> {
public:
    Inbound(RelayServer& server, Tcp::socket socket)
        : server_(server), socket_(std::move(socket)), timer_(server.io()) {}

    void start() {
        RAND_bytes(nonce_.data(), static_cast<int>(nonce_.size()));
        timer_.expires_after(std::chrono::milliseconds(server_.options().greetingTimeoutMs));
        timer_.async_wait([self = shared_from_this()](const asio::error_code& error) {
            // Cancelling cannot recall a timer callback that is already queued, hence the check of
            // done_ besides the error.
            if (!error && !self->done_) {
                P2P_LOG(Debug, "A connection said nothing in time; closed.");
                self->done_ = true;
                asio::error_code ignored;
                self->socket_.close(ignored);
            }
        });
        // The welcome goes out first; the peer's first message may already be waiting behind it.
        writeMessage(socket_, encodeWelcome(nonce_),
                     [self = shared_from_this()](const asio::error_code& error) {
                         if (error || self->done_) {
                             self->finish();
                             return;
                         }
                         readMessage(self->socket_, self->buffer_,
                                     [self](const asio::error_code& readError, Header header,
                                            std::span<const uint8_t> body) {
                                         if (self->done_)
                                             return;
                                         if (readError) {
                                             if (readError == asio::error::invalid_argument)
                                                 self->refuse(Refusal::BadMessage);
                                             else
                                                 self->finish();
                                             return;
                                         }
                                         self->dispatch(header, body);
                                     });
                     });
    }

private:
    void dispatch(const Header& header, std::span<const uint8_t> body) {
        switch (header.type) {
        case Type::Register:
            if (const auto registration = parseRegister(body))
                return registerDevice(*registration);
            break;
        case Type::Connect:
            if (const auto uid = parseConnect(body)) {
                // The timer is stopped before the socket moves away, since its callback would
                // otherwise act on socket_ after the handover.
                finish();
                return server_.requestSession(*uid, std::move(socket_));
            }
            break;
        case Type::Accept:
            if (const auto token = parseToken(body)) {
                finish();
                return server_.acceptSession(*token, std::move(socket_));
            }
            break;
        default:
            break;
        }
        // Reached for a type that cannot open a connection and for a body that did not parse.
        P2P_LOG(Warn, "A new connection opened with %s; refused.", name(header.type));
        refuse(Refusal::BadMessage);
    }

    void registerDevice(const Registration& registration) {
        if (const auto refusal = checkRegistration(registration, nonce_)) {
            asio::error_code ignored;
            const auto remote = socket_.remote_endpoint(ignored);
            P2P_LOG(Warn, "Registration for %s from %s refused: %s.", registration.uid.c_str(),
                    remote.address().to_string().c_str(), describe(*refusal));
            return refuse(*refusal);
        }
        // The socket goes by reference and is moved from only on success, so after a refusal it
        // can still carry the answer.
        if (const auto refusal = server_.registerDevice(registration.uid, socket_))
            return refuse(*refusal);
        finish();
    }

    void refuse(Refusal reason) {
        finish();
        if (socket_.is_open())
            finishWith(std::move(socket_), encodeRefused(reason));
    }

    void finish() {
        done_ = true;
        timer_.cancel();
    }

    RelayServer& server_;
    Tcp::socket socket_;
    asio::steady_timer timer_;
    Nonce nonce_{};
    MessageBuffer buffer_{};
    bool done_ = false;
};

Token randomToken() {
    Token token{};
    RAND_bytes(token.data(), static_cast<int>(token.size()));
    return token;
}

} // namespace

void finishWith(Tcp::socket socket, std::vector<uint8_t> message) {
    // The callback's shared_ptr keeps the socket alive until the write has finished or failed.
    auto owned = std::make_shared<Tcp::socket>(std::move(socket));
    writeMessage(*owned, std::move(message), [owned](const asio::error_code&) {
        asio::error_code ignored;
        owned->shutdown(Tcp::socket::shutdown_send, ignored);
        owned->close(ignored);
    });
}

// ---- Sessions waiting for the device's data connection ----

struct RelayServer::PendingSession {
    PendingSession(asio::io_context& io, Tcp::socket socket, std::weak_ptr<DeviceLink> link)
        : client(std::move(socket)), device(std::move(link)), timer(io) {}
    Tcp::socket client;
    // Weak, so a waiting client does not keep a dropped registration alive; code that settles the
    // session must cope with lock returning null.
    std::weak_ptr<DeviceLink> device;
    asio::steady_timer timer;
};

// ---- Server ----

RelayServer::RelayServer(asio::io_context& io, RelayOptions options)
    : io_(io), options_(std::move(options)), startedAt_(std::chrono::steady_clock::now()), acceptor_(io),
      acceptRetry_(io), sweepTimer_(io), knownLimit_(options_.maxDevices * 100) {}

RelayServer::~RelayServer() {
    stop();
}

// The host must be a literal IP address: make_address does no name lookup, so "localhost" fails
// here. On failure neither the accept loop nor the sweep is started.
bool RelayServer::start(std::string& error) {
    asio::error_code code;
    const auto address = asio::ip::make_address(options_.listenHost, code);
    if (code) {
        error = "not an IP address: " + options_.listenHost;
        return false;
    }
    code = listenOn(acceptor_, Tcp::endpoint(address, options_.listenPort));
    if (code) {
        error = "cannot listen on " + options_.listenHost + ":" + std::to_string(options_.listenPort) + ": " +
                code.message();
        return false;
    }
    accept();
    sweep();
    return true;
}

Tcp::endpoint RelayServer::localEndpoint() const {
    asio::error_code ignored;
    return acceptor_.local_endpoint(ignored);
}

void RelayServer::stop() {
    if (stopped_)
        return;
    stopped_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    sweepTimer_.cancel();
    // Moved out first because close calls back into deviceGone, which erases from online_ and
    // would disturb this loop.
    auto online = std::move(online_);
    online_.clear();
    for (auto& [uid, link] : online)
        link->close();
    for (auto& [token, pending] : pending_) {
        pending->timer.cancel();
        pending->client.close(ignored);
    }
    pending_.clear();
}

// Keeps one accept outstanding and issues the next from its callback, or from the retry timer
// after an error.
void RelayServer::accept() {
    if (stopped_)
        return;
    acceptor_.async_accept([this](const asio::error_code& error, Tcp::socket socket) {
        if (stopped_ || error == asio::error::operation_aborted)
            return;
        if (error) {
            // Out of descriptors or memory: wait a little instead of spinning on the error.
            P2P_LOG(Warn, "Accepting a connection failed: %s.", error.message().c_str());
            acceptRetry_.expires_after(std::chrono::milliseconds(100));
            acceptRetry_.async_wait([this](const asio::error_code& waitError) {
                if (!waitError)
                    accept();
            });
            return;
        }
        std::make_shared<Inbound>(*this, std::move(socket))->start();
        accept();
    });
}

std::optional<Refusal> RelayServer::registerDevice(const std::string& uid, Tcp::socket& socket) {
    if (stopped_)
        return Refusal::Full;
    auto existing = online_.find(uid);
    // A device that replaces its own registration does not raise the count, so it is admitted even
    // when the relay is full.
    if (existing == online_.end() && online_.size() >= options_.maxDevices) {
        P2P_LOG(Warn, "Registration for %s refused: %zu devices registered already.", uid.c_str(),
                online_.size());
        return Refusal::Full;
    }
    if (existing != online_.end()) {
        // The device proved its key again, so the older connection is stale (a device that lost
        // its network and came back): the new one takes over.
        P2P_LOG(Info, "Device %s registered again; the older registration is closed.", uid.c_str());
        // Taken out of online_ before closing, so deviceGone finds no entry, and the local pointer
        // keeps the old link alive through its close.
        auto older = std::move(existing->second);
        online_.erase(existing);
        older->close();
    }
    // Bounds the set of remembered UIDs at 100 times maxDevices, 1,000,000 by default. Beyond that
    // a new UID still registers, but is not remembered once it goes offline.
    if (known_.size() < knownLimit_)
        known_.insert(uid);
    auto link = std::make_shared<DeviceLink>(*this, uid, std::move(socket));
    online_[uid] = link;
    link->start({options_.pingIntervalMs, options_.silenceTimeoutMs});
    P2P_LOG(Debug, "Device %s registered (%zu online).", uid.c_str(), online_.size());
    return std::nullopt;
}

void RelayServer::deviceGone(const std::shared_ptr<DeviceLink>& link) {
    const auto it = online_.find(link->uid());
    // The pointer comparison keeps an old link's late report from removing the registration that
    // replaced it.
    if (it != online_.end() && it->second == link)
        online_.erase(it);
}

bool RelayServer::isKnown(const std::string& uid) const {
    if (known_.count(uid))
        return true;
    // Right after a start the registry is empty although devices exist: until they are back,
    // nobody may be told that a UID was never registered.
    const auto grace = std::chrono::milliseconds(options_.startupGraceMs);
    // With the default of 10000 ms, an unseen UID asked for 4 seconds after the start is reported
    // offline, and after 12 seconds unknown.
    return std::chrono::steady_clock::now() - startedAt_ < grace;
}

// Answers at once when the device is not registered or a limit is reached; otherwise parks the
// client under a fresh token and asks the device to connect back. The entry is later removed by
// acceptSession, expire or stop.
void RelayServer::requestSession(const std::string& uid, Tcp::socket client) {
    if (stopped_)
        return;
    const auto it = online_.find(uid);
    if (it == online_.end()) {
        const bool known = isKnown(uid);
        P2P_LOG(Debug, "Session for %s asked: %s.", uid.c_str(), known ? "offline" : "unknown");
        finishWith(std::move(client), encodeEmpty(known ? Type::Offline : Type::Unknown));
        return;
    }
    const std::shared_ptr<DeviceLink>& link = it->second;
    // Sessions being set up count as much as running ones: with a limit of 1000, 990 splices and
    // 10 pending entries make the next request Busy.
    if (pending_.size() + *splices_ >= options_.maxSessions ||
        link->opensInFlight() >= options_.maxOpensPerDevice) {
        P2P_LOG(Warn, "Session for %s refused: %zu sessions, %zu being opened for the device.", uid.c_str(),
                pending_.size() + *splices_, link->opensInFlight());
        finishWith(std::move(client), encodeRefused(Refusal::Busy));
        return;
    }
    const Token token = randomToken();
    Address clientAddress{};
    asio::error_code error;
    const auto remote = client.remote_endpoint(error);
    if (!error) {
        const auto address = remote.address();
        // An IPv4 client is written in v4-mapped IPv6 form, so both families yield 16 bytes. If
        // the endpoint cannot be read, the address stays zero.
        const auto bytes = address.is_v4() ? asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4()).to_bytes()
                                           : address.to_v6().to_bytes();
        std::copy(bytes.begin(), bytes.end(), clientAddress.begin());
    }
    auto pending = std::make_shared<PendingSession>(io_, std::move(client), link);
    pending->timer.expires_after(std::chrono::milliseconds(options_.openTimeoutMs));
    // Captures the token rather than the entry: the entry owns the timer, and a callback owning
    // the entry would keep it alive until the timer ended.
    pending->timer.async_wait([this, token](const asio::error_code& error) {
        if (!error)
            expire(token);
    });
    pending_[token] = std::move(pending);
    link->sendOpen(token, clientAddress);
}

void RelayServer::expire(const Token& token) {
    const auto it = pending_.find(token);
    // acceptSession may have taken the entry while this callback was already queued.
    if (it == pending_.end())
        return;
    auto pending = std::move(it->second);
    pending_.erase(it);
    if (auto link = pending->device.lock()) {
        link->openSettled();
        P2P_LOG(Info, "Device %s did not open a session in time.", link->uid().c_str());
    }
    finishWith(std::move(pending->client), encodeEmpty(Type::Offline));
}

void RelayServer::acceptSession(const Token& token, Tcp::socket device) {
    const auto it = pending_.find(token);
    if (it == pending_.end()) {
        P2P_LOG(Info, "A data connection came with an unknown or expired token; refused.");
        finishWith(std::move(device), encodeRefused(Refusal::BadToken));
        return;
    }
    auto pending = std::move(it->second);
    // Erasing the entry makes the token good for a single connection; a second one is refused with
    // BadToken.
    pending_.erase(it);
    pending->timer.cancel();
    if (auto link = pending->device.lock())
        link->openSettled();
    // The session leaves pending_ and joins the splice count within one callback, so the sum
    // checked in requestSession does not change.
    ++*splices_;
    std::make_shared<Splice>(*this, std::move(pending->client), std::move(device))->start();
}

void RelayServer::sweep() {
    if (stopped_)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(options_.silenceTimeoutMs);
    // Collected first, because closing a link erases it from online_ through deviceGone, which
    // would disturb iteration over the map.
    std::vector<std::shared_ptr<DeviceLink>> silent;
    for (const auto& [uid, link] : online_)
        if (link->isSilentFor(limit, now))
            silent.push_back(link);
    for (auto& link : silent) {
        P2P_LOG(Info, "Device %s was silent for %u ms; registration dropped.", link->uid().c_str(),
                options_.silenceTimeoutMs);
        link->close();
    }
    // Waits at most a second between rounds, so with the defaults a silent registration goes about
    // 15 to 16 seconds after its last message.
    sweepTimer_.expires_after(std::chrono::milliseconds(std::min(1000u, options_.pingIntervalMs)));
    sweepTimer_.async_wait([this](const asio::error_code& error) {
        if (!error)
            sweep();
    });
}

} // namespace p2p::relay
