#pragma once

// Raw Ed25519 device keys and registrations for tests that speak the relay protocol themselves.

#include "common/RelayWire.h"
#include "p2p/P2PDevice.h"

#include <openssl/evp.h>

#include <memory>

namespace p2ptest {

struct TestKey {
    std::shared_ptr<EVP_PKEY> key;
    p2p::relay::PublicKey publicKey{};
    std::string uid;

    static TestKey generate() {
        TestKey result;
        result.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
        size_t size = result.publicKey.size();
        EVP_PKEY_get_raw_public_key(result.key.get(), result.publicKey.data(), &size);
        result.uid = p2p::uidFromPublicKey(result.publicKey);
        return result;
    }

    p2p::relay::Signature sign(const std::vector<uint8_t>& message) const {
        p2p::relay::Signature signature{};
        size_t size = signature.size();
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size());
        return signature;
    }

    // A registration as a device makes it for the relay's nonce.
    p2p::relay::Registration registration(const p2p::relay::Nonce& nonce) const {
        p2p::relay::Registration result{uid, publicKey, {}};
        result.signature = sign(p2p::relay::registrationMessage(nonce, uid, publicKey));
        return result;
    }
};

} // namespace p2ptest
