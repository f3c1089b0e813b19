// The relay protocol's parsers and registration check, and the relay's command line.

#include "RelayOptions.h"
#include "RelayTestKeys.h"

#include <gtest/gtest.h>

using namespace p2p::relay;
using p2ptest::TestKey;

namespace {

// parseHeader takes a span of fixed extent, so the vector must hold at least headerSize bytes. A
// whole message works as well as a bare header, because the view covers just the leading bytes.
std::optional<Header> header(std::vector<uint8_t> bytes) {
    return parseHeader(std::span<const uint8_t, headerSize>(bytes.data(), headerSize));
}

// The result points into the vector and owns nothing. Called on a temporary, as in
// bodyOf(encodeWelcome(nonce)), it is valid until the end of that full expression, so the parse
// has to happen in the same statement.
std::span<const uint8_t> bodyOf(const std::vector<uint8_t>& message) {
    return std::span<const uint8_t>(message).subspan(headerSize);
}

} // namespace

// The four bytes are the type, a reserved byte that must be zero, and the body length with its low
// byte first. {2, 0, 116, 1} therefore announces 116 + 256 = 372 bytes, which a parser that looked
// at the low byte alone would accept as a Register.
TEST(RelayWire, HeadersAllowOnlyKnownTypesWithTheirOneLength) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool valid;
    };
    const Case cases[] = {
        {{1, 0, 33, 0}, true},   // Welcome
        {{2, 0, 116, 0}, true},  // Register
        {{11, 0, 0, 0}, true},   // Ping
        {{1, 0, 32, 0}, false},  // Welcome one byte short
        {{11, 0, 1, 0}, false},  // Ping with a body
        {{2, 0, 116, 1}, false}, // Register length above its size (high byte)
        {{5, 1, 20, 0}, false},  // reserved byte set
        {{0, 0, 0, 0}, false},   // no type 0
        {{12, 0, 0, 0}, false},  // past the last type
        {{255, 0, 255, 255}, false},
    };
    // The message prints the type and the low length byte, so the valid Register row and the one
    // with the high byte set both show as 2/116; the expected value tells them apart.
    for (const auto& c : cases)
        EXPECT_EQ(header(c.bytes).has_value(), c.valid) << int(c.bytes[0]) << "/" << int(c.bytes[2]);
}

TEST(RelayWire, EveryMessageParsesBackToWhatWasEncoded) {
    const TestKey key = TestKey::generate();
    Nonce nonce{};
    // One byte differs from zero, so a parser that handed back a blank nonce would be noticed.
    nonce[0] = 7;
    const auto registration = key.registration(nonce);
    const auto registerMessage = encodeRegister(registration);
    ASSERT_TRUE(header(registerMessage));
    const auto parsed = parseRegister(bodyOf(registerMessage));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uid, key.uid);
    EXPECT_EQ(parsed->publicKey, key.publicKey);
    EXPECT_EQ(parsed->signature, registration.signature);

    const auto welcome = parseWelcome(bodyOf(encodeWelcome(nonce)));
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->version, protocolVersion);
    EXPECT_EQ(welcome->nonce, nonce);
    EXPECT_EQ(parseConnect(bodyOf(encodeConnect(key.uid))), key.uid);
    Token token{};
    token[15] = 0xEE;
    EXPECT_EQ(parseToken(bodyOf(encodeToken(Type::Accept, token))), token);
    // An IPv4 address in IPv6-mapped form: ten zero bytes, two of 0xFF, then the four IPv4 bytes.
    // addressText has to print it as plain IPv4, while a real IPv6 address keeps its own notation.
    const Address mapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 2};
    const auto open = parseOpen(bodyOf(encodeOpen({token, mapped})));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->token, token);
    EXPECT_EQ(addressText(open->client), "127.0.0.2");
    EXPECT_EQ(addressText(Address{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), "::1");
    EXPECT_FALSE(parseOpen(bodyOf(encodeToken(Type::Accept, token)))) << "an open carries the address";
    // Both values must lie within the accepted ranges, or parseRegistered would refuse its own
    // encoder's output; the next test walks the edges of those ranges.
    const auto times = parseRegistered(bodyOf(encodeRegistered({200, 1500})));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->intervalMs, 200u);
    EXPECT_EQ(times->timeoutMs, 1500u);
    EXPECT_EQ(parseRefused(bodyOf(encodeRefused(Refusal::KeyMismatch))), Refusal::KeyMismatch);
    for (const Type type : {Type::Unknown, Type::Offline, Type::Spliced, Type::Ping})
        EXPECT_TRUE(header(encodeEmpty(type)));
}

