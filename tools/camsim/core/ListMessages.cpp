#include "ListMessages.h"

#include <algorithm>

namespace camsim {

namespace {
constexpr std::size_t kMaxMessages = 256;
}

std::vector<Payload> eventListMessages(const std::vector<STimeDay>& recordings) {
    const std::size_t perMessage = records::kEventEntriesPerMessage;
    const std::size_t total = std::min(recordings.size(), perMessage * kMaxMessages);
    std::vector<Payload> messages;
    std::size_t sent = 0;
    do {
        const std::size_t count = std::min(perMessage, total - sent);
        SMsgAVIoctrlListEventResp message{};
        message.channel = 0;
        message.total = static_cast<uint32_t>(total);
        message.index = static_cast<uint8_t>(messages.size());
        message.count = static_cast<uint8_t>(count);
        message.endflag = sent + count == total ? 1 : 0;
        for (std::size_t i = 0; i < count; ++i) {
            message.stEvent[i].stTime = recordings[sent + i];
        }
        messages.push_back(records::Encode(message, records::EventListLength(count)));
        sent += count;
    } while (sent < total);
    return messages;
}

std::vector<Payload> alarmListMessages(const std::vector<SAlarmEntry>& alarms) {
    const std::size_t perMessage = records::kAlarmEntriesPerMessage;
    const std::size_t total = std::min(alarms.size(), perMessage * kMaxMessages);
    std::vector<Payload> messages;
    std::size_t sent = 0;
    do {
        const std::size_t count = std::min(perMessage, total - sent);
        SMsgAVIoctrlAlarmListResp message{};
        message.total = static_cast<uint32_t>(total);
        message.index = static_cast<uint8_t>(messages.size());
        message.count = static_cast<uint8_t>(count);
        message.endflag = sent + count == total ? 1 : 0;
        std::copy_n(alarms.begin() + static_cast<std::ptrdiff_t>(sent), count, message.entries);
        messages.push_back(records::Encode(message, records::AlarmListLength(count)));
        sent += count;
    } while (sent < total);
    return messages;
}

} // namespace camsim
