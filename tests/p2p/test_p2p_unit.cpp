// The P2P layer's pieces that need no network: message limits, probe datagrams, UIDs, settings,
// login throttling, the video send gate, the client receive queues, key files.

#include "client/ClientChannel.h"
#include "common/Probe.h"
#include "common/Wire.h"
#include "device/ClientThrottles.h"
#include "device/LoginThrottle.h"
#include "device/VideoSendGate.h"
#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

using namespace p2p;

namespace {

// The eight header bytes in wire order: the length little-endian in bytes 0 to 3, then type,
// channel, a reserved byte and a zero. Each cast keeps the low eight bits, so a length of 300
// becomes 0x2C, 0x01, 0, 0.
std::array<uint8_t, 8> header(uint32_t length, uint8_t type, uint8_t channel, uint8_t reserved = 0) {
    return {static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24),
            type,
            channel,
            reserved,
            0};
}

} // namespace

// Walks each limit of the header check from both sides, since an off-by-one there shows only at
// the exact boundary value.
TEST(P2PWire, HeaderChecksEveryField) {
    struct Case {
        std::array<uint8_t, 8> bytes;
        wire::HeaderCheck expected;
    };
    // The length counts body bytes only, without the header. Type 16 has four bytes ahead of its
    // payload and an empty payload is allowed, so 4 passes and 3 fails. Type 17 has twenty bytes
    // ahead of the frame and needs at least some frame data, so 20 alone is too short while 20
    // plus the largest frame still passes. Channel 31 is accepted and 32 is not.
    const Case cases[] = {
        {header(4, 16, 0), wire::HeaderCheck::Ok},
        {header(4 + P2P_MAX_IOCTRL_SIZE, 16, 31), wire::HeaderCheck::Ok},
        {header(5 + P2P_MAX_IOCTRL_SIZE, 16, 0), wire::HeaderCheck::TooLong},
        {header(3, 16, 0), wire::HeaderCheck::TooShort},
        {header(20 + P2P_MAX_VIDEO_FRAME, 17, 0), wire::HeaderCheck::Ok},
        {header(21 + P2P_MAX_VIDEO_FRAME, 17, 0), wire::HeaderCheck::TooLong},
        {header(0xFFFFFFFF, 17, 0), wire::HeaderCheck::TooLong},
        {header(20, 17, 0), wire::HeaderCheck::TooShort}, // a frame of zero bytes
        {header(21 + P2P_MAX_AUDIO_FRAME, 18, 0), wire::HeaderCheck::TooLong},
        {header(1, 32, 0), wire::HeaderCheck::TooLong}, // a ping has no body
        {header(4, 2, 0), wire::HeaderCheck::Ok},
        {header(5, 2, 0), wire::HeaderCheck::TooLong},
        {header(0, 99, 0), wire::HeaderCheck::UnknownType},
        {header(4, 16, 32), wire::HeaderCheck::BadChannel},
        {header(4, 16, 0, 1), wire::HeaderCheck::BadReserved},
    };
    for (const auto& c : cases) {
        wire::Header decoded;
        // The failure text prints just the low 24 bits of the length, so the 0xFFFFFFFF row would
        // show up as 16777215.
        EXPECT_EQ(wire::decodeHeader(c.bytes, decoded), c.expected)
            << "type " << int(c.bytes[4]) << " length " << (c.bytes[0] | c.bytes[1] << 8 | c.bytes[2] << 16);
    }
}

