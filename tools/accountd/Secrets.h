#pragma once

// The server's uses of libsodium: account password hashes (Argon2id), camera passwords sealed
// with the server's key (they must go back to their owner, so they cannot be hashed), and random
// tokens kept only as digests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>

namespace accountd {

// The crypto_pwhash cost used for every account password.
struct HashCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
};
HashCost passwordHashCost();
// libsodium's smallest cost: for tests and fuzzing, never for stored accounts.
HashCost cheapestHashCost();

class Secrets {
public:
    // Reads the 32-byte key file, creating it (mode 0600) when missing; nullptr with the reason.
    static std::unique_ptr<Secrets> fromKeyFile(const std::string& path, std::string& error);
    // A key held in memory only, and optionally a cheaper hash (tests, fuzzing).
    static std::unique_ptr<Secrets> withRandomKey(HashCost cost = passwordHashCost());
    ~Secrets();
    Secrets(const Secrets&) = delete;
    Secrets& operator=(const Secrets&) = delete;

    // crypto_pwhash_str; empty on failure (out of memory). At most as many hashes run at once as
    // there are processor cores: each takes tens of megabytes.
    std::string hashPassword(const std::string& password);
    bool verifyPassword(const std::string& hash, const std::string& password);
    // Burns the time of a verification, for an account that does not exist.
    void verifyDummy(const std::string& password);

    // Sealed with XChaCha20-Poly1305; `context` (the camera UID) is bound to the ciphertext so a
    // sealed value cannot be moved to another camera.
    std::string seal(const std::string& plain, const std::string& context) const;
    std::optional<std::string> open(const std::string& sealed, const std::string& context) const;

private:
    explicit Secrets(HashCost cost);
    HashCost cost_;
    unsigned char key_[32];
    std::once_flag dummyOnce_;
    std::string dummyHash_; // made at the first unknown-account login, not at every start
    std::counting_semaphore<64> hashSlots_;
};

// 256 random bits as 64 hexadecimal characters.
std::string randomToken();
// A fixed-size digest of a token: what the server keeps instead of the token.
std::string tokenDigest(const std::string& token);
// Initialises libsodium once; false when it cannot be used.
bool initSodium();

} // namespace accountd
