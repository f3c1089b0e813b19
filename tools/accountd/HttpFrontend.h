#pragma once

// HTTPS in front of the request handlers (Boost.Beast over Asio and OpenSSL). A few event-loop
// threads read and write every connection, so a kept-alive client holds no thread between its
// requests; the handlers run on a small pool of their own, because a login hashes its password
// for tens of milliseconds. GET and POST requests, whatever their path, go to
// AccountService::handle; other methods get 405.

#include "TlsFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace accountd {

class AccountService;

struct FrontendSettings {
    int handlerThreads = 4; // requests handled at once
    // Past this many open connections a new one gets its TLS handshake and a 503 to its first
    // request, so that a client sees why; past twice as many it is closed at once.
    int maxConnections = 1000;
    // Requests waiting for a handler thread; past it a request is answered 503 at once.
    int maxQueuedRequests = 256;
    // Peers whose X-Forwarded-For names the client (load balancers that end TLS).
    std::vector<std::string> trustedProxies;
    // For tests only: log each request line whole, query included, to show what clients send.
    bool logRequestLines = false;
};

class HttpFrontend {
public:
    // nullptr with the reason in error when the certificate or key cannot be loaded.
    static std::unique_ptr<HttpFrontend> create(const TlsFiles& files, FrontendSettings limits, std::string& error);
    ~HttpFrontend();
    HttpFrontend(const HttpFrontend&) = delete;
    HttpFrontend& operator=(const HttpFrontend&) = delete;

    // The bound port (the chosen one for port 0), or -1.
    int bind(const std::string& host, uint16_t port);
    // Answers requests until stop(); false when it was not listening.
    bool serve(AccountService& service);
    // From any thread, before or during serve(). Requests a test switch keeps unanswered are
    // closed unanswered.
    void stop();

    struct Server; // what the connections share

private:
    explicit HttpFrontend(std::unique_ptr<Server> server);
    std::unique_ptr<Server> server_;
};

} // namespace accountd