// Sends the same four messages through the decoder in pieces of 1, 7 and 4096 bytes and then in
// one go. The decoder lives across pieces, so a header or body cut at any of those places has to
// be carried over to the next feed.
TEST(P2PWire, StreamDecoderReassemblesMessagesSplitAnywhere) {
    Buffer stream;
    // Longer than the 4096-byte piece, so the video body spans several feeds in each round but the
    // last, where the piece is the whole stream.
    const std::vector<uint8_t> frame(30000, 0xAB);
    const FrameInfo info{78, 0, 1};
    for (const auto& message :
         {wire::encodeIOCtrl(0, 0x1234, std::vector<uint8_t>{1, 2, 3}),
          wire::encodeEmpty(wire::Type::Ping, 0), wire::encodeMedia(wire::Type::Video, 2, info, 7, frame),
          wire::encodeResult(wire::Type::OpenResult, 1, P2P_AV_ER_WRONG_PASSWORD)})
        stream.insert(stream.end(), message.begin(), message.end());
    for (const size_t piece : {size_t(1), size_t(7), size_t(4096), stream.size()}) {
        wire::StreamDecoder decoder;
        std::vector<wire::Type> types;
        for (size_t offset = 0; offset < stream.size(); offset += piece) {
            // The last piece is usually shorter than the others; min keeps the span inside the
            // stream.
            const std::span<const uint8_t> chunk(stream.data() + offset,
                                                 std::min(piece, stream.size() - offset));
            size_t consumed = 0;
            // One piece can finish several messages: in the last round all four sit in a single
            // chunk. The loop therefore goes on from where feed left consumed until the chunk is
            // used up.
            while (consumed < chunk.size()) {
                const auto status = decoder.feed(chunk, consumed);
                ASSERT_NE(status, wire::StreamDecoder::Status::Error);
                // Anything but a finished message here means that the decoder wants more bytes,
                // which come with the next piece.
                if (status != wire::StreamDecoder::Status::Message)
                    break;
                types.push_back(decoder.header().type);
                if (decoder.header().type == wire::Type::Video) {
                    const auto media = wire::parseMedia(wire::Type::Video, decoder.body());
                    ASSERT_TRUE(media);
                    EXPECT_EQ(media->frameNo, 7u);
                    EXPECT_EQ(media->data.size(), frame.size());
                    EXPECT_EQ(decoder.header().channel, 2);
                }
                // Header and body are read before this, because reset readies the decoder for the
                // next message, which may begin in the same chunk.
                decoder.reset();
            }
        }
        // Comparing the whole list catches a lost, repeated or reordered message, whatever the
        // piece size.
        EXPECT_EQ(types, (std::vector<wire::Type>{wire::Type::IOCtrl, wire::Type::Ping, wire::Type::Video,
                                                  wire::Type::OpenResult}))
            << "piece " << piece;
    }
}

// An open body is one length byte, that many account bytes and then either nothing or a whole
// proof. The parser must refuse whatever does not add up exactly.
TEST(P2PWire, OpenBodyLayoutIsStrict) {
    const std::array<uint8_t, 32> proof{};
    auto withProof = wire::encodeOpen(0, "admin", &proof);
    // parseOpen takes the body alone, so the header that encodeOpen puts in front is cut off
    // first.
    auto body = std::span<const uint8_t>(withProof).subspan(wire::headerSize);
    ASSERT_TRUE(wire::parseOpen(body));
    EXPECT_EQ(wire::parseOpen(body)->account, "admin");
    EXPECT_TRUE(wire::parseOpen(body)->proof);
    // One byte less leaves a tail that is neither a complete proof nor absent.
    EXPECT_FALSE(wire::parseOpen(body.first(body.size() - 1))) << "truncated proof";
    // Claims 200 account bytes while one follows; trusting the length would read past the end of
    // the body.
    const uint8_t lyingLength[] = {200, 'a'};
    EXPECT_FALSE(wire::parseOpen(lyingLength));
    // The length agrees with the two bytes that follow, yet the zero would end the name early
    // wherever it is handled as a C string.
    const uint8_t embeddedNul[] = {2, 'a', 0};
    EXPECT_FALSE(wire::parseOpen(embeddedNul));
    // Accounts longer than 64 bytes are refused even in a body whose lengths all agree.
    for (const size_t length : {size_t{64}, size_t{65}, size_t{96}}) {
        // The total size alone cannot settle the matter: with a 32-byte proof, 96 account bytes
        // without proof and 64 with one both make a 97-byte body. The length byte decides, and
        // only the second is accepted.
        for (const bool withProof : {false, true}) {
            std::vector<uint8_t> open{static_cast<uint8_t>(length)};
            // resize keeps the length byte and fills both the account and the proof with 'a', so
            // the account length is the one thing that can make the parser refuse.
            open.resize(1 + length + (withProof ? wire::proofSize : 0), 'a');
            EXPECT_EQ(wire::parseOpen(open).has_value(), length <= P2P_MAX_ACCOUNT_LENGTH)
                << length << (withProof ? " with proof" : " without proof");
        }
    }
}

