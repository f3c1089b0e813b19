/*
 * Carries an accepted socket through handshake, reading, handling and answering. After each write
 * the cycle starts again at readRequest() or ends in shutDown(). A request goes from the strand to
 * the handler pool and its reply is posted back, so stream and response are touched on the strand
 * alone. Each pending callback holds a shared pointer to the connection; a path that starts
 * nothing new lets the last one go, which closes the socket. Atomic counters in the shared Server
 * bound the requests waiting.
 */
#include "HttpConnection.h"

#include "AccountService.h"
#include "ForwardedFor.h"
#include "InputRules.h"
#include "Log.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <chrono>
#include <string_view>

namespace accountd {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

using namespace std::chrono_literals;

constexpr auto kHandshakeTime = 10s;
constexpr auto kRequestTime = 10s; // from the end of one answer to the end of the next request
constexpr auto kWriteTime = 10s;
constexpr auto kShutdownTime = 2s;
// Covers the request line and all header fields together; a longer head ends in onRead() as
// header_limit and is answered 431.
constexpr std::uint32_t kHeaderLimit = 8192;

const std::string kEmptyXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n";

// The path of a target: the query holds passwords and never reaches the log.
std::string pathOf(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

// Turns an exception into a 500. If it escaped, the reply would never be posted back to the strand
// and the client would get no answer.
ServiceReply handleSafely(AccountService& service, const ServiceRequest& request) {
    try {
        return service.handle(request);
    } catch (const std::exception&) {
        logError("request to %s failed with an exception", pathOf(request.target).c_str());
    }
    ServiceReply failed;
    failed.status = 500;
    failed.body = kEmptyXml;
    return failed;
}

// At most one warning a minute, however many requests are refused.
void warnRefused(HttpFrontend::Server& server, const char* why) {
    const int64_t minute = std::chrono::duration_cast<std::chrono::minutes>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    int64_t last = server.lastRefusalLog.load();
    // Several threads may load the same old minute, but the exchange succeeds for one. With 70
    // stored, the first refusal in minute 71 stores 71 and logs; a rival still expecting 70 fails
    // and stays quiet.
    if (last != minute && server.lastRefusalLog.compare_exchange_strong(last, minute))
        logWarning("refusing requests with 503: %s", why);
}

} // namespace

// A silent connection has no operation pending, so this reference alone keeps its socket open.
// Connections on different strands may call at once, hence the lock.
void HttpFrontend::Server::hold(std::shared_ptr<HttpConnection> connection) {
    std::lock_guard lock(heldLock);
    held.push_back(std::move(connection));
}

// Counts itself here and in the destructor, so connections still in their handshake or held silent
// count as open. The first operation waits for start(), since shared_from_this() does not work
// inside a constructor.
HttpConnection::HttpConnection(HttpFrontend::Server& server, net::ip::tcp::socket socket, bool refusing)
    : server_(server), stream_(std::move(socket), server.tls), refusing_(refusing) {
    ++server_.connections;
    beast::error_code ignored;
    auto& tcp = beast::get_lowest_layer(stream_).socket();
    tcp.set_option(net::ip::tcp::no_delay(true), ignored);
    // This fails if the peer has already gone; the handshake then reports the error.
    const auto peer = tcp.remote_endpoint(ignored);
    clientAddress_ = ignored ? std::string("unknown") : peer.address().to_string();
}

HttpConnection::~HttpConnection() { --server_.connections; }

void HttpConnection::start() {
    beast::get_lowest_layer(stream_).expires_after(kHandshakeTime);
    stream_.async_handshake(net::ssl::stream_base::server, [self = shared_from_this()](const beast::error_code& error) {
        if (error) {
            logInfo("TLS handshake with %s failed: %s", self->clientAddress_.c_str(), error.message().c_str());
            return;
        }
        self->readRequest();
    });
}

void HttpConnection::readRequest() {
    // A Beast parser reads one message only, so each request needs a new one. The buffer is kept,
    // because it may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kMaxTargetBytes);
    beast::get_lowest_layer(stream_).expires_after(kRequestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](const beast::error_code& error, std::size_t) { self->onRead(error); });
}

// Timeouts and socket errors belong to other error categories and just drop the connection. The
// two exceptions named below are HTTP errors too, but mean that the client left.
void HttpConnection::onRead(const beast::error_code& error) {
    if (!error) {
        handle();
        return;
    }
    // A client that closes its connection or goes quiet between requests is no fault.
    const bool unreadable = error.category() == http::make_error_code(http::error::bad_target).category() &&
                            error != http::error::end_of_stream && error != http::error::partial_message;
    // Without a single parsed byte there is no request to answer.
    if (!unreadable || !parser_->got_some())
        return;
    logInfo("refused a request from %s that cannot be read: %s", clientAddress_.c_str(), error.message().c_str());
    if (error == http::error::header_limit)
        refuse(431);
    else if (error == http::error::body_limit)
        refuse(413);
    else
        refuse(400);
}

