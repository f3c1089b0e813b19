#include "AsyncListClients.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <openssl/x509v3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace accountbench {

namespace {

using Clock = std::chrono::steady_clock;
using Tcp = asio::ip::tcp;

std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What all connections of one run share.
struct Run {
    const ListLoad& load;
    std::atomic<int> ready{0}; // connections that have their first list
    std::atomic<bool> measuring{false};
    std::atomic<bool> stopping{false};
    std::atomic<long> reconnects{0};
    std::mutex lock; // the result
    ListLoadResult result;

    void fail(const std::string& what) {
        std::lock_guard guard(lock);
        ++result.errors;
        if (result.firstError.empty())
            result.firstError = what;
    }
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::io_context& io, asio::ssl::context& tls, Run& run, const std::string& cookie)
        : io_(io), tls_(tls), stream_(std::make_unique<Stream>(io, tls)), run_(run) {
        request_ = "GET /UserAccount/deviceList.php HTTP/1.1\r\nHost: " + run.load.host + ":" +
                   std::to_string(run.load.port) + "\r\nCookie: " + cookie + "\r\nConnection: keep-alive\r\n\r\n";
    }

    void Start(const Tcp::endpoint& server) {
        server_ = server;
        SSL* ssl = stream_->native_handle();
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), run_.load.host.c_str());
        stream_->set_verify_mode(asio::ssl::verify_peer);
        auto self = shared_from_this();
        stream_->lowest_layer().async_connect(server, [self](const asio::error_code& error) {
            if (error)
                return self->Fail("connect: " + error.message());
            self->stream_->lowest_layer().set_option(Tcp::no_delay(true));
            self->stream_->async_handshake(asio::ssl::stream_base::client, [self](const asio::error_code& error) {
                if (error)
                    return self->Fail("handshake: " + error.message());
                self->Send();
            });
        });
    }

    void Close() {
        asio::error_code ignored;
        stream_->lowest_layer().close(ignored);
    }

private:
    void Fail(const std::string& what) {
        if (!run_.stopping)
            run_.fail(what);
        Close();
    }

    void Send() {
        if (run_.stopping)
            return Close();
        measured_ = run_.measuring;
        started_ = Clock::now();
        auto self = shared_from_this();
        asio::async_write(*stream_, asio::buffer(request_), [self](const asio::error_code& error, std::size_t) {
            if (error)
                return self->Fail("write: " + error.message());
            self->ReadHead();
        });
    }

    void ReadHead() {
        auto self = shared_from_this();
        asio::async_read_until(*stream_, buffer_, "\r\n\r\n", [self](const asio::error_code& error, std::size_t head) {
            if (error)
                return self->Fail("read: " + error.message());
            const std::string_view all(static_cast<const char*>(self->buffer_.data().data()), self->buffer_.size());
            const std::string_view header = all.substr(0, head);
            const int status = header.size() > 12 ? std::atoi(std::string(header.substr(9, 3)).c_str()) : 0;
            // The server ends a kept-alive connection after many requests, as it says in the last
            // answer; a client then connects again, as the program's client does.
            self->reconnect_ = header.find("Connection: close") != std::string_view::npos ||
                               header.find("connection: close") != std::string_view::npos;
            std::size_t length = 0;
            for (const std::string_view name : {"Content-Length: ", "content-length: "}) {
                if (const std::size_t at = header.find(name); at != std::string_view::npos)
                    length = std::strtoul(std::string(header.substr(at + name.size(), 12)).c_str(), nullptr, 10);
            }
            self->buffer_.consume(head);
            const std::size_t missing = length > self->buffer_.size() ? length - self->buffer_.size() : 0;
            asio::async_read(*self->stream_, self->buffer_, asio::transfer_exactly(missing),
                             [self, status, length](const asio::error_code& error, std::size_t) {
                                 if (error)
                                     return self->Fail("read: " + error.message());
                                 self->Finish(status, length);
                             });
        });
    }

    void Finish(int status, std::size_t length) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        const std::string_view body(static_cast<const char*>(buffer_.data().data()), length);
        const bool good = status == 200 && countOf(body, "</device>") == run_.load.camerasPerList;
        buffer_.consume(length);
        if (!good)
            run_.fail("list answered " + std::to_string(status) + " with " + std::to_string(length) + " bytes");
        if (!counted_) {
            counted_ = true;
            ++run_.ready;
        }
        if (measured_ && good)
            latencies_.push_back(ms);
        if (run_.stopping) {
            std::lock_guard guard(run_.lock);
            run_.result.latenciesMs.insert(run_.result.latenciesMs.end(), latencies_.begin(), latencies_.end());
            return Close();
        }
        if (reconnect_) {
            Close();
            buffer_.consume(buffer_.size());
            stream_ = std::make_unique<Stream>(io_, tls_);
            ++run_.reconnects;
            return Start(server_);
        }
        Send();
    }

    using Stream = asio::ssl::stream<Tcp::socket>;
    asio::io_context& io_;
    asio::ssl::context& tls_;
    std::unique_ptr<Stream> stream_;
    Tcp::endpoint server_;
    bool reconnect_ = false;
    Run& run_;
    std::string request_;
    asio::streambuf buffer_;
    Clock::time_point started_;
    bool measured_ = false;
    bool counted_ = false;
    std::vector<double> latencies_;
};

} // namespace

ListLoadResult RunListLoad(const ListLoad& load) {
    Run run{load};
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(load.caFile);
    const Tcp::endpoint server(asio::ip::make_address(load.host), static_cast<unsigned short>(load.port));

    const int threads = std::max(1, load.threads);
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int t = 0; t < threads; ++t)
        loops.push_back(std::make_unique<asio::io_context>(1));
    std::vector<std::shared_ptr<Connection>> connections;
    for (int c = 0; c < load.clients; ++c) {
        auto connection = std::make_shared<Connection>(*loops[static_cast<std::size_t>(c % threads)], tls, run,
                                                       load.cookies[static_cast<std::size_t>(c) % load.cookies.size()]);
        connection->Start(server);
        connections.push_back(connection);
    }
    std::vector<std::thread> workers;
    for (auto& loop : loops)
        workers.emplace_back([&loop] { loop->run(); });

    // Every connection set up and answered once before the clock runs.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (run.ready < load.clients && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard guard(run.lock);
        if (run.result.errors > 0)
            break;
    }
    run.measuring = true;
    std::this_thread::sleep_for(load.duration);
    run.stopping = true;
    for (auto& worker : workers)
        worker.join();
    run.result.reconnects = run.reconnects;
    return std::move(run.result);
}

} // namespace accountbench