// Encodes and parses both datagram kinds, then breaks one property at a time to see that the
// parsers refuse it.
TEST(P2PProbe, RoundTripAndRejects) {
    const auto request = probe::parseRequest(probe::encodeRequest({42, "ABCDEFGHIJKLMNOPQRST", 7, 300}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->nonce, 42u);
    EXPECT_EQ(request->uid, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(request->skip, 7);
    EXPECT_EQ(request->size, 300u);
    // An empty UID is valid in a request and must come back empty, not as an error.
    EXPECT_TRUE(probe::parseRequest(probe::encodeRequest({1, ""}))->uid.empty());
    // Two entries starting at index 1 cover indexes 1 and 2 of a total of 3, which is as far as an
    // answer may reach.
    const probe::Answer sent{9, 3, 1, {{"ABCDEFGHIJKLMNOPQRST", 5000}, {"BCDEFGHIJKLMNOPQRSTU", 5001}}};
    const auto encoded = probe::encodeAnswer(sent);
    EXPECT_EQ(encoded.size(), probe::answerHeaderSize + 2 * probe::answerEntrySize);
    const auto answer = probe::parseAnswer(encoded);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->total, 3);
    EXPECT_EQ(answer->first, 1);
    ASSERT_EQ(answer->entries.size(), 2u);
    EXPECT_EQ(answer->entries[1].uid, "BCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(answer->entries[1].port, 5001);

    auto shortRequest = probe::encodeRequest({1, ""});
    shortRequest.pop_back();
    EXPECT_FALSE(probe::parseRequest(shortRequest)) << "requests are padded; short ones are refused";
    EXPECT_FALSE(probe::parseRequest(std::vector<uint8_t>(probe::maxRequestSize + 1))) << "over-long";
    auto badUid = encoded;
    // Overwrites the first character of the first entry's UID. The digit 0 is not in the base32
    // alphabet, which has A to Z and 2 to 7.
    badUid[probe::answerHeaderSize] = '0';
    EXPECT_FALSE(probe::parseAnswer(badUid));
    // Port 0 cannot be connected to, so an entry carrying it spoils the whole answer.
    EXPECT_FALSE(probe::parseAnswer(probe::encodeAnswer({9, 1, 0, {{"ABCDEFGHIJKLMNOPQRST", 0}}})));
    // One entry starting at index 1 would end at 2, past the total of 1.
    EXPECT_FALSE(probe::parseAnswer(probe::encodeAnswer({9, 1, 1, {{"ABCDEFGHIJKLMNOPQRST", 5000}}})))
        << "entries beyond the total";
    auto truncated = encoded;
    truncated.pop_back();
    EXPECT_FALSE(probe::parseAnswer(truncated));
    // A request must not be taken for an answer, although both are plain datagrams.
    EXPECT_FALSE(probe::parseAnswer(probe::encodeRequest({1, ""})));
    // No amplification: what a request of each size buys fits in its own size.
    for (const size_t size : {probe::minRequestSize, size_t{100}, probe::maxRequestSize}) {
        const size_t capacity = probe::answerCapacity(size);
        // Even the smallest request has to buy one entry, otherwise its sender could never learn
        // anything from the answer.
        EXPECT_GE(capacity, 1u) << size;
        EXPECT_LE(probe::answerHeaderSize + capacity * probe::answerEntrySize, size) << size;
    }
}

// Twenty base32 characters hold 100 bits, so the UID stands for the first 100 bits of the digest.
// The same key must give the same UID each time, as peers find a device by it.
TEST(P2PUid, DerivedFromTheKeyAndWellFormed) {
    std::array<uint8_t, 32> key{};
    const std::string uid = uidFromPublicKey(key);
    EXPECT_EQ(uid.size(), 20u);
    EXPECT_TRUE(isWellFormedUid(uid));
    EXPECT_EQ(uid, uidFromPublicKey(key));
    // Changes the last key byte, which shows that the key's end also goes into the digest. uid
    // keeps the value computed before this change, and the check against the literal below relies
    // on that.
    key[31] = 1;
    EXPECT_NE(uid, uidFromPublicKey(key));
    // RFC 4648 base32 of SHA-256(32 zero bytes), cut to 20 characters, computed independently.
    EXPECT_EQ(uid, "MZUHVLPYMK6XO3EPYGFY");
}

// First creates a key file, then loads it again, then ruins it, all at one path.
TEST(P2PIdentity, KeyFileIsPrivateAndReloadsToTheSameUid) {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char directory[] = "/tmp/p2p-key-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/device.key";
    std::string error;
    const auto created = DeviceIdentity::loadOrCreate(path, &error);
    ASSERT_TRUE(created) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds. What is left must be read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file exists by now, so the same call has to load it; creating a new key here would
    // change the UID.
    const auto loaded = DeviceIdentity::loadOrCreate(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->uid(), created->uid());
    EXPECT_EQ(loaded->publicKey(), created->publicKey());

    // Opening with "w" truncates the file, leaving nine bytes of text in place of the key.
    std::FILE* garbage = std::fopen(path.c_str(), "w");
    std::fputs("not a key", garbage);
    std::fclose(garbage);
    EXPECT_FALSE(DeviceIdentity::loadFromFile(path, &error));
    EXPECT_FALSE(error.empty());
    // rmdir removes only empty directories, so the file goes first.
    std::remove(path.c_str());
    rmdir(directory);
}

// The environment is applied on top of a config already filled from the ini text; the last check
// needs this order.
TEST(P2PConfig, IniThenEnvironment) {
    P2PConfig config;
    // The lan_port under [other] must not leak into the result. The rest covers a comment line, a
    // quoted list, a bracketed IPv6 address and a number that does not parse.
    applyIniText(config, "[other]\nlan_port=1\n"
                         "[p2p]\n"
                         "; comment\n"
                         "lan_port = 40000\n"
                         "lan_targets = \"127.0.0.1, 127.0.0.2:41000\"\n"
                         "relay_hosts = relay.example:7000,[::1]\n"
                         "connect_timeout_ms = 2500\n"
                         "keepalive_timeout_ms = banana\n");
    EXPECT_EQ(config.lanPort, 40000);
    // The first target names no port and takes the 40000 that the same text sets; the second keeps
    // its own 41000.
    EXPECT_EQ(config.lanTargets, (std::vector<HostPort>{{"127.0.0.1", 40000}, {"127.0.0.2", 41000}}));
    EXPECT_EQ(config.relayHosts, (std::vector<HostPort>{{"relay.example", 7000}, {"::1", 32760}}));
    EXPECT_EQ(config.connectTimeoutMs, 2500u);
    EXPECT_EQ(config.keepaliveTimeoutMs, 4000u) << "an unusable value keeps the default";

    // The lookup is passed in, so the test can play the environment without changing the real one.
    // A null result means that the variable is not set, and the setting stays as it was.
    applyEnvironment(config, [](const char* name) -> const char* {
        if (std::strcmp(name, "SIGHTBOX_P2P_CONNECT_TIMEOUT_MS") == 0)
            return "900";
        if (std::strcmp(name, "SIGHTBOX_P2P_LAN_TARGETS") == 0)
            return "127.0.0.9";
        return nullptr;
    });
    EXPECT_EQ(config.connectTimeoutMs, 900u);
    // The new list replaces the old one instead of adding to it, and its missing port is still
    // filled from the file's lan_port.
    EXPECT_EQ(config.lanTargets, (std::vector<HostPort>{{"127.0.0.9", 40000}}));
}

// A shared install's site file sets what the user's file leaves out, key by key.
TEST(P2PConfig, UserFileOverridesSiteFileKeyByKey) {
    char directory[] = "/tmp/p2p-config-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string site = std::string(directory) + "/site.ini";
    const std::string user = std::string(directory) + "/user.ini";
    const auto write = [](const std::string& path, const char* text) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text, file);
        std::fclose(file);
    };
    write(site, "[p2p]\nrelay_hosts = 127.0.0.5\nlan_port = 40001\n");
    write(user, "[p2p]\nlan_port = 40002\n");
    // loadP2PConfig finds both files through these variables, so they must be set before it is
    // called.
    setenv("SIGHTBOX_SITE_DEPLOYMENT_INI", site.c_str(), 1);
    setenv("SIGHTBOX_DEPLOYMENT_INI", user.c_str(), 1);
    const P2PConfig both = loadP2PConfig();
    // Only the site file has relay_hosts, so its value survives, while lan_port is in both files
    // and the user's 40002 wins over 40001.
    EXPECT_EQ(both.relayHosts, (std::vector<HostPort>{{"127.0.0.5", 32760}}));
    EXPECT_EQ(both.lanPort, 40002);

    // A site file that does not exist is no error: the relay list falls back to the built-in
    // default and the user's port still applies.
    setenv("SIGHTBOX_SITE_DEPLOYMENT_INI", (std::string(directory) + "/missing.ini").c_str(), 1);
    const P2PConfig userOnly = loadP2PConfig();
    EXPECT_EQ(userOnly.relayHosts, P2PConfig{}.relayHosts);
    EXPECT_EQ(userOnly.lanPort, 40002);
    // The variables belong to the whole process and would steer later tests. A failed EXPECT does
    // not leave the test, so this cleanup still runs after one.
    unsetenv("SIGHTBOX_SITE_DEPLOYMENT_INI");
    unsetenv("SIGHTBOX_DEPLOYMENT_INI");
    std::remove(site.c_str());
    std::remove(user.c_str());
    rmdir(directory);
}

