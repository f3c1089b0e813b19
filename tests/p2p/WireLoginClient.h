#pragma once

// A client that speaks the session protocol byte by byte: TCP from a chosen loopback source
// address, TLS 1.3, then hand-built open messages. It sends what the real client never would
// (a login without proof) and lets a test pose as several hosts (127.0.0.x).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/hmac.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace p2ptest {

class WireLoginClient {
public:
    // Writing to a session the device has closed must fail, not kill the test with SIGPIPE.
    WireLoginClient() { std::signal(SIGPIPE, SIG_IGN); }
    WireLoginClient(const WireLoginClient&) = delete;
    WireLoginClient& operator=(const WireLoginClient&) = delete;
    ~WireLoginClient() {
        close();
        SSL_CTX_free(ctx_);
    }

    // Connects from `source` (port chosen by the system) to 127.0.0.1:port and completes TLS.
    // The device key is not checked: these tests talk to a device they started themselves.
    bool connect(uint16_t port, const char* source = "127.0.0.1") { return tcpConnect(port, source) && handshake(); }

    // The same through a relay: its welcome, "Connect" for the UID, "Spliced", then TLS.
    bool connectThroughRelay(uint16_t relayPort, const std::string& uid, const char* source = "127.0.0.1") {
        if (!tcpConnect(relayPort, source))
            return false;
        uint8_t welcome[4 + 33];
        if (!readPlain(welcome, sizeof welcome) || welcome[0] != 1)
            return false;
        std::vector<uint8_t> request{5, 0, 20, 0};
        request.insert(request.end(), uid.begin(), uid.end());
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        uint8_t spliced[4];
        return readPlain(spliced, sizeof spliced) && spliced[0] == 10 && handshake();
    }

    // Sends an open message for channel 0; with a proof of `password` unless it is nullopt.
    bool sendLogin(const std::optional<std::string>& password, const std::string& account = "admin") {
        std::vector<uint8_t> body{static_cast<uint8_t>(account.size())};
        body.insert(body.end(), account.begin(), account.end());
        if (password) {
            // HMAC-SHA256 keyed with the password over a context, the TLS binding, channel and account.
            std::string message = "sightbox channel login v1";
            message.append(reinterpret_cast<const char*>(binding_.data()), binding_.size());
            message.push_back(0);
            message.push_back(static_cast<char>(account.size()));
            message += account;
            uint8_t proof[32];
            unsigned int size = 0;
            HMAC(EVP_sha256(), password->data(), static_cast<int>(password->size()),
                 reinterpret_cast<const unsigned char*>(message.data()), message.size(), proof, &size);
            body.insert(body.end(), proof, proof + sizeof proof);
        }
        return sendMessage(1, body);
    }

    // The result of the next open result message; nullopt when the device closed the session
    // (or said something else).
    std::optional<int32_t> readResult() {
        for (;;) {
            std::array<uint8_t, 8> header{};
            if (!readExactly(header.data(), header.size()))
                return std::nullopt;
            const uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | uint32_t(header[3]) << 24;
            std::vector<uint8_t> body(length);
            if (length > 1u << 20 || !readExactly(body.data(), body.size()))
                return std::nullopt;
            if (header[4] == 32) // keep-alive
                continue;
            if (header[4] != 2 || length != 4)
                return std::nullopt;
            return static_cast<int32_t>(body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24);
        }
    }

    // Sends a login and returns its result (nullopt: the session was closed instead).
    std::optional<int32_t> login(const std::optional<std::string>& password) {
        if (!sendLogin(password))
            return std::nullopt;
        return readResult();
    }

    void close() {
        if (ssl_) {
            SSL_free(ssl_);
            ssl_ = nullptr;
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    bool readPlain(uint8_t* out, size_t size) {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::recv(fd_, out + done, size - done, 0);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool tcpConnect(uint16_t port, const char* source) {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return false;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval timeout{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        return ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
               ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }

    bool handshake() {
        if (!ctx_) {
            ctx_ = SSL_CTX_new(TLS_client_method());
            SSL_CTX_set_min_proto_version(ctx_, TLS1_3_VERSION);
            SSL_CTX_set_verify(ctx_, SSL_VERIFY_NONE, nullptr);
        }
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        if (SSL_connect(ssl_) != 1)
            return false;
        static constexpr char label[] = "EXPORTER-sightbox-channel-login";
        return SSL_export_keying_material(ssl_, binding_.data(), binding_.size(), label, sizeof label - 1,
                                          nullptr, 0, 0) == 1;
    }

    bool sendMessage(uint8_t type, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8),
                                   static_cast<uint8_t>(body.size() >> 16),
                                   static_cast<uint8_t>(body.size() >> 24), type, 0, 0, 0};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return ssl_ && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    bool readExactly(uint8_t* out, size_t size) {
        size_t done = 0;
        while (done < size) {
            const int n = ssl_ ? SSL_read(ssl_, out + done, static_cast<int>(size - done)) : -1;
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    std::array<uint8_t, 32> binding_{};
};

} // namespace p2ptest
