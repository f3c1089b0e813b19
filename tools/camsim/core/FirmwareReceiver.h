#pragma once

// Takes a firmware file in the chunks a client sends: 1000 bytes each behind a 16-byte header
// with the total size, the sequence number from 0, the last-chunk flag (set exactly on the chunk
// shorter than 1000 bytes, which may be empty) and the chunk length. Every inconsistency ends
// the upload with a negative result; chunks of a failed upload are ignored until a new one
// starts with sequence number 0. Progress goes out as positive results counting the chunks
// received (the unit the client's progress bar counts in), the whole image as result 0.

#include "records/Maintenance.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace camsim {

class FirmwareReceiver {
public:
    // The sequence number is 16 bits wide, which bounds what a client can send; the client
    // refuses larger files by the same limit.
    static constexpr std::int32_t kMaxImageBytes = records::kMaxUpgradeImageBytes;

    enum class Outcome { Ignored, Progress, Complete, Failed };
    struct Step {
        Outcome outcome = Outcome::Ignored;
        std::vector<std::int32_t> results; // the IoUpgradeResp results to send, in order
        std::string reason;                // why it failed
    };

    Step accept(std::span<const std::uint8_t> payload);

    // The last complete image.
    const std::vector<std::uint8_t>& image() const { return m_image; }
    bool inProgress() const { return m_active; }

private:
    Step fail(std::string reason);

    bool m_active = false;
    std::int32_t m_total = 0;
    std::int32_t m_nextSequence = 0;
    std::int32_t m_progressStep = 1;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_image;
};

} // namespace camsim
