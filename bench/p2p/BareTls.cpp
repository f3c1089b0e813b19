#include "BareTls.h"

#include "BenchReport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace p2pbench {
namespace {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using CtxPtr = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX, SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Deleter<SSL, SSL_free>>;

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            close(fd);
    }
};

CtxPtr makeContext(const SSL_METHOD* method) {
    CtxPtr ctx(SSL_CTX_new(method));
    if (ctx) {
        SSL_CTX_set_min_proto_version(ctx.get(), TLS1_3_VERSION);
        SSL_CTX_set_ciphersuites(ctx.get(), "TLS_AES_128_GCM_SHA256");
    }
    return ctx;
}

bool writeAll(SSL* ssl, const uint8_t* data, size_t size) {
    while (size > 0) {
        const int n = SSL_write(ssl, data, static_cast<int>(size));
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(SSL* ssl, uint8_t* data, size_t size) {
    while (size > 0) {
        const int n = SSL_read(ssl, data, static_cast<int>(size));
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

double bareTlsSeconds(size_t size, int count) {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    CertPtr cert(X509_new());
    if (!key || !cert)
        return -1;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
    CtxPtr serverContext = makeContext(TLS_server_method());
    CtxPtr clientContext = makeContext(TLS_client_method());
    if (X509_sign(cert.get(), key.get(), nullptr) <= 0 || !serverContext || !clientContext ||
        SSL_CTX_use_certificate(serverContext.get(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(serverContext.get(), key.get()) != 1)
        return -1;

    Fd listener{socket(AF_INET, SOCK_STREAM, 0)};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    Fd writer{socket(AF_INET, SOCK_STREAM, 0)};
    if (bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        listen(listener.fd, 1) != 0 ||
        connect(writer.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    Fd reader{accept(listener.fd, nullptr, nullptr)};
    const int one = 1;
    setsockopt(writer.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    SslPtr sender(SSL_new(serverContext.get()));
    SslPtr receiver(SSL_new(clientContext.get()));
    if (!sender || !receiver || SSL_set_fd(sender.get(), writer.fd) != 1 ||
        SSL_set_fd(receiver.get(), reader.fd) != 1)
        return -1;
    bool accepted = false;
    std::thread handshake([&] { accepted = SSL_accept(sender.get()) == 1; });
    const bool connected = SSL_connect(receiver.get()) == 1;
    handshake.join();
    if (!accepted || !connected)
        return -1;

    std::vector<uint8_t> message(size + 8, 7);
    std::vector<uint8_t> buffer(size);
    const auto start = bench::Clock::now();
    std::thread writerThread([&] {
        for (int i = 0; i < count; ++i) {
            const uint32_t messageLength = static_cast<uint32_t>(size);
            std::memcpy(message.data(), &messageLength, 4);
            if (!writeAll(sender.get(), message.data(), message.size()))
                return;
        }
    });
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        uint8_t header[8];
        ok = readAll(receiver.get(), header, sizeof header) && readAll(receiver.get(), buffer.data(), size);
    }
    writerThread.join();
    const double seconds = bench::secondsSince(start);
    SSL_shutdown(sender.get());
    return ok ? seconds : -1;
}

} // namespace p2pbench