// Answers on the spot whatever needs no handler, in order of cost: wrong method, full server,
// refuseAtOnce(), full queue. The rest goes to the pool.
void HttpConnection::handle() {
    http::request<http::string_body>& request = parser_->get();
    version_ = request.version();
    keepAlive_ = request.keep_alive();
    if (request.method() != http::verb::get && request.method() != http::verb::post) {
        ServiceReply refused;
        refused.status = 405;
        refused.headers.emplace_back("Allow", "GET, POST");
        answer(std::move(refused));
        return;
    }
    if (refusing_) {
        // Closing after the 503 frees the connection's place instead of keeping it for further
        // requests.
        keepAlive_ = false;
        answerBusy("too many open connections");
        return;
    }
    if (server_.settings.logRequestLines)
        logInfo("request line: %s %s", std::string(request.method_string()).c_str(), std::string(request.target()).c_str());
    // The handler gets its own copies, as it runs on another thread.
    ServiceRequest asked;
    asked.method = std::string(request.method_string());
    asked.target = std::string(request.target());
    // Cookie fields "a=1" and "b=2" become "a=1; b=2", the form a single field would have.
    const auto cookies = request.equal_range(http::field::cookie);
    for (auto field = cookies.first; field != cookies.second; ++field) {
        if (!asked.cookieHeader.empty())
            asked.cookieHeader += "; ";
        asked.cookieHeader += std::string(field->value());
    }
    // Fields are joined in the order received, so the last entry of the last field stays last,
    // where clientAddressOf() looks for it.
    std::string forwardedFor;
    const auto forwarded = request.equal_range("X-Forwarded-For");
    for (auto field = forwarded.first; field != forwarded.second; ++field)
        forwardedFor += (forwardedFor.empty() ? "" : ",") + std::string(field->value());
    asked.clientAddress = clientAddressOf(clientAddress_, forwardedFor, server_.settings.trustedProxies);
    asked.contentType = std::string(request[http::field::content_type]);
    asked.body = std::move(request.body());
    if (std::optional<ServiceReply> refused = server_.service->refuseAtOnce(asked)) {
        answer(std::move(*refused));
        return;
    }
    // Taken and checked in one step: connections on different event loops reach this at once,
    // and a check before the increment let each of them past a full queue.
    if (server_.queuedRequests.fetch_add(1) >= server_.settings.maxQueuedRequests) {
        --server_.queuedRequests;
        answerBusy("too many requests waiting for a handler");
        return;
    }
    net::post(server_.handlers, [self = shared_from_this(), asked = std::move(asked)] {
        // The place is freed as the handler begins, so the limit counts waiting requests and not
        // running ones.
        --self->server_.queuedRequests;
        ServiceReply reply = handleSafely(*self->server_.service, asked);
        if (reply.silent)
            logInfo("%s left unanswered by a test switch, from %s", pathOf(asked.target).c_str(), asked.clientAddress.c_str());
        // The stream's executor is the strand; writing from the pool thread would race with the
        // stream's other operations.
        net::post(self->stream_.get_executor(),
                  [self, reply = std::move(reply)]() mutable { self->answer(std::move(reply)); });
    });
}

void HttpConnection::answer(ServiceReply reply) {
    if (reply.silent) {
        // The write that normally follows would set a new deadline; here none may run out.
        beast::get_lowest_layer(stream_).expires_never();
        server_.hold(shared_from_this());
        return;
    }
    // Clears the previous answer's fields, which would otherwise go out again on a kept-alive
    // connection.
    response_ = {};
    response_.version(version_);
    response_.result(static_cast<unsigned>(reply.status));
    if (!reply.body.empty())
        response_.set(http::field::content_type, reply.contentType);
    // Inserting keeps repeated names, such as two Set-Cookie fields, where set() would leave only
    // the last.
    for (const auto& [name, value] : reply.headers)
        response_.insert(name, value);
    // Needs the version set above: the Connection field that expresses keep-alive differs between
    // HTTP/1.0 and 1.1.
    response_.keep_alive(keepAlive_);
    response_.body() = std::move(reply.body);
    // Derives Content-Length from the body, so the body must be in place first.
    response_.prepare_payload();
    write();
}

// Leaves keepAlive_ alone: after a full queue the client may try again on the same connection.
void HttpConnection::answerBusy(const char* why) {
    warnRefused(server_, why);
    ServiceReply busy;
    busy.status = 503;
    busy.body = kEmptyXml;
    busy.headers.emplace_back("Retry-After", "5");
    answer(std::move(busy));
}

// After a parse error nobody can tell where the next request begins, so the connection must close.
// The version is the previous request's, or 11 if there was none.
void HttpConnection::refuse(unsigned status) {
    keepAlive_ = false;
    ServiceReply refused;
    refused.status = static_cast<int>(status);
    answer(std::move(refused));
}

void HttpConnection::write() {
    beast::get_lowest_layer(stream_).expires_after(kWriteTime);
    http::async_write(stream_, response_, [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (error) {
            logInfo("cannot answer %s: %s", self->clientAddress_.c_str(), error.message().c_str());
            return;
        }
        if (self->keepAlive_)
            self->readRequest();
        else
            self->shutDown();
    });
}

void HttpConnection::shutDown() {
    beast::get_lowest_layer(stream_).expires_after(kShutdownTime);
    // Waits for the peer's own TLS close, at most kShutdownTime. Its result does not matter,
    // because the socket is shut down either way.
    stream_.async_shutdown([self = shared_from_this()](const beast::error_code&) {
        beast::error_code ignored;
        beast::get_lowest_layer(self->stream_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    });
}

} // namespace accountd
