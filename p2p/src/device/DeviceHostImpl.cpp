/*
 * Accepts TLS sessions for several device identities on one pool of network threads and answers
 * LAN probes with their UIDs and ports. Each endpoint has its own TCP listener; sockets from that
 * listener, from relays and from the caller meet in serveSocket, which runs the handshake,
 * registers a session in the shared core and starts it. The acceptor and the probe socket each
 * stay on one strand, while an accepted connection gets a strand of its own. Shutdown order
 * matters: endpoints stop first, then the threads are joined, and only then are handlers released,
 * because network threads read them without a lock.
 */
#include "device/DeviceHostImpl.h"

#include "common/Crypto.h"
#include "common/Log.h"

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace p2p {

// ---- Endpoint ----

DeviceEndpointImpl::DeviceEndpointImpl(std::shared_ptr<asio::io_context> io, const DeviceIdentity& identity,
                                       DeviceHandlers handlers, const P2PConfig& config)
    : io_(std::move(io)), core_(std::make_shared<EndpointCore>()), strand_(asio::make_strand(*io_)),
      acceptor_(strand_) {
    core_->uid = identity.uid();
    core_->handlers = std::move(handlers);
    core_->config = config;
    // A failed build leaves tls_ null; the constructor cannot report that, so start() does.
    // release() passes ownership to the shared_ptr, which frees the context with SSL_CTX_free.
    if (SslCtxPtr native = makeDeviceTlsContext(identity))
        tls_ = std::shared_ptr<SSL_CTX>(native.release(), SSL_CTX_free);
    for (const auto& relay : config.relayHosts)
        relays_.push_back(std::make_shared<RelayRegistration>(*io_, identity, relay, config.connectTimeoutMs));
}

// Returns false with the reason in error, which may be null. The endpoint must already be owned by
// a shared_ptr, since shared_from_this is used here. Relays have no say in the result: the
// endpoint counts as started once its own listener is up.
bool DeviceEndpointImpl::start(std::string* error) {
    if (!tls_) {
        if (error)
            *error = "cannot build the TLS context for " + core_->uid;
        return false;
    }
    asio::error_code code;
    const auto address = asio::ip::make_address(core_->config.deviceListenAddress, code);
    if (code) {
        if (error)
            *error = "bad listen address " + core_->config.deviceListenAddress;
        return false;
    }
    // Port 0 lets the system pick a free port, so many endpoints can share one listen address. The
    // port picked is read back below for listenPort() and the probe answers.
    code = listenOn(acceptor_, Tcp::endpoint(address, 0));
    if (code) {
        if (error)
            *error = "cannot listen on " + core_->config.deviceListenAddress + ": " + code.message();
        return false;
    }
    listenPort_ = acceptor_.local_endpoint().port();
    asio::post(strand_, [self = shared_from_this()] { self->accept(); });
    // The callback holds the endpoint weakly: the endpoint owns its relays, so a strong pointer
    // stored in a relay would keep both alive. The relay also names the client, so that login
    // failures are held against that name and not against the TCP peer.
    for (const auto& relay : relays_)
        relay->start([weak = weak_from_this()](Tcp::socket socket, std::string client) {
            if (auto self = weak.lock())
                self->serveSocket(std::move(socket), P2P_PATH_RELAY, std::move(client));
        });
    return true;
}

// Keeps one accept outstanding at a time; the completion handler starts the next. Runs on strand_,
// as does the close posted by stop(), so the acceptor is not touched from two threads at once.
void DeviceEndpointImpl::accept() {
    if (stopped_)
        return;
    // The new socket gets a fresh strand, so sessions can run in parallel instead of queueing
    // behind the acceptor.
    acceptor_.async_accept(asio::make_strand(*io_),
                           [self = shared_from_this()](const asio::error_code& error, Tcp::socket socket) {
                               // Closing the acceptor in stop() completes the pending accept with
                               // operation_aborted, which ends the loop. Other errors are logged
                               // and accepting goes on.
                               if (error == asio::error::operation_aborted || self->stopped_)
                                   return;
                               if (!error)
                                   self->serveSocket(std::move(socket), P2P_PATH_LAN);
                               else
                                   P2P_LOG(Warn, "Accepting a session for %s failed: %s.",
                                           self->core_->uid.c_str(), error.message().c_str());
                               self->accept();
                           });
}

// Takes ownership of fd: it is closed here when it cannot be wrapped, and belongs to the socket
// object afterwards.
void DeviceEndpointImpl::serveConnectedSocket(int fd, int path) {
    Tcp::socket socket(asio::make_strand(*io_));
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    asio::error_code error;
    // assign() has to be told the protocol, and a bare descriptor does not carry it, so the
    // address family is read from the local address.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    socket.assign(address.ss_family == AF_INET6 ? Tcp::v6() : Tcp::v4(), fd, error);
    if (error) {
        ::close(fd);
        return;
    }
    serveSocket(std::move(socket), path);
}

void DeviceEndpointImpl::serveSocket(Tcp::socket socket, int path, std::string client) {
    if (stopped_)
        return;
    asio::error_code error;
    socket.set_option(Tcp::no_delay(true), error);
    // Fails when the peer has already gone; the names then become "?" and the handshake is left to
    // fail by itself.
    const auto remote = socket.remote_endpoint(error);
    const std::string peer =
        error ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port());
    // The throttle key leaves out the port, which changes with each connection: connections from
    // ports 4001 and 4002 of one address share one failure count, while peer keeps the port for
    // the log.
    if (client.empty())
        client = error ? std::string("?") : remote.address().to_string();
    auto stream = std::make_shared<TlsStream>(std::move(socket), tls_.get());
    if (!stream->valid())
        return;
    // A connection that never completes its handshake must not hold the endpoint's resources.
    // Everything on the stream runs on its own strand.
    asio::dispatch(stream->get_executor(), [self = shared_from_this(), stream, path, peer, client] {
        auto timer = std::make_shared<asio::steady_timer>(stream->get_executor());
        timer->expires_after(std::chrono::milliseconds(self->core_->config.connectTimeoutMs));
        // A wait that ends without an error means the time ran out. Cancelling the timer after the
        // handshake ends the wait with an error, and the stream is left alone.
        timer->async_wait([stream](const asio::error_code& waitError) {
            if (!waitError) {
                stream->close();
            }
        });
        stream->asyncHandshake(
            true, [self, stream, timer, path, peer, client](const asio::error_code& handshakeError) {
                timer->cancel();
                // stop() may have come during the handshake, so the flag is checked again.
                // Returning drops the captured stream, and no session is created.
                if (handshakeError || self->stopped_) {
                    P2P_LOG(Debug, "TLS from %s to %s failed: %s.", peer.c_str(), self->core_->uid.c_str(),
                            handshakeError.message().c_str());
                    return;
                }
                // Exported from the finished handshake, so it belongs to this TLS connection; the
                // session later mixes it into the expected login proof.
                std::array<uint8_t, 32> binding{};
                if (!exportLoginBinding(stream->native_handle(), binding))
                    return;
                const KeepAlive keepAlive{self->core_->config.keepaliveIntervalMs,
                                          self->core_->config.keepaliveTimeoutMs};
                auto connection = std::make_shared<Connection>(self->io_, stream, keepAlive, peer,
                                                               ReceiveRate{self->core_->config.deviceReceiveRate});
                // Handshakes for one endpoint finish on different strands, which is why the id
                // counter is atomic.
                auto session = std::make_shared<DeviceSessionImpl>(self->nextSessionId_++, path, self->core_,
                                                                   connection, binding, client);
                {
                    std::lock_guard lock(self->core_->sessionsLock);
                    self->core_->sessions[session->id()] = session;
                }
                P2P_LOG(Debug, "Session %llu of %s from %s.", static_cast<unsigned long long>(session->id()),
                        self->core_->uid.c_str(), peer.c_str());
                // Told before start(), so the application knows the session before its first
                // message can arrive.
                if (self->core_->handlers.onSessionOpened)
                    self->core_->handlers.onSessionOpened(session);
                session->start();
            });
    });
}

