/*
 * Turns probe requests and answers into datagrams and back, without sockets or state of its own.
 * Encoders and parsers share the prefix and little-endian helpers but each spell out the field
 * offsets, so a layout change must be made on both sides. The parsers check the size before they
 * read a field and return nothing at the first broken rule; a single bad entry discards the whole
 * answer.
 */
#include "common/Probe.h"

#include "p2p/P2PDevice.h"

#include <algorithm>
#include <cstring>

namespace p2p::probe {
namespace {

constexpr uint8_t magic[4] = {'S', 'B', 'X', 'P'};
constexpr uint8_t version = 2;
constexpr uint8_t kindRequest = 1;
constexpr uint8_t kindAnswer = 2;
constexpr size_t uidSize = 20;

void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t getU32(const uint8_t* p) {
    // Each byte is widened before its shift: as an int, a top byte of 0x80 or more shifted by 24
    // would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool hasPrefix(std::span<const uint8_t> datagram, uint8_t kind) {
    // The size test comes first, so that a datagram shorter than the prefix is not read past its
    // end.
    return datagram.size() >= 6 && std::memcmp(datagram.data(), magic, 4) == 0 && datagram[4] == version &&
           datagram[5] == kind;
}

void putPrefix(uint8_t* p, uint8_t kind) {
    std::memcpy(p, magic, 4);
    p[4] = version;
    p[5] = kind;
}

} // namespace

std::vector<uint8_t> encodeRequest(const Request& request) {
    // A size outside 48..1400 is pulled to the nearer limit, so the fixed fields, which end at
    // byte 33, have room. The size also buys the answer: 92 bytes pay for (92 - 16) / 22 = 3
    // entries.
    std::vector<uint8_t> bytes(std::clamp(request.size, minRequestSize, maxRequestSize), 0);
    putPrefix(bytes.data(), kindRequest);
    putU16(bytes.data() + 6, request.skip);
    putU32(bytes.data() + 8, request.nonce);
    // A uid that isWellFormedUid refuses is not sent: the length byte stays 0, which parseRequest
    // reads as a request that names no UID.
    if (isWellFormedUid(request.uid)) {
        bytes[12] = static_cast<uint8_t>(uidSize);
        std::memcpy(bytes.data() + 13, request.uid.data(), uidSize);
    }
    return bytes;
}

std::vector<uint8_t> encodeAnswer(const Answer& answer) {
    // The count travels in one byte. Staying within answerCapacity is up to the caller, since the
    // request's size is not known here.
    const size_t count = std::min<size_t>(answer.entries.size(), 255);
    std::vector<uint8_t> bytes(answerHeaderSize + count * answerEntrySize, 0);
    putPrefix(bytes.data(), kindAnswer);
    putU16(bytes.data() + 6, answer.total);
    putU32(bytes.data() + 8, answer.nonce);
    putU16(bytes.data() + 12, answer.first);
    bytes[14] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* entry = bytes.data() + answerHeaderSize + i * answerEntrySize;
        const Entry& e = answer.entries[i];
        std::memcpy(entry, e.uid.data(), std::min(e.uid.size(), uidSize));
        putU16(entry + uidSize, e.port);
    }
    return bytes;
}

std::optional<Request> parseRequest(std::span<const uint8_t> datagram) {
    if (datagram.size() < minRequestSize || datagram.size() > maxRequestSize || !hasPrefix(datagram, kindRequest))
        return std::nullopt;
    Request request;
    request.skip = getU16(datagram.data() + 6);
    request.nonce = getU32(datagram.data() + 8);
    // Kept so that the answer can be measured against the request; the padding itself is not
    // examined.
    request.size = datagram.size();
    const size_t uidLength = datagram[12];
    if (uidLength == uidSize) {
        request.uid.assign(reinterpret_cast<const char*>(datagram.data() + 13), uidSize);
        if (!isWellFormedUid(request.uid))
            return std::nullopt;
    } else if (uidLength != 0) {
        return std::nullopt;
    }
    return request;
}

std::optional<Answer> parseAnswer(std::span<const uint8_t> datagram) {
    if (datagram.size() < answerHeaderSize || !hasPrefix(datagram, kindAnswer))
        return std::nullopt;
    const size_t count = datagram[14];
    // The size must fit the count exactly: 2 entries make 16 + 2 * 22 = 60 bytes, and 59 or 61 are
    // refused.
    if (datagram.size() != answerHeaderSize + count * answerEntrySize || datagram[15] != 0)
        return std::nullopt;
    Answer answer;
    answer.total = getU16(datagram.data() + 6);
    answer.nonce = getU32(datagram.data() + 8);
    answer.first = getU16(datagram.data() + 12);
    // The entries must lie within the total: with total 100 and first 62, 38 entries just fit and
    // 39 are refused. The sum is taken in size_t, so it cannot wrap at 16 bits.
    if (count == 0 || size_t{answer.first} + count > answer.total)
        return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = datagram.data() + answerHeaderSize + i * answerEntrySize;
        Entry e;
        e.uid.assign(reinterpret_cast<const char*>(entry), uidSize);
        e.port = getU16(entry + uidSize);
        if (!isWellFormedUid(e.uid) || e.port == 0)
            return std::nullopt;
        answer.entries.push_back(std::move(e));
    }
    return answer;
}

} // namespace p2p::probe
