/*
 * Streams 16-bit samples to disk behind a 44-byte header that is rewritten in place after each
 * block. Opening writes a header for zero samples, which reserves the space the samples follow.
 * Each write appends its samples, adds them to the count, rebuilds the header from that count and
 * flushes.
 */
#include "WavWriter.h"

#include <cerrno>
#include <cstring>

namespace camsim {

namespace {
// Shifting stores the low byte first whatever the host's byte order: 8000 (0x1F40) becomes 40 1F
// 00 00.
void putU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
void putU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
} // namespace

bool WavWriter::open(const std::string& path, std::string* error) {
    close();
    m_file.reset(std::fopen(path.c_str(), "wb"));
    if (!m_file) {
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    m_samples = 0;
    if (!writeHeader()) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        // The message is built before this, because closing the file may change errno.
        m_file.reset();
        return false;
    }
    return true;
}

bool WavWriter::writeHeader() {
    const std::uint32_t dataBytes = m_samples * 2;
    std::uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file, so it is 44 - 8 = 36 plus the samples:
    // 100 samples give 236.
    putU32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putU32(header + 16, 16);
    putU16(header + 20, 1); // PCM
    putU16(header + 22, 1); // mono
    putU32(header + 24, 8000);
    putU32(header + 28, 8000 * 2);
    putU16(header + 32, 2);
    putU16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    putU32(header + 40, dataBytes);
    std::FILE* file = m_file.get();
    // The last seek returns to the end; without it the next samples would overwrite those right
    // after the header.
    return std::fseek(file, 0, SEEK_SET) == 0 &&
           std::fwrite(header, 1, sizeof header, file) == sizeof header && std::fseek(file, 0, SEEK_END) == 0;
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count) {
    if (!m_file) {
        return false;
    }
    std::uint8_t bytes[2];
    for (std::size_t i = 0; i < count; ++i) {
        putU16(bytes, static_cast<std::uint16_t>(samples[i]));
        if (std::fwrite(bytes, 1, 2, m_file.get()) != 2) {
            return false;
        }
    }
    m_samples += static_cast<std::uint32_t>(count);
    return writeHeader() && std::fflush(m_file.get()) == 0;
}

void WavWriter::close() {
    m_file.reset();
}

} // namespace camsim