// Only the first call acts. Sessions are asked to close here, but each leaves the core's map
// later, in its own onClosed.
void DeviceEndpointImpl::stop() {
    if (stopped_.exchange(true))
        return;
    asio::post(strand_, [self = shared_from_this()] {
        asio::error_code ignored;
        self->acceptor_.close(ignored);
    });
    for (const auto& relay : relays_)
        relay->stop();
    // Closing works on a copy with the lock released, because onClosed takes sessionsLock itself
    // to remove the session.
    std::map<uint64_t, std::shared_ptr<DeviceSessionImpl>> sessions;
    {
        std::lock_guard lock(core_->sessionsLock);
        sessions = core_->sessions;
    }
    for (auto& [id, session] : sessions)
        session->close();
}

// Call only after the network threads are joined: sessions read core_->handlers without a lock.
void DeviceEndpointImpl::releaseHandlers() {
    core_->handlers = DeviceHandlers{};
    std::lock_guard lock(core_->sessionsLock);
    core_->sessions.clear();
}

size_t DeviceEndpointImpl::sessionCount() const {
    std::lock_guard lock(core_->sessionsLock);
    return core_->sessions.size();
}

size_t DeviceEndpointImpl::registeredRelayCount() const {
    return static_cast<size_t>(std::count_if(relays_.begin(), relays_.end(),
                                             [](const auto& relay) { return relay->registered(); }));
}

