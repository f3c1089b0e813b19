/*
 * Keeps a device registered with a relay over one control connection and opens a separate data
 * connection for each session the relay announces. Control runs from connect through onConnected,
 * onWelcome and onRegistered into two loops, readControl for incoming messages and tick for
 * keep-alive; a failure on the way goes to retry, which waits and starts again at connect. Control
 * state belongs to strand_, while each data connection runs on a strand of its own, so work
 * crossing between them is posted. A generation number taken when an operation starts lets its
 * handler notice that the connection it served has been replaced.
 */
#include "device/RelayRegistration.h"

#include "common/Crypto.h"
#include "common/Log.h"

#include <openssl/err.h>
#include <openssl/rand.h>

namespace p2p {
namespace {

// Waits between attempts go 200, 400, 800, 1600 and then stay at 2000 ms, each before jitter.
constexpr std::chrono::milliseconds firstBackoff{200};
constexpr std::chrono::milliseconds maxBackoff{2000};

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Returns nothing unless OpenSSL yields a signature of exactly the size the relay message holds,
// so a short one is not sent padded with zeros. No digest is named in the init call; the key type
// decides it.
std::optional<relay::Signature> sign(const DeviceIdentity& identity, const std::vector<uint8_t>& message) {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    relay::Signature signature{};
    size_t size = signature.size();
    const bool signedOk =
        context &&
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, identity.key()->pkey.get()) == 1 &&
        EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) == 1 &&
        size == signature.size();
    // OpenSSL keeps errors in a per-thread queue. An entry left here could be taken for the
    // failure of a later, unrelated TLS call on the same thread.
    ERR_clear_error();
    if (!signedOk)
        return std::nullopt;
    return signature;
}

// Spreads the retries of many devices after a relay restart: 75 % to 125 % of the back-off.
std::chrono::milliseconds jittered(std::chrono::milliseconds backoff) {
    // For a 200 ms back-off, random 0 gives 150 ms and random 65535 gives 150 + 100 = 250 ms. The
    // multiplication has to come before the divisions, since random / 65535 alone would be 0 for
    // nearly all values.
    uint16_t random = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random);
    return backoff * 3 / 4 + backoff * random / 2 / 65535;
}

} // namespace

// A device's data connection for one relayed session, up to the "Spliced" answer.
struct RelayRegistration::DataConnection : std::enable_shared_from_this<DataConnection> {
    // The deadline is set here but nothing waits on it until openDataConnection arms the timer. It
    // covers the connect, the Accept message and the splice together.
    DataConnection(asio::io_context& io, unsigned timeoutMs)
        : strand(asio::make_strand(io)), socket(strand), timer(strand) {
        timer.expires_after(std::chrono::milliseconds(timeoutMs));
    }
    // Must stay declared before socket and timer: members are built in declaration order and both
    // take this strand as their executor.
    Strand strand;
    Tcp::socket socket;
    asio::steady_timer timer;
    relay::MessageBuffer buffer{};
    // Set once, by whichever comes first of splice, error, time-out or stop. Handlers that run
    // later see it and leave the socket alone, which may already belong to the session.
    bool done = false;

    // Reads the relay's welcome, then its "Spliced" (or a refusal), and hands the socket on.
    void awaitSplice(std::function<void(Tcp::socket)> serve) {
        relay::readMessage(socket, buffer,
                           [self = shared_from_this(),
                            serve = std::move(serve)](const asio::error_code& error, relay::Header header,
                                                      std::span<const uint8_t>) mutable {
                               if (self->done)
                                   return;
                               if (error)
                                   return self->fail(error.message().c_str());
                               // The welcome needs no answer on a data connection, so reading goes
                               // on. The lambda is mutable so that serve can be moved into the
                               // next round.
                               if (header.type == relay::Type::Welcome)
                                   return self->awaitSplice(std::move(serve));
                               if (header.type != relay::Type::Spliced)
                                   return self->fail("the relay refused the data connection");
                               // Mark done before giving the socket away: a time-out handler
                               // already queued is no longer stopped by cancel, but then returns
                               // from fail without closing anything.
                               self->done = true;
                               self->timer.cancel();
                               serve(std::move(self->socket));
                           });
    }

    // Must run on this connection's strand. Repeated calls do nothing. Closing the socket ends
    // pending operations with an error, and their handlers stop at the done check. The text is
    // used only during the call, so callers may pass a pointer into a temporary string.
    void fail(const char* why) {
        if (done)
            return;
        done = true;
        P2P_LOG(Info, "A relayed session did not start: %s.", why);
        timer.cancel();
        asio::error_code ignored;
        socket.close(ignored);
    }
};

