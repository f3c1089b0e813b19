#pragma once

// LAN probe datagrams. A client asks "who is <UID>?" (or "who is there?" for a search); each
// device answers with its UID and the TCP port of its session listener. The address to connect to
// is the answer's source address, never a field inside it, and the answer is only a hint: the
// session still proves the device key. A request is padded to be at least as long as an answer,
// so a forged source address cannot make devices amplify traffic.
//
//   request (48 bytes): "SBXP" | version 1 | kind 1 | u16 zero | u32 nonce | u8 uid length (0 or 20)
//                       | uid[20] | zero padding
//   answer  (32 bytes): "SBXP" | version 1 | kind 2 | u16 session port | u32 nonce | uid[20] | zero[2]

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace p2p::probe {

constexpr size_t requestSize = 48;
constexpr size_t answerSize = 32;

struct Request {
    uint32_t nonce = 0;
    std::string uid; // empty: every device answers
};
struct Answer {
    uint32_t nonce = 0;
    std::string uid;
    uint16_t port = 0;
};

std::vector<uint8_t> encodeRequest(const Request& request);
std::vector<uint8_t> encodeAnswer(const Answer& answer);
std::optional<Request> parseRequest(std::span<const uint8_t> datagram);
std::optional<Answer> parseAnswer(std::span<const uint8_t> datagram);

} // namespace p2p::probe
