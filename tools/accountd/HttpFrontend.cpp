/*
 * Sets up TLS and the listening socket, accepts connections and runs the threads that serve them.
 * The order is create(), bind(), then serve(), which blocks until stop() ends the event loop. One
 * accept is pending at a time and its callback starts the next; each accepted socket passes to an
 * HttpConnection that keeps itself alive. All of them share the Server, which outlives the loops
 * because serve() joins its threads before returning.
 */
#include "HttpFrontend.h"

#include "HttpConnection.h"
#include "Log.h"

#include <boost/asio/strand.hpp>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace accountd {

namespace net = boost::asio;
using Tcp = net::ip::tcp;

namespace {

// The event loop wants few threads: it only moves bytes and runs TLS.
int eventLoopThreads() {
    // hardware_concurrency() may return 0 when the number is unknown, which becomes 1; 16 cores
    // give 4.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

// The new socket is bound to a strand of its own, so one connection's callbacks never overlap
// although several threads run the loop.
void accept(HttpFrontend::Server& server) {
    server.acceptor.async_accept(net::make_strand(server.io), [&server](const boost::system::error_code& error,
                                                                         Tcp::socket socket) {
        if (error == net::error::operation_aborted)
            return;
        if (error) {
            // Out of file descriptors, most likely: pause rather than spin on the failing accept.
            logWarning("cannot accept a connection: %s", error.message().c_str());
            // The timer lives in Server because it must outlast this callback. A cancelled wait
            // does not start accepting again.
            server.acceptPause.expires_after(std::chrono::milliseconds(100));
            server.acceptPause.async_wait([&server](const boost::system::error_code& waited) {
                if (!waited)
                    accept(server);
            });
            return;
        }
        // The count does not yet include this socket. With a limit of 1000, a socket that finds
        // 999 open is served, one that finds 1000 is refused with 503, and one that finds 2000 is
        // closed.
        const int open = server.connections.load();
        if (open >= 2 * server.settings.maxConnections) {
            // Far past the limit even a refusal's handshake is too much work: closed unanswered.
            boost::system::error_code ignored;
            socket.close(ignored);
        } else {
            std::make_shared<HttpConnection>(server, std::move(socket), open >= server.settings.maxConnections)->start();
        }
        accept(server);
    });
}

// An exception thrown by a callback comes out of run(), which may simply be called again; a normal
// return means that the loop was stopped or has no work left.
void runEventLoop(net::io_context& io) {
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& exception) {
            logError("a connection failed with an exception: %s", exception.what());
        }
    }
}

} // namespace

HttpFrontend::HttpFrontend(std::unique_ptr<Server> server) : server_(std::move(server)) {}

HttpFrontend::~HttpFrontend() = default;

std::unique_ptr<HttpFrontend> HttpFrontend::create(const TlsFiles& files, FrontendSettings settings, std::string& error) {
    auto server = std::make_unique<Server>(settings);
    SSL_CTX* context = server->tls.native_handle();
    // These settings must precede the first connection, since each TLS session copies them from
    // the context when it is created.
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    // The last check catches a key that loads well but belongs to another certificate.
    const bool loaded = SSL_CTX_use_certificate_chain_file(context, files.certificate.c_str()) == 1 &&
                        SSL_CTX_use_PrivateKey_file(context, files.privateKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
                        SSL_CTX_check_private_key(context) == 1;
    if (!loaded) {
        error = "cannot load the certificate " + files.certificate + " with the key " + files.privateKey;
        return nullptr;
    }
    return std::unique_ptr<HttpFrontend>(new HttpFrontend(std::move(server)));
}

int HttpFrontend::bind(const std::string& host, uint16_t port) {
    boost::system::error_code error;
    Tcp::resolver resolver(server_->io);
    const auto found = resolver.resolve(host, std::to_string(port), Tcp::resolver::passive | Tcp::resolver::numeric_service,
                                        error);
    if (error || found.empty()) {
        logError("cannot find the address %s: %s", host.c_str(), error.message().c_str());
        return -1;
    }
    // Only the first address found is used, even if the name has several.
    const Tcp::endpoint endpoint = found.begin()->endpoint();
    Tcp::acceptor& acceptor = server_->acceptor;
    // Each step runs only if the ones before it succeeded, so the error logged is that of the
    // first failure.
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        logError("cannot listen on %s port %u: %s", host.c_str(), port, error.message().c_str());
        // Closing leaves the acceptor not open, which serve() checks; the error is overwritten
        // only after it was logged.
        acceptor.close(error);
        return -1;
    }
    return acceptor.local_endpoint().port();
}

bool HttpFrontend::serve(AccountService& service) {
    if (!server_->acceptor.is_open())
        return false;
    server_->service = &service;
    accept(*server_);
    std::vector<std::thread> loops;
    // Starts at 1 because the calling thread runs a loop too: a count of 4 makes three new
    // threads.
    for (int i = 1; i < eventLoopThreads(); ++i)
        loops.emplace_back([this] { runEventLoop(server_->io); });
    runEventLoop(server_->io);
    for (std::thread& loop : loops)
        loop.join();
    // Requests being handled end; those not begun are dropped with their connections.
    server_->handlers.stop();
    // Once this returns no handler uses the service any more, so the caller may destroy it after
    // serve().
    server_->handlers.join();
    return true;
}

// The stopped state stays set, so a serve() that begins later returns from its loops at once.
void HttpFrontend::stop() { server_->io.stop(); }

} // namespace accountd
