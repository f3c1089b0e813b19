#pragma once

// One HTTPS connection of the account server: the TLS handshake, then request after request until
// the client closes it, a time limit passes or a request cannot be read. Every step runs on the
// connection's strand; the request handler runs on the server's handler pool, so that a password
// hash never holds up the other connections' reads and writes. The connection lives as long as
// one of its operations is pending.

#include "HttpFrontend.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace accountd {

class AccountService;
struct ServiceReply;
class HttpConnection;

struct HttpFrontend::Server {
    explicit Server(FrontendSettings settings)
        : settings(settings), handlers(static_cast<std::size_t>(std::max(1, settings.handlerThreads))) {}

    // Keeps a connection that a test switch leaves unanswered open until the server stops.
    void hold(std::shared_ptr<HttpConnection> connection);

    // Destroyed last to first: the handler pool is joined and the held connections are gone
    // before the event loop that their sockets belong to.
    const FrontendSettings settings;
    std::atomic<int> connections{0};    // open, counted by HttpConnection itself
    std::atomic<int> queuedRequests{0}; // posted to the handlers and not yet begun
    std::atomic<int64_t> lastRefusalLog{0};
    boost::asio::io_context io;
    boost::asio::ssl::context tls{boost::asio::ssl::context::tls_server};
    boost::asio::ip::tcp::acceptor acceptor{io};
    boost::asio::steady_timer acceptPause{io};
    boost::asio::thread_pool handlers;
    AccountService* service = nullptr; // set before the first connection is accepted
    std::mutex heldLock;
    std::vector<std::shared_ptr<HttpConnection>> held; // guarded by heldLock
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // `refusing`: the server is full; the connection answers its first request with 503.
    HttpConnection(HttpFrontend::Server& server, boost::asio::ip::tcp::socket socket, bool refusing);
    ~HttpConnection();
    void start();

private:
    void readRequest();
    void onRead(const boost::beast::error_code& error);
    void handle();
    void answer(ServiceReply reply);
    void answerBusy(const char* why); // 503 with Retry-After
    void refuse(unsigned status);
    void write();
    void shutDown();

    HttpFrontend::Server& server_;
    boost::beast::ssl_stream<boost::beast::tcp_stream> stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::string clientAddress_;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    const bool refusing_;
};

} // namespace accountd