// A config nobody has touched must not reach beyond the local machine, neither when connecting nor
// when listening.
TEST(P2PConfig, DefaultsStayOnLoopback) {
    const P2PConfig config;
    for (const auto& target : config.lanTargets)
        EXPECT_EQ(target.host, "127.0.0.1");
    for (const auto& relay : config.relayHosts)
        EXPECT_EQ(relay.host, "127.0.0.1");
    EXPECT_EQ(config.deviceListenAddress, "127.0.0.1");
    // Refused in turn: a port above 65535, a bracket that is never closed and an entry without a
    // host.
    EXPECT_FALSE(parseHostList("host:99999", 1));
    EXPECT_FALSE(parseHostList("[::1", 1));
    EXPECT_FALSE(parseHostList(":80", 1));
}

// Steps through the penalties with made-up times: free up to the fourth failure, 1 s at the fifth,
// 2 s at the sixth, then a ceiling.
TEST(P2PLoginThrottle, PenaltyAfterFiveFailuresDoublesAndResets) {
    LoginThrottle throttle;
    // A fixed point in time that the test moves by hand, so penalties can be checked to the
    // millisecond without sleeping.
    auto now = LoginThrottle::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(throttle.allowed(now));
        throttle.failed(now);
    }
    EXPECT_TRUE(throttle.allowed(now));
    throttle.failed(now);
    EXPECT_FALSE(throttle.allowed(now + std::chrono::milliseconds(999)));
    EXPECT_TRUE(throttle.allowed(now + std::chrono::milliseconds(1000)));
    // Moves to the end of the first penalty, so the sixth failure is counted from there and its
    // 2000 ms are measured from the new time.
    now += std::chrono::seconds(1);
    throttle.failed(now);
    EXPECT_FALSE(throttle.allowed(now + std::chrono::milliseconds(1999)));
    EXPECT_TRUE(throttle.allowed(now + std::chrono::milliseconds(2000)));
    // Sixteen failures by now. Doubling without a limit would reach 2048 s; the wait must still be
    // over after maxPenalty.
    for (int i = 0; i < 10; ++i)
        throttle.failed(now);
    EXPECT_TRUE(throttle.allowed(now + LoginThrottle::maxPenalty));
    // A success lifts the running penalty at once, which is why the same moment is allowed again
    // below.
    throttle.succeeded();
    EXPECT_TRUE(throttle.allowed(now));
    // After a success the count starts again: four failures are free, the fifth costs 1 s.
    for (int i = 0; i < 4; ++i)
        throttle.failed(now);
    EXPECT_TRUE(throttle.allowed(now)) << "failures before the success still count";
    throttle.failed(now);
    EXPECT_FALSE(throttle.allowed(now + std::chrono::milliseconds(999))) << "throttling stayed off";
    EXPECT_TRUE(throttle.allowed(now + std::chrono::milliseconds(1000)));
}

