#pragma once

// Writes 8000 Hz mono 16-bit PCM to a WAV file, the sizes in the header kept current after
// every write, so a file cut short by a crash or a kill still plays up to its last block.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace camsim {

class WavWriter {
public:
    bool open(const std::string& path, std::string* error);
    bool write(const std::int16_t* samples, std::size_t count);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    std::uint32_t samplesWritten() const { return m_samples; }

private:
    bool writeHeader();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::uint32_t m_samples = 0;
};

} // namespace camsim
