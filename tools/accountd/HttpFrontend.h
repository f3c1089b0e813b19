#pragma once

// HTTPS in front of the request handlers (cpp-httplib over OpenSSL): every GET and POST request,
// whatever its path, goes to AccountService::handle; other methods get 404 from the library.

#include "TlsFiles.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class SSLServer;
}

namespace accountd {

class AccountService;

class HttpFrontend {
public:
    // nullptr with the reason in error when the certificate or key cannot be loaded.
    static std::unique_ptr<HttpFrontend> create(const TlsFiles& files, int threads, std::string& error);
    ~HttpFrontend();

    // The bound port (the chosen one for port 0), or -1.
    int bind(const std::string& host, uint16_t port);
    // Answers requests until stop(); false when listening failed.
    bool serve(AccountService& service);
    // Also releases the requests a test switch keeps unanswered, so that the workers can end.
    void stop();

private:
    HttpFrontend() = default;
    void holdUntilStopped();

    std::unique_ptr<httplib::SSLServer> server_;
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false; // guarded by stopMutex_
};

} // namespace accountd
