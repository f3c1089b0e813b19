#pragma once

// HTTPS in front of the request handlers (cpp-httplib over OpenSSL): every GET and POST request,
// whatever its path, goes to AccountService::handle; other methods get 404 from the library.

#include "TlsFiles.h"

#include <cstdint>
#include <memory>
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
    void stop();

private:
    HttpFrontend() = default;
    std::unique_ptr<httplib::SSLServer> server_;
};

} // namespace accountd