RelayRegistration::RelayRegistration(asio::io_context& io, const DeviceIdentity& identity, HostPort relay,
                                     unsigned openTimeoutMs)
    : io_(io), identity_(identity), relay_(std::move(relay)), openTimeoutMs_(openTimeoutMs),
      strand_(asio::make_strand(io_)), socket_(strand_), resolver_(strand_), timer_(strand_),
      backoff_(firstBackoff) {}

// The object must already be owned by a shared_ptr, because the posted work holds a reference to
// it. serve_ is stored before the post, so the handlers that follow can read it.
void RelayRegistration::start(ServeSocket serve) {
    serve_ = std::move(serve);
    asio::post(strand_, [self = shared_from_this()] { self->connect(); });
}

void RelayRegistration::stop() {
    // Takes effect at once, before the posted cleanup runs, so a splice completing in between is
    // not served. stopped_ is the counterpart used on strand_.
    stopRequested_ = true;
    asio::post(strand_, [self = shared_from_this()] {
        self->stopped_ = true;
        self->registered_ = false;
        // Makes handlers that were already queued with a success result return early; cancel and
        // close do not reach those.
        ++self->generation_;
        self->timer_.cancel();
        self->resolver_.cancel();
        asio::error_code ignored;
        self->socket_.close(ignored);
        // Each data connection is failed on its own strand, since its socket and flag must not be
        // touched from this one. One that was already handed on has done set and stays open.
        for (const auto& weak : self->dataConnections_)
            if (auto data = weak.lock())
                asio::post(data->strand, [data] { data->fail("the device stops"); });
        self->dataConnections_.clear();
    });
}

void RelayRegistration::connect() {
    if (stopped_)
        return;
    // Each attempt gets a new number. If attempt 1 fails, retry moves on to 2 and the next connect
    // to 3, so a late handler holding 1 does nothing.
    const unsigned generation = ++generation_;
    // Shared by both ways of getting an address. The endpoints are tried in order until one
    // accepts.
    auto onEndpoints = [self = shared_from_this(), generation](std::vector<Tcp::endpoint> endpoints) {
        asio::async_connect(self->socket_, endpoints,
                            [self, generation](const asio::error_code& error, const Tcp::endpoint& endpoint) {
                                if (self->stopped_ || generation != self->generation_)
                                    return;
                                if (error)
                                    return self->retry(error.message().c_str());
                                // Remembered so that data connections go to the very address that
                                // took the registration; a host name may resolve to several.
                                self->relayEndpoint_ = endpoint;
                                self->onConnected();
                            });
    };
    asio::error_code error;
    // A literal IP address parses here and skips the resolver; an error just means relay_.host is
    // a name.
    const auto address = asio::ip::make_address(relay_.host, error);
    if (!error) {
        onEndpoints({Tcp::endpoint(address, relay_.port)});
        return;
    }
    resolver_.async_resolve(relay_.host, std::to_string(relay_.port),
                            [self = shared_from_this(), generation, onEndpoints](
                                const asio::error_code& resolveError, Tcp::resolver::results_type results) {
                                if (self->stopped_ || generation != self->generation_)
                                    return;
                                if (resolveError)
                                    return self->retry(resolveError.message().c_str());
                                std::vector<Tcp::endpoint> endpoints;
                                for (const auto& entry : results)
                                    endpoints.push_back(entry.endpoint());
                                onEndpoints(std::move(endpoints));
                            });
}

void RelayRegistration::onConnected() {
    asio::error_code ignored;
    socket_.set_option(Tcp::no_delay(true), ignored);
    lastReceived_ = lastSent_ = std::chrono::steady_clock::now();
    // The registration must complete within the open time-out, or the relay is not answering.
    timer_.expires_after(std::chrono::milliseconds(openTimeoutMs_));
    timer_.async_wait([self = shared_from_this(), generation = generation_](const asio::error_code& error) {
        // The registered_ check matters because registering does not change the generation: a
        // deadline handler queued just before the answer would otherwise drop a good connection.
        if (!error && generation == self->generation_ && !self->registered_)
            self->retry("no answer to the registration");
    });
    relay::readMessage(socket_, buffer_,
                       [self = shared_from_this(), generation = generation_](const asio::error_code& error,
                                                                             relay::Header header,
                                                                             std::span<const uint8_t> body) {
                           if (self->stopped_ || generation != self->generation_)
                               return;
                           if (error)
                               return self->retry(error.message().c_str());
                           if (header.type != relay::Type::Welcome)
                               return self->retry("the relay did not greet");
                           self->onWelcome(body);
                       });
}

