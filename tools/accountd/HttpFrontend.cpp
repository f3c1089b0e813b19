#include "HttpFrontend.h"

#include "AccountService.h"
#include "InputRules.h"
#include "Log.h"

#include <httplib.h>
#include <openssl/ssl.h>

namespace accountd {

namespace {

// The library compresses a body set with set_content whenever the client accepts br or gzip, and
// Brotli at its default quality cost about three quarters of the server's time on camera lists
// of a few hundred bytes. A body handed over through a sized content provider goes out as it is.
void setUncompressed(httplib::Response& response, std::string body, const std::string& contentType) {
    if (body.empty()) {
        response.set_content(body, contentType);
        return;
    }
    const std::size_t size = body.size();
    auto shared = std::make_shared<const std::string>(std::move(body));
    response.set_content_provider(size, contentType,
                                  [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(shared->data() + offset, length);
                                  });
}

} // namespace

std::unique_ptr<HttpFrontend> HttpFrontend::create(const TlsFiles& files, int threads, std::string& error) {
    std::unique_ptr<HttpFrontend> frontend(new HttpFrontend());
    bool loaded = false;
    frontend->server_ = std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) {
        SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
        SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
        loaded = SSL_CTX_use_certificate_chain_file(&context, files.certificate.c_str()) == 1 &&
                 SSL_CTX_use_PrivateKey_file(&context, files.privateKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
                 SSL_CTX_check_private_key(&context) == 1;
        return loaded;
    });
    if (!loaded || !frontend->server_->is_valid()) {
        error = "cannot load the certificate " + files.certificate + " with the key " + files.privateKey;
        return nullptr;
    }
    const auto poolSize = static_cast<std::size_t>(threads);
    frontend->server_->new_task_queue = [poolSize] { return new httplib::ThreadPool(poolSize); };
    frontend->server_->set_tcp_nodelay(true);
    frontend->server_->set_keep_alive_max_count(1000);
    frontend->server_->set_payload_max_length(kMaxTargetBytes);
    frontend->server_->set_read_timeout(10);
    frontend->server_->set_write_timeout(10);
    return frontend;
}

HttpFrontend::~HttpFrontend() = default;

int HttpFrontend::bind(const std::string& host, uint16_t port) {
    if (port == 0)
        return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

bool HttpFrontend::serve(AccountService& service) {
    const auto handler = [this, &service](const httplib::Request& request, httplib::Response& response) {
        ServiceRequest asked;
        asked.method = request.method;
        asked.target = request.target;
        for (std::size_t i = 0; i < request.get_header_value_count("Cookie"); ++i)
            asked.cookieHeader += (i ? "; " : "") + request.get_header_value("Cookie", i);
        asked.clientAddress = request.remote_addr;
        asked.contentType = request.get_header_value("Content-Type");
        asked.body = request.body;
        ServiceReply reply = service.handle(asked);
        if (reply.silent) {
            logInfo("%s left unanswered by a test switch, from %s", request.path.c_str(), request.remote_addr.c_str());
            holdUntilStopped();
            response.status = 503;
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        setUncompressed(response, std::move(reply.body), reply.contentType);
    };
    // Routes rather than a pre-routing hook: only routes get the request body read first.
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        logError("request to %s failed with an exception", request.path.c_str());
        response.status = 500;
        setUncompressed(response, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", "text/xml; charset=utf-8");
    });
    return server_->listen_after_bind();
}

void HttpFrontend::holdUntilStopped() {
    std::unique_lock lock(stopMutex_);
    stopped_.wait(lock, [this] { return stopping_; });
}

void HttpFrontend::stop() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_->stop();
}

} // namespace accountd
