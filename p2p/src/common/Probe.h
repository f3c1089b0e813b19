#pragma once

// LAN probe datagrams. A client asks "who is <UID>?" (or "who is there?" for a search); a device
// host answers with the UIDs it serves and the TCP port of each one's session listener. The
// address to connect to is the answer's source address, never a field inside it, and the answer
// is only a hint: the session still proves the device key.
//
// No amplification, however many cameras a host serves: a host sends exactly one answer per
// request, never longer than the request. The request's padding pays for the answer: a 48-byte
// request buys one camera, a full-size one 62. A host that serves more than fit says how many
// there are, and the client asks again with "skip" set past those it has (cameras in UID order).
//
//   request (48..1400 bytes): "SBXP" | version 2 | kind 1 | u16 skip | u32 nonce
//                             | u8 uid length (0 or 20) | uid[20] | zero padding
//   answer (16 + 22 n bytes): "SBXP" | version 2 | kind 2 | u16 total | u32 nonce | u16 first
//                             | u8 n | u8 zero | n x (uid[20] | u16 session port)
// All integers little-endian. "total" counts the cameras that match the request; the entries are
// those from index "first" on.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace p2p::probe {

constexpr size_t minRequestSize = 48;
constexpr size_t maxRequestSize = 1400; // one datagram without fragmentation on an Ethernet LAN
constexpr size_t answerHeaderSize = 16;
constexpr size_t answerEntrySize = 22;

struct Request {
    uint32_t nonce = 0;
    std::string uid;   // empty: every camera answers
    uint16_t skip = 0; // cameras (in UID order) the client has already
    size_t size = minRequestSize;
};
struct Entry {
    std::string uid;
    uint16_t port = 0;
};
struct Answer {
    uint32_t nonce = 0;
    uint16_t total = 0;
    uint16_t first = 0;
    std::vector<Entry> entries;
};

// How many entries an answer to a request of this size may carry.
constexpr size_t answerCapacity(size_t requestSize) {
    const size_t paid = requestSize < maxRequestSize ? requestSize : maxRequestSize;
    return paid < answerHeaderSize ? 0 : (paid - answerHeaderSize) / answerEntrySize;
}

std::vector<uint8_t> encodeRequest(const Request& request);
std::vector<uint8_t> encodeAnswer(const Answer& answer);
std::optional<Request> parseRequest(std::span<const uint8_t> datagram);
std::optional<Answer> parseAnswer(std::span<const uint8_t> datagram);

} // namespace p2p::probe