TEST(RelayWire, BodiesOutsideTheirRangesAreRefused) {
    const std::string lower = "abcdefghijklmnopqrst";
    const std::string digit1 = "ABCDEFGHIJKLMNOPQRS1"; // base32 has no 0, 1, 8, 9
    for (const std::string& uid : {lower, digit1}) {
        EXPECT_FALSE(
            parseConnect(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(uid.data()), uid.size())));
        // The UID is followed by zero bytes up to the full Register length, so the body cannot be
        // refused for its size.
        std::vector<uint8_t> body(uid.begin(), uid.end());
        body.resize(uidSize + publicKeySize + signatureSize);
        EXPECT_FALSE(parseRegister(body));
    }
    struct Times {
        uint32_t interval, timeout;
    };
    // Intervals of 0 and 49 ms are too short. The time-out must be greater than the interval, so
    // 1000/1000 fails as well as 1000/999, and 3600001 is one millisecond over an hour.
    for (const Times t :
         {Times{0, 1000}, Times{49, 1000}, Times{1000, 1000}, Times{1000, 999}, Times{1000, 3600001}})
        EXPECT_FALSE(parseRegistered(bodyOf(encodeRegistered({t.interval, t.timeout}))))
            << t.interval << "/" << t.timeout;
    for (const uint8_t reason : {0, 7, 255}) {
        const std::vector<uint8_t> body{reason};
        EXPECT_FALSE(parseRefused(body)) << int(reason);
    }
    // Each body is too short by its length alone: a token has a byte at index 15, and a Welcome
    // body is 33 bytes.
    EXPECT_FALSE(parseToken(std::vector<uint8_t>(15)));
    EXPECT_FALSE(parseWelcome(std::vector<uint8_t>(32)));
}

// Two things are checked: that the key belongs to the UID, and that this key signed the nonce the
// relay gave out. Most cases break one of them and leave the other intact, so the expected refusal
// shows which check fired.
TEST(RelayWire, ARegistrationMustShowTheUidsKeyAndSignTheRelaysNonce) {
    const TestKey device = TestKey::generate();
    const TestKey other = TestKey::generate();
    Nonce nonce{};
    nonce[3] = 1;
    Nonce otherNonce = nonce;
    otherNonce[3] = 2;

    struct Case {
        const char* what;
        Registration registration;
        std::optional<Refusal> expected;
    };
    Registration foreignKey = other.registration(nonce);
    // The UID is swapped after signing, so the key does not match it and the signature does not
    // cover it either. KeyMismatch is expected, which means the key check has to win over the
    // signature check.
    foreignKey.uid = device.uid;
    Registration signedByOther = device.registration(nonce);
    // The signed message is exactly the right one, but the signature comes from a key other than
    // the one presented.
    signedByOther.signature = other.sign(registrationMessage(nonce, device.uid, device.publicKey));
    // Everything the registrant signs is its own and the signature holds; only the UID is not its.
    const Registration othersUid{device.uid, other.publicKey,
                                 other.sign(registrationMessage(nonce, device.uid, other.publicKey))};
    Registration flipped = device.registration(nonce);
    // A single flipped bit has to be enough to spoil the signature.
    flipped.signature[10] ^= 1;
    const Case cases[] = {
        {"the device's own", device.registration(nonce), std::nullopt},
        {"another key under the UID", foreignKey, Refusal::KeyMismatch},
        {"its own key, well signed, another device's UID", othersUid, Refusal::KeyMismatch},
        {"the right key, signed by another", signedByOther, Refusal::BadSignature},
        {"replayed from another nonce", device.registration(otherNonce), Refusal::BadSignature},
        {"a changed signature", flipped, Refusal::BadSignature},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkRegistration(c.registration, nonce), c.expected) << c.what;
}

TEST(RelayOptions, CommandLine) {
    std::string error;
    // Both spellings are accepted, --name=value and --name value. Port 0 is a valid listening port
    // here, although 70000 is refused below.
    auto options = parseRelayArguments({"--listen", "127.0.0.1:0", "--max-devices=20", "--ping-interval-ms",
                                        "100", "--silence-timeout-ms", "300"},
                                       error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->listenHost, "127.0.0.1");
    EXPECT_EQ(options->listenPort, 0);
    EXPECT_EQ(options->maxDevices, 20u);
    EXPECT_EQ(options->pingIntervalMs, 100u);

    // The brackets keep the colons of the IPv6 address apart from the one before the port, and
    // they are stripped from listenHost. Without them ::1:4000 would be ambiguous, so it is among
    // the refused arguments.
    options = parseRelayArguments({"--listen", "[::1]:4000"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->listenHost, "::1");
    EXPECT_EQ(options->listenPort, 4000);

    EXPECT_EQ(parseRelayArguments({}, error)->listenHost, "127.0.0.1") << "loopback by default";

    // The ping interval of 20000 is given alone, so it is compared with the default silence
    // time-out: limits between options hold even when just one of them is set.
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "::1:4000"},         {"--listen", "127.0.0.1"},       {"--listen", "127.0.0.1:70000"},
        {"--max-devices", "0"},           {"--max-devices", "12x"},        {"--max-devices"},
        {"--no-such-option", "1"},        {"--ping-interval-ms", "20000"}, // not below the silence time-out
        {"--splice-buffer-bytes", "100"},
    };
    for (const auto& arguments : bad) {
        // Cleared each round, so that text left by the previous case cannot pass for this one's
        // message.
        error.clear();
        EXPECT_FALSE(parseRelayArguments(arguments, error)) << arguments[0];
        EXPECT_FALSE(error.empty()) << arguments[0];
    }
    // No options and an empty error together mean that help was asked for. The error still holds
    // the text of the last bad case at this point, so the parser has to clear it itself.
    EXPECT_FALSE(parseRelayArguments({"--help"}, error));
    EXPECT_TRUE(error.empty()) << "help is not an error";
}
