#pragma once

// The relay protocol: the few plain-TCP messages before a relay splices two streams together.
// After "Spliced" the same connection carries the end-to-end TLS session (Wire.h), which the
// relay forwards without looking into it.
//
// Every message is a 4-byte header and a body of the one length its type allows:
//   u8 type | u8 zero | u16 body length (little-endian) | body
//
//   Welcome     relay -> anyone   u8 version | nonce[32]           sent on every accepted connection
//   Register    device -> relay   uid[20] | public key[32] | signature[64]
//   Registered  relay -> device   u32 ping interval ms | u32 silence time-out ms
//   Refused     relay -> anyone   u8 reason                        then the relay closes
//   Connect     client -> relay   uid[20]
//   Unknown     relay -> client   (empty)  the UID never registered here
//   Offline     relay -> client   (empty)  the UID registered, but the device cannot be reached now
//   Open        relay -> device   token[16] | client address[16] on the registration: open a data
//                                 connection with the token; the address (IPv6, IPv4 mapped) is
//                                 the client's as the relay sees it, which the device cannot see
//                                 itself and holds failed logins against
//   Accept      device -> relay   token[16] first message of that data connection
//   Spliced     relay -> client and device data connection: from the next byte on, the stream is
//                                 the other side's
//   Ping        either way on a registration (the relay answers each with one)
//
// The signature is Ed25519 by the device key over registrationMessage(): it binds the relay's
// nonce, so a recorded registration cannot be replayed, and the relay checks that the key hashes
// to the UID, so nobody can register a UID without its key.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace p2p::relay {

enum class Type : uint8_t {
    Welcome = 1,
    Register = 2,
    Registered = 3,
    Refused = 4,
    Connect = 5,
    Unknown = 6,
    Offline = 7,
    Open = 8,
    Accept = 9,
    Spliced = 10,
    Ping = 11,
};

enum class Refusal : uint8_t {
    BadMessage = 1,   // a message that breaks the protocol, or arrived out of turn
    KeyMismatch = 2,  // the public key does not hash to the UID
    BadSignature = 3, // the signature does not verify
    Full = 4,         // the relay holds its maximum number of registrations
    Busy = 5,         // too many sessions (on the relay or for this device)
    BadToken = 6,     // a data connection with a token the relay did not hand out (or expired)
};

constexpr uint8_t protocolVersion = 1;
constexpr size_t headerSize = 4;
constexpr size_t uidSize = 20;
constexpr size_t nonceSize = 32;
constexpr size_t publicKeySize = 32;
constexpr size_t signatureSize = 64;
constexpr size_t tokenSize = 16;
constexpr size_t addressSize = 16;
constexpr size_t maxBodySize = uidSize + publicKeySize + signatureSize; // Register, the largest
constexpr size_t maxMessageSize = headerSize + maxBodySize;

using Nonce = std::array<uint8_t, nonceSize>;
using PublicKey = std::array<uint8_t, publicKeySize>;
using Signature = std::array<uint8_t, signatureSize>;
using Token = std::array<uint8_t, tokenSize>;
using Address = std::array<uint8_t, addressSize>;

struct Header {
    Type type{};
    uint16_t bodyLength = 0;
};

// The header of a known type with the body length that type requires; nullopt for anything else
// (the connection must then be closed).
std::optional<Header> parseHeader(std::span<const uint8_t, headerSize> bytes);
const char* name(Type type);
const char* describe(Refusal reason);

struct Welcome {
    uint8_t version = 0;
    Nonce nonce{};
};
struct Registration {
    std::string uid;
    PublicKey publicKey{};
    Signature signature{};
};
struct OpenRequest {
    Token token{};
    Address client{};
};
struct KeepAliveTimes {
    uint32_t intervalMs = 0;
    uint32_t timeoutMs = 0;
};

// Body parsers: nullopt for a body that breaks the layout (wrong size, a UID that cannot be one,
// keep-alive times out of range, an unknown refusal).
std::optional<Welcome> parseWelcome(std::span<const uint8_t> body);
std::optional<Registration> parseRegister(std::span<const uint8_t> body);
std::optional<KeepAliveTimes> parseRegistered(std::span<const uint8_t> body);
std::optional<Refusal> parseRefused(std::span<const uint8_t> body);
std::optional<std::string> parseConnect(std::span<const uint8_t> body);
std::optional<OpenRequest> parseOpen(std::span<const uint8_t> body);
std::optional<Token> parseToken(std::span<const uint8_t> body); // Accept

// Encoders: one complete message each, header included.
std::vector<uint8_t> encodeWelcome(const Nonce& nonce);
std::vector<uint8_t> encodeRegister(const Registration& registration);
std::vector<uint8_t> encodeRegistered(const KeepAliveTimes& times);
std::vector<uint8_t> encodeRefused(Refusal reason);
std::vector<uint8_t> encodeConnect(std::string_view uid);
std::vector<uint8_t> encodeOpen(const OpenRequest& open);
std::vector<uint8_t> encodeToken(Type type, const Token& token); // Accept
std::vector<uint8_t> encodeEmpty(Type type);                     // Unknown, Offline, Spliced, Ping

// The client address of an Open as text ("::ffff:" dropped from an IPv4 address).
std::string addressText(const Address& address);

// What the device signs: a context string, the relay's nonce, the UID and the public key.
std::vector<uint8_t> registrationMessage(const Nonce& nonce, std::string_view uid,
                                         const PublicKey& publicKey);

// The relay's check of a registration against the nonce it sent: nullopt when the key hashes to
// the UID and the signature verifies, else the reason to refuse.
std::optional<Refusal> checkRegistration(const Registration& registration, const Nonce& nonce);

} // namespace p2p::relay
