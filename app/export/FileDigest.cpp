/*
 * Hashes a file block by block in one OpenSSL context and counts the same bytes as it goes, so
 * size and digest describe the same data. A failure or a stop on the way gives an empty result,
 * never a partial digest.
 */
#include "FileDigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

constexpr qint64 kBlockBytes = 1 << 20;

} // namespace

std::optional<FileDigest> DigestFile(const QString& path, std::stop_token stop) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    std::vector<char> block(static_cast<size_t>(kBlockBytes));
    FileDigest digest;
    for (;;) {
        // Checked before each block, so a stop request waits for one block of 1 MiB at most.
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        const qint64 got = file.read(block.data(), kBlockBytes);
        if (got < 0) {
            return std::nullopt;
        }
        // End of file. An empty file gets here at once and still has a valid digest, with size 0.
        if (got == 0) {
            break;
        }
        if (EVP_DigestUpdate(context.get(), block.data(), static_cast<size_t>(got)) != 1) {
            return std::nullopt;
        }
        digest.size += got;
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), value, &length) != 1) {
        return std::nullopt;
    }
    digest.sha256 = QByteArray(reinterpret_cast<const char*>(value), static_cast<int>(length));
    return digest;
}