void RelayRegistration::onWelcome(std::span<const uint8_t> body) {
    const auto welcome = relay::parseWelcome(body);
    if (!welcome || welcome->version != relay::protocolVersion)
        return retry("the relay speaks another protocol version");
    relay::Registration registration;
    registration.uid = identity_.uid();
    registration.publicKey = identity_.publicKey();
    // The signature covers the nonce from this welcome, so it has to be made anew for each
    // connection.
    const auto signature =
        sign(identity_, relay::registrationMessage(welcome->nonce, registration.uid, registration.publicKey));
    if (!signature)
        return retry("signing the registration failed");
    registration.signature = *signature;
    // Held until the write completes, so that sendPing does not start a second write that could
    // interleave with this one. The answer may be handled before the write's own handler runs.
    writing_ = true;
    relay::writeMessage(socket_, relay::encodeRegister(registration),
                        [self = shared_from_this(), generation = generation_](const asio::error_code& error) {
                            if (self->stopped_ || generation != self->generation_)
                                return;
                            self->writing_ = false;
                            if (error)
                                return self->retry(error.message().c_str());
                        });
    // Reading starts without waiting for the write. A refusal is retried with back-off like any
    // other failure.
    relay::readMessage(
        socket_, buffer_,
        [self = shared_from_this(), generation = generation_](
            const asio::error_code& error, relay::Header header, std::span<const uint8_t> answer) {
            if (self->stopped_ || generation != self->generation_)
                return;
            if (error)
                return self->retry(error.message().c_str());
            if (header.type == relay::Type::Refused) {
                const auto reason = relay::parseRefused(answer);
                P2P_LOG(Warn, "Relay %s:%u refused the registration of %s: %s.", self->relay_.host.c_str(),
                        self->relay_.port, self->identity_.uid().c_str(),
                        reason ? relay::describe(*reason) : "no reason");
                return self->retry("refused");
            }
            if (header.type != relay::Type::Registered)
                return self->retry("unexpected answer to the registration");
            self->onRegistered(answer);
        });
}

void RelayRegistration::onRegistered(std::span<const uint8_t> body) {
    const auto times = relay::parseRegistered(body);
    if (!times)
        return retry("unusable keep-alive times");
    keepAlive_ = *times;
    registered_ = true;
    // Reset only after a completed registration. A relay that accepts connections but refuses the
    // device therefore still sees growing delays.
    backoff_ = firstBackoff;
    lastReceived_ = std::chrono::steady_clock::now();
    P2P_LOG(Info, "Device %s registered with relay %s:%u.", identity_.uid().c_str(), relay_.host.c_str(),
            relay_.port);
    // Ends the registration deadline; the same timer now serves the keep-alive checks.
    timer_.cancel();
    tick();
    readControl();
}

// Reads one message and then calls itself again, so a single read is outstanding at a time. Any
// return through retry ends the loop, and the next registration starts a new one.
void RelayRegistration::readControl() {
    relay::readMessage(
        socket_, buffer_,
        [self = shared_from_this(), generation = generation_](
            const asio::error_code& error, relay::Header header, std::span<const uint8_t> body) {
            if (self->stopped_ || generation != self->generation_)
                return;
            if (error)
                return self->retry(error == asio::error::invalid_argument ? "bad message from the relay"
                                                                          : error.message().c_str());
            // Any message counts as a sign of life, not just a ping. A ping from the relay gets no
            // direct reply.
            self->lastReceived_ = std::chrono::steady_clock::now();
            if (header.type == relay::Type::Open) {
                // An Open whose body does not parse is skipped and the registration stays up. The
                // body is used before the next read, which fills the same buffer_.
                if (const auto open = relay::parseOpen(body))
                    self->openDataConnection(open->token, relay::addressText(open->client));
            } else if (header.type != relay::Type::Ping) {
                return self->retry("unexpected message from the relay");
            }
            self->readControl();
        });
}

