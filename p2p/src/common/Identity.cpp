/*
 * Makes, loads and stores a device's Ed25519 key and derives the UID from its public half, so the
 * key file alone decides which device this is. loadOrCreate ties the rest together: it reads an
 * existing file, or generates a key and returns it only once saveToFile has put it on disk.
 * Failures come back as an empty optional or false; the file functions also fill in error when the
 * caller passes a string.
 */
#include "common/Crypto.h"
#include "common/Log.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace p2p {
namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr)
        *error = std::move(text);
}

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

} // namespace

// key must be set and hold a pkey: publicKey() reads it through key_, which is initialised before
// the body runs.
DeviceIdentity::DeviceIdentity(std::shared_ptr<Key> key) : key_(std::move(key)) {
    uid_ = uidFromPublicKey(publicKey());
}

std::array<uint8_t, 32> DeviceIdentity::publicKey() const {
    std::array<uint8_t, 32> raw{};
    size_t size = raw.size();
    EVP_PKEY_get_raw_public_key(key_->pkey.get(), raw.data(), &size);
    return raw;
}

std::optional<DeviceIdentity> DeviceIdentity::generate() {
    EVP_PKEY* raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (raw == nullptr) {
        P2P_LOG(Error, "Generating a device key failed.");
        return std::nullopt;
    }
    auto key = std::make_shared<Key>();
    key->pkey.reset(raw);
    return DeviceIdentity(std::move(key));
}

std::optional<DeviceIdentity> DeviceIdentity::loadFromFile(const std::string& path, std::string* error) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(path.c_str(), "r"));
    if (!bio) {
        setError(error, "cannot open " + path);
        return std::nullopt;
    }
    EvpPkeyPtr pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!pkey || EVP_PKEY_get_id(pkey.get()) != EVP_PKEY_ED25519) {
        // A failed PEM read leaves entries in OpenSSL's per-thread error queue, where a later TLS
        // call on this thread could take them for its own.
        ERR_clear_error();
        setError(error, path + " holds no Ed25519 private key");
        return std::nullopt;
    }
    auto key = std::make_shared<Key>();
    key->pkey = std::move(pkey);
    return DeviceIdentity(std::move(key));
}

std::optional<DeviceIdentity> DeviceIdentity::loadOrCreate(const std::string& path, std::string* error) {
    // Existence alone decides. A file that is there but holds no usable key is an error and no
    // reason to generate, because a new key would give the device a new UID.
    if (::access(path.c_str(), F_OK) == 0)
        return loadFromFile(path, error);
    auto identity = generate();
    if (!identity) {
        setError(error, "key generation failed");
        return std::nullopt;
    }
    if (!identity->saveToFile(path, error))
        return std::nullopt;
    return identity;
}

bool DeviceIdentity::saveToFile(const std::string& path, std::string* error) const {
    std::unique_ptr<BIO, BioFree> memory(BIO_new(BIO_s_mem()));
    if (!memory || PEM_write_bio_PrivateKey(memory.get(), key_->pkey.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr) != 1) {
        setError(error, "cannot encode the key");
        return false;
    }
    char* pem = nullptr;
    // pem points into the memory BIO, which keeps owning the bytes, so memory must outlive the
    // write loop.
    const long pemSize = BIO_get_mem_data(memory.get(), &pem);

    // The key must never exist on disk with wider permissions, not even for a moment: create the
    // temporary file exclusively with mode 0600, then rename it over the target.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, "cannot create " + temporary + ": " + std::strerror(errno));
        return false;
    }
    bool written = true;
    for (long offset = 0; offset < pemSize;) {
        // write() may take less than asked: if it accepts 100 of 119 bytes, offset becomes 100 and
        // the next call asks for the last 19.
        const ssize_t n = ::write(fd, pem + offset, static_cast<size_t>(pemSize - offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        offset += n;
    }
    // The data has to reach the disk before the rename, or a crash could leave the target name on
    // an incomplete file.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, "cannot write " + path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace p2p
