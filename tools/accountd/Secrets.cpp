/*
 * Hashes and checks passwords, seals short texts under one key and makes random tokens. Both
 * factories initialise libsodium before they draw random bytes, then fill key_ once; seal and open
 * only read it afterwards. Password hashing and checking wait for one of the shared hashSlots_,
 * which bounds the memory in use. A sealed value is laid out as nonce, ciphertext and tag, and
 * open relies on the order seal writes.
 */
#include "Secrets.h"

#include "Log.h"
#include "StateFiles.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace accountd {

HashCost passwordHashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost cheapestHashCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

bool initSodium() { return sodium_init() >= 0; }

namespace {
// hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1, since
// with no slot the first hash would wait for ever. The upper bound is the semaphore's own maximum
// of 64.
std::ptrdiff_t hashSlotCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<std::ptrdiff_t>(std::clamp(cores, 1u, 64u));
}

// Holds one of the hash slots for a scope.
class SlotGuard {
public:
    explicit SlotGuard(std::counting_semaphore<64>& slots) : slots_(slots) { slots_.acquire(); }
    ~SlotGuard() { slots_.release(); }
    // A copy would release a slot it never acquired.
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::counting_semaphore<64>& slots_;
};
} // namespace

Secrets::Secrets(HashCost cost) : cost_(cost), hashSlots_(hashSlotCount()) {}

// sodium_memzero is used because a plain memset just before the object dies may be optimised away.
Secrets::~Secrets() { sodium_memzero(key_, sizeof key_); }

std::unique_ptr<Secrets> Secrets::withRandomKey(HashCost cost) {
    if (!initSodium())
        return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<Secrets> secrets(new Secrets(cost));
    randombytes_buf(secrets->key_, sizeof secrets->key_);
    return secrets;
}

std::unique_ptr<Secrets> Secrets::fromKeyFile(const std::string& path, std::string& error) {
    if (!initSodium()) {
        error = "libsodium cannot be initialised";
        return nullptr;
    }
    std::unique_ptr<Secrets> secrets(new Secrets(passwordHashCost()));
    std::string bytes;
    if (readPrivateFile(path, bytes)) {
        // A file of the wrong size is refused, not replaced: under a new key the values sealed
        // with the old one could no longer be opened.
        if (bytes.size() != sizeof secrets->key_) {
            error = "the key file " + path + " does not hold a key";
            return nullptr;
        }
    } else {
        bytes.resize(sizeof secrets->key_);
        randombytes_buf(bytes.data(), bytes.size());
        if (!writePrivateFile(path, bytes, error))
            return nullptr;
        logInfo("made a new key for camera passwords: %s", path.c_str());
    }
    std::memcpy(secrets->key_, bytes.data(), sizeof secrets->key_);
    sodium_memzero(bytes.data(), bytes.size());
    return secrets;
}

std::string Secrets::hashPassword(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    // Taken just before the costly call and given back by the destructor on either return.
    SlotGuard slot(hashSlots_);
    if (crypto_pwhash_str(hash, password.data(), password.size(), cost_.opsLimit, cost_.memLimit) != 0) {
        logError("password hash failed (out of memory)");
        return {};
    }
    return hash;
}

bool Secrets::verifyPassword(const std::string& hash, const std::string& password) {
    // crypto_pwhash_STRBYTES includes the closing NUL, so a valid hash is shorter than that. An
    // empty hash, which hashPassword returns on failure, matches no password.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    SlotGuard slot(hashSlots_);
    // The hash string carries its own salt and cost, so hashes made at another cost still verify.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void Secrets::verifyDummy(const std::string& password) {
    // The hash is made with the same cost_ as new account hashes, so checking against it takes
    // about as long. hashPassword has given its slot back before verifyPassword takes one; holding
    // two at once could block for good on a single core.
    std::call_once(dummyOnce_, [this] { dummyHash_ = hashPassword(randomToken()); });
    verifyPassword(dummyHash_, password);
}

std::string Secrets::seal(const std::string& plain, const std::string& context) const {
    // The nonce takes 24 bytes and the tag 16, so a text of 10 bytes seals to 50.
    std::string sealed(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                           crypto_aead_xchacha20poly1305_ietf_ABYTES,
                       '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key. At 24 bytes a random one is enough without a counter,
    // and equal texts seal to different values.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
        reinterpret_cast<const unsigned char*>(context.data()), context.size(), nullptr, nonce, key_);
    sealed.resize(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + length);
    return sealed;
}

std::optional<std::string> Secrets::open(const std::string& sealed, const std::string& context) const {
    constexpr std::size_t overhead = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Below 40 bytes the subtraction that follows would wrap around to a huge size. Exactly 40
    // bytes is a sealed empty text.
    if (sealed.size() < overhead)
        return std::nullopt;
    std::string plain(sealed.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    unsigned long long length = 0;
    // Fails when the value was altered, sealed under another key or sealed with a different
    // context.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
            nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            sealed.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            reinterpret_cast<const unsigned char*>(context.data()), context.size(), nonce, key_) != 0)
        return std::nullopt;
    plain.resize(length);
    return plain;
}

std::string randomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

// The digest has no salt or key, so the same token gives the same digest and can be found by it.
// The result is 32 raw bytes, possibly with NULs among them, not printable text.
std::string tokenDigest(const std::string& token) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

} // namespace accountd
