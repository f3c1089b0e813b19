#include "common/Probe.h"

#include "p2p/P2PDevice.h"

#include <cstring>

namespace p2p::probe {
namespace {

constexpr uint8_t magic[4] = {'S', 'B', 'X', 'P'};
constexpr uint8_t version = 1;
constexpr uint8_t kindRequest = 1;
constexpr uint8_t kindAnswer = 2;

void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool hasPrefix(std::span<const uint8_t> datagram, uint8_t kind) {
    return std::memcmp(datagram.data(), magic, 4) == 0 && datagram[4] == version && datagram[5] == kind;
}

} // namespace

std::vector<uint8_t> encodeRequest(const Request& request) {
    std::vector<uint8_t> bytes(requestSize, 0);
    std::memcpy(bytes.data(), magic, 4);
    bytes[4] = version;
    bytes[5] = kindRequest;
    putU32(bytes.data() + 8, request.nonce);
    if (isWellFormedUid(request.uid)) {
        bytes[12] = static_cast<uint8_t>(request.uid.size());
        std::memcpy(bytes.data() + 13, request.uid.data(), request.uid.size());
    }
    return bytes;
}

std::vector<uint8_t> encodeAnswer(const Answer& answer) {
    std::vector<uint8_t> bytes(answerSize, 0);
    std::memcpy(bytes.data(), magic, 4);
    bytes[4] = version;
    bytes[5] = kindAnswer;
    bytes[6] = static_cast<uint8_t>(answer.port);
    bytes[7] = static_cast<uint8_t>(answer.port >> 8);
    putU32(bytes.data() + 8, answer.nonce);
    std::memcpy(bytes.data() + 12, answer.uid.data(), std::min<size_t>(answer.uid.size(), 20));
    return bytes;
}

std::optional<Request> parseRequest(std::span<const uint8_t> datagram) {
    if (datagram.size() != requestSize || !hasPrefix(datagram, kindRequest))
        return std::nullopt;
    Request request;
    request.nonce = getU32(datagram.data() + 8);
    const size_t uidLength = datagram[12];
    if (uidLength == 20) {
        request.uid.assign(reinterpret_cast<const char*>(datagram.data() + 13), 20);
        if (!isWellFormedUid(request.uid))
            return std::nullopt;
    } else if (uidLength != 0) {
        return std::nullopt;
    }
    return request;
}

std::optional<Answer> parseAnswer(std::span<const uint8_t> datagram) {
    if (datagram.size() != answerSize || !hasPrefix(datagram, kindAnswer))
        return std::nullopt;
    Answer answer;
    answer.port = static_cast<uint16_t>(datagram[6] | datagram[7] << 8);
    answer.nonce = getU32(datagram.data() + 8);
    answer.uid.assign(reinterpret_cast<const char*>(datagram.data() + 12), 20);
    if (!isWellFormedUid(answer.uid) || answer.port == 0)
        return std::nullopt;
    return answer;
}

} // namespace p2p::probe
