/*
 * Builds TLS 1.3 contexts for client and device, and computes a password proof tied to one TLS
 * session. Both contexts start from makeBaseContext; the device one adds a certificate made on the
 * spot from its identity key. Once a handshake is done, exportLoginBinding yields 32 bytes that
 * both ends of that session share, and loginProof mixes them in, so a proof from one session does
 * not fit another.
 */
#include "common/Crypto.h"
#include "common/Log.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>

namespace p2p {
namespace {

// AES-GCM first: with AES instructions it is the cheapest suite for video-sized frames.
constexpr const char* cipherSuites =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
// Both ends must use the same label, or they derive different bindings and their proofs never
// match.
constexpr const char* exporterLabel = "EXPORTER-sightbox-channel-login";

SslCtxPtr makeBaseContext(const SSL_METHOD* method) {
    SslCtxPtr ctx(SSL_CTX_new(method));
    if (!ctx)
        return nullptr;
    // Minimum and maximum are both 1.3, so an older peer fails the handshake; the suites set below
    // exist only in 1.3.
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_3_VERSION);
    SSL_CTX_set_max_proto_version(ctx.get(), TLS1_3_VERSION);
    SSL_CTX_set_ciphersuites(ctx.get(), cipherSuites);
    SSL_CTX_set_options(ctx.get(), SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    return ctx;
}

// A certificate that carries the device key; its only job is to deliver that key, so the
// subject is the UID and it is signed by the key itself.
X509Ptr makeSelfSignedCertificate(const DeviceIdentity& identity) {
    X509Ptr cert(X509_new());
    if (!cert)
        return nullptr;
    // X.509 counts versions from zero, so 2 means v3.
    X509_set_version(cert.get(), 2);
    uint8_t serial[8];
    RAND_bytes(serial, sizeof serial);
    // The mask clears the top bit to keep the serial positive: bytes FF 00 00 01 give 0x7F000001.
    ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()),
                           static_cast<int64_t>((static_cast<uint64_t>(serial[0]) << 24 | serial[1] << 16 |
                                                 serial[2] << 8 | serial[3]) &
                                                0x7FFFFFFF));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 20L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), identity.key()->pkey.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(identity.uid().c_str()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Ed25519 hashes internally, so the digest argument has to be null.
    if (X509_sign(cert.get(), identity.key()->pkey.get(), nullptr) <= 0)
        return nullptr;
    return cert;
}

} // namespace

SslCtxPtr makeClientTlsContext() {
    SslCtxPtr ctx = makeBaseContext(TLS_client_method());
    if (!ctx)
        return nullptr;
    SSL_CTX_set_session_cache_mode(ctx.get(), SSL_SESS_CACHE_OFF);
    return ctx;
}

SslCtxPtr makeDeviceTlsContext(const DeviceIdentity& identity) {
    SslCtxPtr ctx = makeBaseContext(TLS_server_method());
    if (!ctx)
        return nullptr;
    X509Ptr cert = makeSelfSignedCertificate(identity);
    if (!cert || SSL_CTX_use_certificate(ctx.get(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx.get(), identity.key()->pkey.get()) != 1) {
        // Leftover entries in this thread's error queue could make a later SSL_get_error report a
        // failure that is not its own.
        ERR_clear_error();
        return nullptr;
    }
    // Resumed sessions would skip the certificate; every session must show the device key.
    SSL_CTX_set_num_tickets(ctx.get(), 0);
    SSL_CTX_set_session_cache_mode(ctx.get(), SSL_SESS_CACHE_OFF);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_NONE, nullptr);
    return ctx;
}

bool exportLoginBinding(SSL* ssl, std::array<uint8_t, 32>& out) {
    return SSL_export_keying_material(ssl, out.data(), out.size(), exporterLabel, std::strlen(exporterLabel),
                                      nullptr, 0, 0) == 1;
}

// HMAC-SHA256 with the password as key, so the password itself is not part of the message. Account
// "admin" gives 25 context bytes, 32 of binding, 1 channel, 1 length and 5 account bytes, 64 in
// all. Changing the order or the context string breaks agreement with the other end.
std::array<uint8_t, 32> loginProof(std::string_view password, const std::array<uint8_t, 32>& binding,
                                   uint8_t channel, std::string_view account) {
    static constexpr char context[] = "sightbox channel login v1";
    std::string message;
    message.reserve(sizeof context + binding.size() + 2 + account.size());
    message.append(context, sizeof context - 1);
    message.append(reinterpret_cast<const char*>(binding.data()), binding.size());
    message.push_back(static_cast<char>(channel));
    message.push_back(static_cast<char>(account.size()));
    message.append(account);
    std::array<uint8_t, 32> mac{};
    unsigned int size = 0;
    HMAC(EVP_sha256(), password.data(), static_cast<int>(password.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &size);
    return mac;
}

// Takes the same time wherever the first difference lies; both buffers must hold size bytes.
bool constantTimeEqual(const uint8_t* a, const uint8_t* b, size_t size) {
    return CRYPTO_memcmp(a, b, size) == 0;
}

} // namespace p2p