// Failures are counted per client address, so guessing from one address must not lock out a user
// at another.
TEST(P2PClientThrottles, OneClientsFailuresNeverHoldBackAnother) {
    ClientThrottles throttles;
    const auto now = ClientThrottles::Clock::time_point{} + std::chrono::hours(1);
    // Five failures are what brings the first penalty.
    for (int i = 0; i < 5; ++i)
        throttles.failed("127.0.0.1", now);
    EXPECT_FALSE(throttles.allowed("127.0.0.1", now));
    EXPECT_TRUE(throttles.allowed("127.0.0.2", now));
    throttles.succeeded("127.0.0.2");
    EXPECT_FALSE(throttles.allowed("127.0.0.1", now)) << "another client's success cleared the guesser";
    // Bounded: the client that failed longest ago makes room.
    for (size_t i = 0; i < ClientThrottles::maxClients + 10; ++i)
        throttles.failed("10.0." + std::to_string(i), now + std::chrono::milliseconds(1 + i));
    EXPECT_EQ(throttles.size(), ClientThrottles::maxClients);
    // The same moment was refused above, so only a dropped record can make it allowed now.
    EXPECT_TRUE(throttles.allowed("127.0.0.1", now)) << "forgotten first";
}

// After a dropped frame, the frames that build on it are of no use to a decoder, so the gate stays
// shut until a key frame comes that also fits the backlog limit.
TEST(P2PVideoSendGate, DropsUntilAKeyFrameWithRoomArrives) {
    struct Step {
        bool key;
        uint64_t backlog;
        bool sent;
    };
    // The limit is 100 in each step, so a backlog of 101 is too much. The fourth step has no
    // backlog at all and is still dropped, because the third closed the gate.
    const Step steps[] = {
        {true, 0, true},   {false, 10, true},  {false, 101, false}, // link too slow: drop
        {false, 0, false}, {true, 101, false},                      // still waiting; key without room
        {true, 50, true},  {false, 50, true},                       // key with room restarts
    };
    // One gate runs through all the steps, as each expected result depends on those before it.
    VideoSendGate gate;
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(gate.admit(steps[i].key, steps[i].backlog, 100), steps[i].sent) << "step " << i;
}

