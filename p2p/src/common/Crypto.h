#pragma once

// OpenSSL pieces shared by both sides: device keys and certificates, TLS contexts, the check of a
// presented key against a UID, and the login proof.

#include "p2p/P2PDevice.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace p2p {

struct EvpPkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct SslCtxFree {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxFree>;

struct DeviceIdentity::Key {
    EvpPkeyPtr pkey;
};

// The UID of the Ed25519 key in a certificate, or "" when it holds another kind of key.
std::string uidOfCertificate(X509* cert);

// Client TLS context: TLS 1.3 only, no certificate of its own; the peer check is per connection.
SslCtxPtr makeClientTlsContext();
// Device TLS context: TLS 1.3 only, a self-signed certificate for the device key, no tickets.
SslCtxPtr makeDeviceTlsContext(const DeviceIdentity& identity);

// 32 bytes both ends derive from the TLS session (RFC 8446 exporter); the login proof is bound to
// it so that a proof seen anywhere else is worthless.
bool exportLoginBinding(SSL* ssl, std::array<uint8_t, 32>& out);

// HMAC-SHA256 keyed with the password over the binding, channel and account.
std::array<uint8_t, 32> loginProof(std::string_view password, const std::array<uint8_t, 32>& binding,
                                   uint8_t channel, std::string_view account);

bool constantTimeEqual(const uint8_t* a, const uint8_t* b, size_t size);

} // namespace p2p