void RelayRegistration::tick() {
    const auto now = std::chrono::steady_clock::now();
    // Retry takes over timer_ for the back-off, so this path must leave without arming it again.
    if (now - lastReceived_ > std::chrono::milliseconds(keepAlive_.timeoutMs))
        return retry("the relay stopped answering");
    if (now - lastSent_ >= std::chrono::milliseconds(keepAlive_.intervalMs))
        sendPing();
    // Checking four times per interval keeps the silence detection close to the time-out.
    timer_.expires_after(std::chrono::milliseconds(std::max(10u, keepAlive_.intervalMs / 4)));
    // With an interval of 8000 ms the check runs every 2000 ms; with 20 ms the floor of 10 ms
    // applies instead of 5, which also prevents a busy loop at 0.
    timer_.async_wait([self = shared_from_this(), generation = generation_](const asio::error_code& error) {
        if (!error && !self->stopped_ && generation == self->generation_)
            self->tick();
    });
}

void RelayRegistration::sendPing() {
    // lastSent_ stays unchanged when a write is in progress, so the next tick finds the ping still
    // due and tries again.
    if (writing_)
        return;
    writing_ = true;
    lastSent_ = std::chrono::steady_clock::now();
    relay::writeMessage(socket_, relay::encodeEmpty(relay::Type::Ping),
                        [self = shared_from_this(), generation = generation_](const asio::error_code& error) {
                            if (self->stopped_ || generation != self->generation_)
                                return;
                            self->writing_ = false;
                            if (error)
                                self->retry(error.message().c_str());
                        });
}

// Common way out for failures of the control connection. It closes the connection and schedules
// one new attempt, leaving data connections alone so that sessions being set up can go on.
void RelayRegistration::retry(const char* why) {
    if (stopped_)
        return;
    if (registered_)
        P2P_LOG(Info, "Registration of %s with relay %s:%u lost: %s.", identity_.uid().c_str(),
                relay_.host.c_str(), relay_.port, why);
    else
        P2P_LOG(Debug, "Registering %s with relay %s:%u failed: %s.", identity_.uid().c_str(),
                relay_.host.c_str(), relay_.port, why);
    registered_ = false;
    // The handler of an interrupted write returns at the generation check without clearing this.
    // Left set, it would block pings on the next connection.
    writing_ = false;
    const unsigned generation = ++generation_;
    asio::error_code ignored;
    socket_.close(ignored);
    resolver_.cancel();
    // Jitter applies to this wait only; the stored back-off doubles from its exact value.
    timer_.expires_after(jittered(backoff_));
    backoff_ = std::min(backoff_ * 2, maxBackoff);
    timer_.async_wait([self = shared_from_this(), generation](const asio::error_code& error) {
        if (!error && !self->stopped_ && generation == self->generation_)
            self->connect();
    });
}

void RelayRegistration::openDataConnection(const relay::Token& token, std::string client) {
    auto data = std::make_shared<DataConnection>(io_, openTimeoutMs_);
    // The list holds weak references, used only by stop. Pending handlers keep a connection alive,
    // and finished ones are dropped here so the list does not grow with each session.
    std::erase_if(dataConnections_, [](const auto& weak) { return weak.expired(); });
    dataConnections_.push_back(data);
    // Safe to arm from this strand because no work has been posted to the data strand yet; the
    // handler itself runs there.
    data->timer.async_wait([data](const asio::error_code& error) {
        if (!error)
            data->fail("the relay did not splice in time");
    });
    // relayEndpoint_ is copied now, on the registration's strand, since a reconnect could change
    // it while the data strand reads it.
    asio::post(data->strand, [self = shared_from_this(), data, token, endpoint = relayEndpoint_,
                              client = std::move(client)] {
        data->socket.async_connect(endpoint, [self, data, token, client](const asio::error_code& error) {
            if (data->done)
                return;
            if (error)
                return data->fail(error.message().c_str());
            // Accept is sent without waiting for the relay's welcome, which awaitSplice then reads
            // past. The token tells the relay which announced session this connection is for.
            relay::writeMessage(data->socket, relay::encodeToken(relay::Type::Accept, token),
                                [self, data, client](const asio::error_code& writeError) {
                                    if (data->done)
                                        return;
                                    if (writeError)
                                        return data->fail(writeError.message().c_str());
                                    data->awaitSplice([self, client](Tcp::socket socket) {
                                        // Runs on the data strand, hence stopRequested_ rather
                                        // than stopped_. If the session is not served, the socket
                                        // closes when this parameter goes out of scope.
                                        if (self->serve_ && !self->stopRequested_)
                                            self->serve_(std::move(socket), client);
                                    });
                                });
        });
    });
}

} // namespace p2p