namespace {

// Leaves room for the media prefix ahead of the payload, the layout pushAudio gets when it is told
// that the data starts at mediaPrefixSize.
Buffer frameBytes(size_t size) {
    return Buffer(wire::mediaPrefixSize + size, 0);
}

} // namespace

// The limits here allow three audio frames and ten control messages. Old audio may be thrown away,
// but a control message is either kept or openly refused.
TEST(P2PClientChannel, IOControlIsKeptWhenMediaOverflows) {
    ClientChannel channel({}, 0, ClientChannel::Role::Client, ChannelLimits{100000, 3, 10});
    channel.opened();
    for (uint32_t i = 0; i < 10; ++i)
        ASSERT_TRUE(channel.pushIOCtrl(i, {}));
    EXPECT_FALSE(channel.pushIOCtrl(10, {})) << "a flood beyond the limit is refused, not dropped silently";
    // Five frames into three places: 1 and 2 are pushed out and 3, 4 and 5 stay, which gives the
    // two drops in the statistics at the end.
    for (uint32_t n = 1; n <= 5; ++n)
        channel.pushAudio(FrameInfo{}, n, frameBytes(160), wire::mediaPrefixSize);
    EXPECT_EQ(channel.audioCount(), 3);
    char buffer[1024];
    unsigned frameNo = 0;
    // The return value is the payload size, 160, without the prefix that was stored in front of
    // it.
    EXPECT_EQ(channel.recvAudio(buffer, sizeof buffer, nullptr, 0, &frameNo), 160);
    EXPECT_EQ(frameNo, 3u) << "the oldest audio went";
    for (uint32_t i = 0; i < 10; ++i) {
        // A value that no message uses, so a call that forgot to set the type would be noticed.
        unsigned type = 99;
        EXPECT_EQ(channel.recvIOCtrl(&type, buffer, sizeof buffer, 0), 0);
        EXPECT_EQ(type, i);
    }
    EXPECT_EQ(channel.stats().AudioDroppedQueueFull, 2u);
}