// ---- Host ----

std::shared_ptr<DeviceHost> DeviceHost::create(const DeviceHostOptions& options, std::string* error) {
    auto host = std::make_shared<DeviceHostImpl>(options);
    // When start() fails, dropping the host runs its destructor and thereby stop(), which cleans
    // up whatever was set up.
    if (!host->start(error))
        return nullptr;
    return host;
}

DeviceHostImpl::DeviceHostImpl(const DeviceHostOptions& options)
    : options_(options), io_(std::make_shared<asio::io_context>()), strand_(asio::make_strand(*io_)),
      probeSocket_(strand_) {
    // Without the work guard, io_->run() would return as soon as nothing was pending, and the
    // threads would end before the first device was added.
    work_.emplace(io_->get_executor());
}

DeviceHostImpl::~DeviceHostImpl() {
    stop();
}

// Binds the probe port before any thread exists, so a failed bind returns with no thread running.
bool DeviceHostImpl::start(std::string* error) {
    if (options_.answerLanProbes) {
        asio::error_code code;
        const auto address = asio::ip::make_address(options_.config.deviceListenAddress, code);
        // An address that cannot be parsed falls back to loopback for probes only; the same
        // address makes an endpoint's start() fail with a message.
        const Udp::endpoint endpoint(code ? asio::ip::address(asio::ip::address_v4::loopback()) : address,
                                     options_.config.lanPort);
        probeSocket_.open(endpoint.protocol(), code);
        if (!code)
            probeSocket_.bind(endpoint, code);
        if (code) {
            if (error)
                *error = "cannot bind the LAN probe port " + std::to_string(options_.config.lanPort) + ": " +
                         code.message();
            return false;
        }
        // Read back because a configured lanPort of 0 makes the system choose the port.
        probePort_ = probeSocket_.local_endpoint().port();
        asio::post(strand_, [this] { receiveProbe(); });
    }
    // An ioThreads of 0 still gives one thread. Each thread holds its own reference to the context
    // it runs.
    for (unsigned i = 0; i < std::max(1u, options_.ioThreads); ++i)
        threads_.emplace_back([io = io_] { io->run(); });
    return true;
}

std::shared_ptr<DeviceEndpoint> DeviceHostImpl::addDevice(const DeviceIdentity& identity, DeviceHandlers handlers,
                                                          const DeviceOptions& options, std::string* error) {
    if (stopped_) {
        if (error)
            *error = "the device host is stopped";
        return nullptr;
    }
    {
        std::lock_guard lock(endpointsLock_);
        if (endpoints_.count(identity.uid())) {
            if (error)
                *error = "UID " + identity.uid() + " is already served here";
            return nullptr;
        }
    }
    // Changed on a copy, so a device's own receive rate leaves the host's other devices alone.
    P2PConfig config = options_.config;
    if (options.receiveRate)
        config.deviceReceiveRate = *options.receiveRate;
    auto endpoint = std::make_shared<DeviceEndpointImpl>(io_, identity, std::move(handlers), config);
    if (!endpoint->start(error))
        return nullptr;
    std::lock_guard lock(endpointsLock_);
    endpoints_[identity.uid()] = endpoint;
    return endpoint;
}

