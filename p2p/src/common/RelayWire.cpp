/*
 * Encodes and parses the relay protocol's messages and checks a device's registration. A message
 * is a four-byte header (type, zero, little-endian body length) and a body whose length depends on
 * the type alone. bodyLengthOf is the single table for that: startMessage sizes outgoing messages
 * by it and parseHeader holds incoming ones to it. The parsers take the body without its header
 * and return nothing when it breaks a rule. For a registration, the nonce sent in Welcome comes
 * back inside the signed bytes, which registrationMessage lays out and checkRegistration verifies.
 */
#include "common/RelayWire.h"

#include "p2p/P2PDevice.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace p2p::relay {
namespace {

// Signed in front of the registration data, so that a signature made with the same key for another
// purpose does not pass here. As an array it includes its terminating zero, and sizeof counts that
// byte: 31 bytes are signed, not 30.
constexpr char registrationContext[] = "sightbox relay registration v1";
// Limits for the times a relay may announce, applied in parseRegistered.
constexpr uint32_t minPingIntervalMs = 50;
constexpr uint32_t maxSilenceMs = 3600 * 1000;

// The one body length each type allows; -1 for a type this protocol does not have.
int bodyLengthOf(uint8_t type) {
    // type may be any byte from the network. There is no default case, so a compiler that checks
    // enum switches can point out a new Type without a length here; until it has one, parseHeader
    // refuses it.
    switch (static_cast<Type>(type)) {
    case Type::Welcome:
        return 1 + nonceSize;
    case Type::Register:
        return uidSize + publicKeySize + signatureSize;
    case Type::Registered:
        return 8;
    case Type::Refused:
        return 1;
    case Type::Connect:
        return uidSize;
    case Type::Open:
        return tokenSize + addressSize;
    case Type::Accept:
        return tokenSize;
    // These consist of the header alone.
    case Type::Unknown:
    case Type::Offline:
    case Type::Spliced:
    case Type::Ping:
        return 0;
    }
    return -1;
}

uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void putU32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Returns a message with its header filled in and a zeroed body for the caller to write. type must
// be a named Type, as the -1 for others would become a length of 65535. Byte 1 stays zero, which
// parseHeader insists on.
std::vector<uint8_t> startMessage(Type type) {
    const auto length = static_cast<uint16_t>(bodyLengthOf(static_cast<uint8_t>(type)));
    std::vector<uint8_t> message(headerSize + length);
    message[0] = static_cast<uint8_t>(type);
    message[2] = static_cast<uint8_t>(length);
    message[3] = static_cast<uint8_t>(length >> 8);
    return message;
}

bool isWellFormed(std::span<const uint8_t> uid) {
    return isWellFormedUid(std::string_view(reinterpret_cast<const char*>(uid.data()), uid.size()));
}

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

// The length field is redundant but must agree with the type: Registered has to say 8, sent as the
// bytes 8, 0, and 9 is refused. Callers can therefore size their body read by the result.
std::optional<Header> parseHeader(std::span<const uint8_t, headerSize> bytes) {
    const int expected = bodyLengthOf(bytes[0]);
    const uint16_t length = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    if (expected < 0 || bytes[1] != 0 || length != expected)
        return std::nullopt;
    return Header{static_cast<Type>(bytes[0]), length};
}

const char* name(Type type) {
    switch (type) {
    case Type::Welcome:
        return "Welcome";
    case Type::Register:
        return "Register";
    case Type::Registered:
        return "Registered";
    case Type::Refused:
        return "Refused";
    case Type::Connect:
        return "Connect";
    case Type::Unknown:
        return "Unknown";
    case Type::Offline:
        return "Offline";
    case Type::Open:
        return "Open";
    case Type::Accept:
        return "Accept";
    case Type::Spliced:
        return "Spliced";
    case Type::Ping:
        return "Ping";
    }
    // Reached only for a value outside the enum, so a log line still gets a printable string.
    return "?";
}

const char* describe(Refusal reason) {
    switch (reason) {
    case Refusal::BadMessage:
        return "bad message";
    case Refusal::KeyMismatch:
        return "the key does not belong to the UID";
    case Refusal::BadSignature:
        return "the signature does not verify";
    case Refusal::Full:
        return "the relay is full";
    case Refusal::Busy:
        return "too many sessions";
    case Refusal::BadToken:
        return "unknown or expired token";
    }
    return "?";
}

// The version is handed on as received; comparing it with protocolVersion is left to the caller.
std::optional<Welcome> parseWelcome(std::span<const uint8_t> body) {
    if (body.size() != 1 + nonceSize)
        return std::nullopt;
    Welcome welcome;
    welcome.version = body[0];
    std::memcpy(welcome.nonce.data(), body.data() + 1, nonceSize);
    return welcome;
}

std::optional<Registration> parseRegister(std::span<const uint8_t> body) {
    // The size test has to come first, since first(uidSize) is undefined on a shorter span. Only
    // the form is checked here: whether the key belongs to the UID and the signature verifies is
    // for checkRegistration to say.
    if (body.size() != uidSize + publicKeySize + signatureSize || !isWellFormed(body.first(uidSize)))
        return std::nullopt;
    Registration registration;
    registration.uid.assign(reinterpret_cast<const char*>(body.data()), uidSize);
    std::memcpy(registration.publicKey.data(), body.data() + uidSize, publicKeySize);
    std::memcpy(registration.signature.data(), body.data() + uidSize + publicKeySize, signatureSize);
    return registration;
}

std::optional<KeepAliveTimes> parseRegistered(std::span<const uint8_t> body) {
    if (body.size() != 8)
        return std::nullopt;
    const KeepAliveTimes times{readU32(body.data()), readU32(body.data() + 4)};
    // A time-out no longer than the interval would expire before the next ping was due: 1000 and
    // 4000 ms pass, 1000 and 1000 do not. As the interval must be below the time-out, the one-hour
    // limit bounds both.
    if (times.intervalMs < minPingIntervalMs || times.timeoutMs <= times.intervalMs ||
        times.timeoutMs > maxSilenceMs)
        return std::nullopt;
    return times;
}

std::optional<Refusal> parseRefused(std::span<const uint8_t> body) {
    // Takes BadMessage as the lowest and BadToken as the highest reason. A reason added beyond
    // them is refused here until the bound moves.
    if (body.size() != 1 || body[0] < static_cast<uint8_t>(Refusal::BadMessage) ||
        body[0] > static_cast<uint8_t>(Refusal::BadToken))
        return std::nullopt;
    return static_cast<Refusal>(body[0]);
}

std::optional<std::string> parseConnect(std::span<const uint8_t> body) {
    if (body.size() != uidSize || !isWellFormed(body))
        return std::nullopt;
    // A copy, so the UID stays valid when the buffer behind body is reused.
    return std::string(reinterpret_cast<const char*>(body.data()), uidSize);
}

std::optional<Token> parseToken(std::span<const uint8_t> body) {
    if (body.size() != tokenSize)
        return std::nullopt;
    Token token{};
    std::memcpy(token.data(), body.data(), tokenSize);
    return token;
}

std::vector<uint8_t> encodeWelcome(const Nonce& nonce) {
    auto message = startMessage(Type::Welcome);
    message[headerSize] = protocolVersion;
    // The same nonce must later go to checkRegistration, so the sender has to keep it for this
    // connection.
    std::memcpy(message.data() + headerSize + 1, nonce.data(), nonceSize);
    return message;
}

std::vector<uint8_t> encodeRegister(const Registration& registration) {
    auto message = startMessage(Type::Register);
    uint8_t* body = message.data() + headerSize;
    // The copy is capped at the field's size, so a longer uid cannot run into the key; a shorter
    // one leaves zero bytes behind it.
    std::memcpy(body, registration.uid.data(), std::min(registration.uid.size(), uidSize));
    std::memcpy(body + uidSize, registration.publicKey.data(), publicKeySize);
    std::memcpy(body + uidSize + publicKeySize, registration.signature.data(), signatureSize);
    return message;
}

std::vector<uint8_t> encodeRegistered(const KeepAliveTimes& times) {
    auto message = startMessage(Type::Registered);
    // Interval first, then time-out, the order in which parseRegistered reads them.
    putU32(message.data() + headerSize, times.intervalMs);
    putU32(message.data() + headerSize + 4, times.timeoutMs);
    return message;
}

std::vector<uint8_t> encodeRefused(Refusal reason) {
    auto message = startMessage(Type::Refused);
    message[headerSize] = static_cast<uint8_t>(reason);
    return message;
}

std::vector<uint8_t> encodeConnect(std::string_view uid) {
    auto message = startMessage(Type::Connect);
    std::memcpy(message.data() + headerSize, uid.data(), std::min(uid.size(), uidSize));
    return message;
}

// Splits the body into the token and the client's address. Neither has a form to check, so the
// size is the only test.
std::optional<OpenRequest> parseOpen(std::span<const uint8_t> body) {
    if (body.size() != tokenSize + addressSize)
        return std::nullopt;
    OpenRequest open;
    std::memcpy(open.token.data(), body.data(), tokenSize);
    std::memcpy(open.client.data(), body.data() + tokenSize, addressSize);
    return open;
}

std::vector<uint8_t> encodeOpen(const OpenRequest& open) {
    auto message = startMessage(Type::Open);
    std::memcpy(message.data() + headerSize, open.token.data(), tokenSize);
    std::memcpy(message.data() + headerSize + tokenSize, open.client.data(), addressSize);
    return message;
}

// An Address is 16 bytes for both families. Ten zero bytes and two of 0xFF mark an IPv4 address
// held in the last four, which is printed in dotted form instead of as IPv6 with a mapped prefix.
std::string addressText(const Address& address) {
    // INET6_ADDRSTRLEN has room for either family's text, and zeroing the array makes a failed
    // conversion yield an empty string.
    char text[INET6_ADDRSTRLEN] = {};
    static constexpr uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(address.data(), mapped, sizeof mapped) == 0)
        inet_ntop(AF_INET, address.data() + 12, text, sizeof text);
    else
        inet_ntop(AF_INET6, address.data(), text, sizeof text);
    return text;
}