// The send window moves only by what the device confirms, never past what was sent, and a
// channel that ends wakes a sender waiting for room with the reason and the final counts.
TEST(P2PClientChannel, ConfirmationsOpenTheSendWindowUpToWhatWasSent) {
    ClientChannel channel({}, 0, ClientChannel::Role::Client, ChannelLimits{});
    channel.opened();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(channel.noteSent(true, 10), 0);
    // There is room while sent minus confirmed is below the given window: 3 is not below 3, but it
    // is below 4. A timeout of 0 asks without waiting.
    EXPECT_EQ(channel.waitIOCtrlRoom(3, 0), P2P_AV_ER_TIMEOUT) << "three sent, none confirmed";
    EXPECT_EQ(channel.waitIOCtrlRoom(4, 0), 0);
    // One confirmation leaves two outstanding, which fits a window of three.
    channel.ioctrlTaken(1);
    EXPECT_EQ(channel.waitIOCtrlRoom(3, 0), 0);
    channel.ioctrlTaken(0); // an older count changes nothing
    channel.ioctrlTaken(1000); // more than was sent: clamped, so nothing sent later counts as taken
    unsigned sent = 0;
    unsigned taken = 0;
    EXPECT_EQ(channel.ioctrlProgress(&sent, &taken), 0);
    EXPECT_EQ(sent, 3u);
    EXPECT_EQ(taken, 3u);
    // Four sent and three confirmed leaves one outstanding, so a window of one is full. Had the
    // 1000 been stored as it came, this would look like room.
    ASSERT_EQ(channel.noteSent(true, 10), 0);
    EXPECT_EQ(channel.waitIOCtrlRoom(1, 0), P2P_AV_ER_TIMEOUT);
    channel.closed(P2P_AV_ER_PEER_CLOSED);
    // The channel has already ended, so the reason comes back instead of a timeout.
    EXPECT_EQ(channel.waitIOCtrlRoom(1, 1000), P2P_AV_ER_PEER_CLOSED);
    // The counts are filled in even though the call returns an error, so a sender can tell how
    // many messages were never confirmed.
    EXPECT_EQ(channel.ioctrlProgress(&sent, &taken), P2P_AV_ER_PEER_CLOSED);
    EXPECT_EQ(sent, 4u);
    EXPECT_EQ(taken, 3u);
}

// What a departed peer had already sent is still worth reading; after a local stop the reader gets
// the reason straight away.
TEST(P2PClientChannel, PeerGoneStillHandsOutQueuedIOControlButLocalStopDoesNot) {
    for (const int reason : {P2P_AV_ER_PEER_CLOSED, P2P_AV_ER_INVALID_CHANNEL}) {
        ClientChannel channel({}, 0, ClientChannel::Role::Client, ChannelLimits{});
        channel.opened();
        channel.pushIOCtrl(7, {1, 2});
        channel.closed(reason);
        char buffer[16];
        unsigned type = 0;
        const int first = channel.recvIOCtrl(&type, buffer, sizeof buffer, 0);
        if (reason == P2P_AV_ER_PEER_CLOSED) {
            // The two payload bytes come first, and the reason only once the queue is empty.
            EXPECT_EQ(first, 2);
            EXPECT_EQ(channel.recvIOCtrl(&type, buffer, sizeof buffer, 0), reason);
        } else {
            EXPECT_EQ(first, reason);
        }
        // The count call reports the reason in place of a number in both cases.
        EXPECT_EQ(channel.audioCount(), reason);
    }
}
