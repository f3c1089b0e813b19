#include "FirmwareReceiver.h"

#include "records/Records.h"

#include <cstddef>
#include <cstring>

namespace camsim {

FirmwareReceiver::Step FirmwareReceiver::fail(std::string reason) {
    m_active = false;
    m_buffer.clear();
    Step step;
    step.outcome = Outcome::Failed;
    step.results.push_back(-1);
    step.reason = std::move(reason);
    return step;
}

FirmwareReceiver::Step FirmwareReceiver::accept(std::span<const std::uint8_t> payload) {
    if (payload.size() < records::kUpgradeHeaderBytes) {
        return fail("chunk of " + std::to_string(payload.size()) + " bytes has no header");
    }
    // Only the header is read as a record; the data is copied straight from the payload.
    struct Header {
        std::int32_t total;
        std::int16_t seq;
        std::int16_t last;
        std::int32_t length;
        std::uint8_t reserved[4];
    } header;
    static_assert(sizeof(Header) == records::kUpgradeHeaderBytes);
    static_assert(offsetof(SMsgAVIoctrlUpgradeReq, length) == offsetof(Header, length));
    std::memcpy(&header, payload.data(), sizeof header);
    const std::size_t carried = payload.size() - records::kUpgradeHeaderBytes;

    if (header.seq == 0) {
        // A new upload replaces whatever was in progress.
        m_active = true;
        m_total = header.total;
        m_nextSequence = 0;
        m_buffer.clear();
        const std::int32_t chunks = header.total / static_cast<std::int32_t>(records::kUpgradeChunkBytes);
        m_progressStep = std::max<std::int32_t>(1, chunks / 20);
        if (header.total < 0 || header.total > kMaxImageBytes) {
            return fail("total size " + std::to_string(header.total) + " is out of range");
        }
        m_buffer.reserve(static_cast<std::size_t>(header.total));
    } else if (!m_active) {
        return Step{};
    }

    if (header.seq != m_nextSequence) {
        return fail("chunk " + std::to_string(header.seq) + " where " + std::to_string(m_nextSequence) +
                    " was due");
    }
    if (header.total != m_total) {
        return fail("total size changed from " + std::to_string(m_total) + " to " +
                    std::to_string(header.total));
    }
    if (header.length < 0 || static_cast<std::size_t>(header.length) != carried ||
        carried > records::kUpgradeChunkBytes) {
        return fail("chunk " + std::to_string(header.seq) + " says " + std::to_string(header.length) +
                    " bytes but carries " + std::to_string(carried));
    }
    const bool shortChunk = carried != records::kUpgradeChunkBytes;
    if ((header.last != 0) != shortChunk) {
        return fail("chunk " + std::to_string(header.seq) + " of " + std::to_string(carried) +
                    " bytes has last flag " + std::to_string(header.last));
    }
    if (m_buffer.size() + carried > static_cast<std::size_t>(m_total)) {
        return fail("chunks exceed the total size " + std::to_string(m_total));
    }
    m_buffer.insert(m_buffer.end(), payload.begin() + records::kUpgradeHeaderBytes, payload.end());
    ++m_nextSequence;

    Step step;
    if (header.last != 0) {
        if (m_buffer.size() != static_cast<std::size_t>(m_total)) {
            return fail("upload ended after " + std::to_string(m_buffer.size()) + " of " +
                        std::to_string(m_total) + " bytes");
        }
        m_active = false;
        m_image = std::move(m_buffer);
        m_buffer.clear();
        step.outcome = Outcome::Complete;
        step.results.push_back(0);
        return step;
    }
    step.outcome = Outcome::Progress;
    if (m_nextSequence % m_progressStep == 0) {
        step.results.push_back(m_nextSequence);
    }
    return step;
}

} // namespace camsim