void DeviceHostImpl::removeDevice(const std::string& uid) {
    std::shared_ptr<DeviceEndpointImpl> endpoint;
    {
        std::lock_guard lock(endpointsLock_);
        const auto it = endpoints_.find(uid);
        if (it == endpoints_.end())
            return;
        endpoint = it->second;
        endpoints_.erase(it);
        // Network threads may still be inside this endpoint's handlers, so it is parked here and
        // its handlers are released after the join in stop(). Its UID is free again at once.
        removed_.push_back(endpoint);
    }
    endpoint->stop();
}

// One receive is outstanding at a time. probeBuffer_ and probeFrom_ are shared by all requests, so
// the next receive starts only after the current answer has been sent.
void DeviceHostImpl::receiveProbe() {
    if (stopped_)
        return;
    // The host outlives its handlers: stop() joins the threads before the host goes away.
    probeSocket_.async_receive_from(asio::buffer(probeBuffer_), probeFrom_,
                                    [this](const asio::error_code& error, size_t n) {
                                        if (error == asio::error::operation_aborted || stopped_)
                                            return;
                                        if (!error)
                                            answerProbe(n);
                                        receiveProbe();
                                    });
}

void DeviceHostImpl::answerProbe(size_t n) {
    const auto request = probe::parseRequest(std::span<const uint8_t>(probeBuffer_.data(), n));
    if (!request)
        return;
    // One answer, no longer than the request (its padding pays for the entries); the rest of a
    // large host's cameras the client asks for again with "skip".
    probe::Answer answer;
    answer.nonce = request->nonce;
    answer.first = request->skip;
    const size_t capacity = probe::answerCapacity(n);
    {
        std::lock_guard lock(endpointsLock_);
        size_t total = 0;
        // The loop runs on past a full answer because total must count each matching device. With
        // 10 devices, skip 4 and room for 3, the answer holds the fifth to seventh, first is 4 and
        // total is 10; the client goes on with skip 7.
        for (const auto& [uid, endpoint] : endpoints_) { // in UID order, the same for every request
            if (!request->uid.empty() && request->uid != uid)
                continue;
            if (total >= request->skip && answer.entries.size() < capacity)
                answer.entries.push_back({uid, endpoint->listenPort()});
            ++total;
        }
        // The total travels in 16 bits, so larger counts are capped at 65535 instead of wrapping.
        answer.total = static_cast<uint16_t>(std::min<size_t>(total, UINT16_MAX));
    }
    // An unknown UID or a skip past the end gets silence, not an empty answer.
    if (answer.entries.empty())
        return;
    asio::error_code error;
    // The send is synchronous, so the temporary encoded buffer lives long enough. An error is
    // dropped, as UDP promises no delivery anyway.
    probeSocket_.send_to(asio::buffer(probe::encodeAnswer(answer)), probeFrom_, 0, error);
}

// Also run by the destructor; later calls return at once. The maps are swapped out under the lock
// so that endpoints are stopped without holding it.
void DeviceHostImpl::stop() {
    if (stopped_.exchange(true))
        return;
    std::map<std::string, std::shared_ptr<DeviceEndpointImpl>> endpoints;
    std::vector<std::shared_ptr<DeviceEndpointImpl>> removed;
    {
        std::lock_guard lock(endpointsLock_);
        endpoints.swap(endpoints_);
        removed.swap(removed_);
    }
    for (auto& [uid, endpoint] : endpoints)
        endpoint->stop();
    asio::post(strand_, [this] {
        asio::error_code ignored;
        probeSocket_.close(ignored);
    });
    // The handlers posted above capture a bare this, so the threads must be finished before the
    // host may go away. Releasing the handlers below relies on the same join.
    drainAndJoin(*io_, work_, threads_);
    for (auto& [uid, endpoint] : endpoints)
        endpoint->releaseHandlers();
    for (auto& endpoint : removed)
        endpoint->releaseHandlers();
}

} // namespace p2p