// type must be one whose body is a token alone, which is Accept: for a type with an empty body the
// copy would run past the end of the message.
std::vector<uint8_t> encodeToken(Type type, const Token& token) {
    auto message = startMessage(type);
    std::memcpy(message.data() + headerSize, token.data(), tokenSize);
    return message;
}

// Meant for Unknown, Offline, Spliced and Ping; another type would get a body of zeros.
std::vector<uint8_t> encodeEmpty(Type type) {
    return startMessage(type);
}

// The exact bytes the device signs and the relay verifies, so both must build them here. No
// lengths are needed between the parts: context, nonce and key have fixed sizes, and so does a UID
// that came through parseRegister.
std::vector<uint8_t> registrationMessage(const Nonce& nonce, std::string_view uid,
                                         const PublicKey& publicKey) {
    std::vector<uint8_t> message(registrationContext, registrationContext + sizeof registrationContext);
    message.insert(message.end(), nonce.begin(), nonce.end());
    message.insert(message.end(), uid.begin(), uid.end());
    message.insert(message.end(), publicKey.begin(), publicKey.end());
    return message;
}

// Returns the reason to refuse, or nothing when the registration holds, so an empty result means
// success. nonce must be the one sent to this device: it is part of the signed bytes, and a
// signature made over another nonce fails.
std::optional<Refusal> checkRegistration(const Registration& registration, const Nonce& nonce) {
    // The cheap check first: a key that is not the UID's needs no signature check.
    if (uidFromPublicKey(registration.publicKey) != registration.uid)
        return Refusal::KeyMismatch;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, registration.publicKey.data(), registration.publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    const auto message = registrationMessage(nonce, registration.uid, registration.publicKey);
    // Ed25519 hashes internally, hence the null digest and the one-shot EVP_DigestVerify over the
    // whole message. The && chain stops at a null key or context, so a failed allocation also ends
    // as BadSignature instead of being dereferenced.
    const bool valid = key && context &&
                       EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                       EVP_DigestVerify(context.get(), registration.signature.data(),
                                        registration.signature.size(), message.data(), message.size()) == 1;
    // A failed check leaves entries in OpenSSL's per-thread queue; left there, they could be
    // blamed on the next OpenSSL call of this thread.
    ERR_clear_error();
    if (!valid)
        return Refusal::BadSignature;
    return std::nullopt;
}

} // namespace p2p::relay
