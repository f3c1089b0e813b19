/*
 * Derives a device's UID from its Ed25519 public key, as base32 text of the key's SHA-256 hash,
 * and checks the form of such text. uidOfCertificate takes the key out of a certificate and passes
 * it to uidFromPublicKey.
 */
#include "common/Crypto.h"

#include <openssl/sha.h>

namespace p2p {

bool isWellFormedUid(std::string_view text) {
    if (text.size() != P2P_UID_LENGTH)
        return false;
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7')))
            return false;
    return true;
}

std::string uidFromPublicKey(std::span<const uint8_t, 32> publicKey) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(publicKey.data(), publicKey.size(), digest);
    std::string uid;
    uid.reserve(P2P_UID_LENGTH);
    // 20 characters of 5 bits each take the first 100 bits of the hash.
    uint32_t bits = 0;
    int bitCount = 0;
    size_t index = 0;
    while (uid.size() < P2P_UID_LENGTH) {
        // Digest bytes FF 00: the top 5 bits give 31, '7'; 3 bits remain, the next byte makes 11,
        // and the next five give 28, '4'.
        if (bitCount < 5) {
            bits = (bits << 8) | digest[index++];
            bitCount += 8;
        }
        uid.push_back(alphabet[(bits >> (bitCount - 5)) & 0x1F]);
        bitCount -= 5;
    }
    return uid;
}

// Returns an empty string for a missing certificate or a key that is not Ed25519.
std::string uidOfCertificate(X509* cert) {
    if (cert == nullptr)
        return {};
    EVP_PKEY* key = X509_get0_pubkey(cert);
    if (key == nullptr || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519)
        return {};
    std::array<uint8_t, 32> raw{};
    size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, raw.data(), &size) != 1 || size != raw.size())
        return {};
    return uidFromPublicKey(raw);
}

} // namespace p2p
