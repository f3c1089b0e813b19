// The relay server program spoken to byte by byte: who may register, what a client hears, and
// how a session is spliced.

#include "RelayProcess.h"
#include "RelayTestKeys.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

using namespace p2p::relay;
using p2ptest::RelayProcess;
using p2ptest::TestKey;

namespace {

// One blocking connection to the relay with bounded reads.
class Peer {
public:
    explicit Peer(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { close(fd_); }
    bool connected() const { return connected_; }

    void send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Exactly n bytes, or fewer when the relay closed or nothing came for 3 s.
    std::vector<uint8_t> receive(size_t n) {
        std::vector<uint8_t> bytes(n);
        size_t have = 0;
        while (have < n) {
            pollfd entry{fd_, POLLIN, 0};
            if (poll(&entry, 1, 3000) <= 0)
                break;
            const ssize_t got = read(fd_, bytes.data() + have, n - have);
            if (got <= 0)
                break;
            have += static_cast<size_t>(got);
        }
        bytes.resize(have);
        return bytes;
    }

    // The next message: its type and body; nullopt when none came whole.
    std::optional<std::pair<Type, std::vector<uint8_t>>> message() {
        const auto head = receive(headerSize);
        if (head.size() != headerSize)
            return std::nullopt;
        const auto parsed = parseHeader(std::span<const uint8_t, headerSize>(head.data(), headerSize));
        if (!parsed)
            return std::nullopt;
        auto body = receive(parsed->bodyLength);
        if (body.size() != parsed->bodyLength)
            return std::nullopt;
        return std::make_pair(parsed->type, std::move(body));
    }

    Nonce welcome() {
        const auto greeting = message();
        EXPECT_TRUE(greeting && greeting->first == Type::Welcome);
        const auto parsed = greeting ? parseWelcome(greeting->second) : std::nullopt;
        return parsed ? parsed->nonce : Nonce{};
    }

    // True once the relay has closed the connection (end of stream within 3 s; what it sent
    // before is skipped).
    bool closedByRelay() {
        char skipped[256];
        for (;;) {
            pollfd entry{fd_, POLLIN, 0};
            if (poll(&entry, 1, 3000) <= 0)
                return false;
            if (read(fd_, skipped, sizeof skipped) <= 0)
                return true;
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

Type answerTo(uint16_t port, const std::string& uid) {
    Peer client(port);
    client.welcome();
    client.send(encodeConnect(uid));
    const auto answer = client.message();
    return answer ? answer->first : Type::Welcome;
}

class RelayProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(relay.start(0,
                                {"--startup-grace-ms", "0", "--ping-interval-ms", "100",
                                 "--silence-timeout-ms", "400", "--open-timeout-ms", "500"},
                                error))
            << error;
    }
    RelayProcess relay;
};

} // namespace

TEST_F(RelayProtocol, RefusesRegistrationsThatDoNotProveTheUidsKey) {
    const TestKey device = TestKey::generate();
    const TestKey other = TestKey::generate();
    struct Case {
        const char* what;
        std::function<Registration(const Nonce&)> make;
        Refusal expected;
    };
    const Case cases[] = {
        {"another key under the UID",
         [&](const Nonce& nonce) {
             Registration registration = other.registration(nonce);
             registration.uid = device.uid;
             return registration;
         },
         Refusal::KeyMismatch},
        {"the UID's key, signed by another",
         [&](const Nonce& nonce) {
             Registration registration = device.registration(nonce);
             registration.signature = other.sign(registrationMessage(nonce, device.uid, device.publicKey));
             return registration;
         },
         Refusal::BadSignature},
        {"a registration recorded on another connection",
         [&](const Nonce&) {
             Peer earlier(relay.port());
             return device.registration(earlier.welcome());
         },
         Refusal::BadSignature},
    };
    for (const auto& c : cases) {
        Peer peer(relay.port());
        ASSERT_TRUE(peer.connected());
        peer.send(encodeRegister(c.make(peer.welcome())));
        const auto answer = peer.message();
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->first, Type::Refused) << c.what;
        EXPECT_EQ(parseRefused(answer->second), c.expected) << c.what;
        EXPECT_TRUE(peer.closedByRelay()) << c.what;
    }
    EXPECT_EQ(answerTo(relay.port(), device.uid), Type::Unknown) << "nobody registered it";
}

TEST_F(RelayProtocol, SplicesAClientToTheDataConnectionItsDeviceOpens) {
    const TestKey device = TestKey::generate();
    Peer control(relay.port());
    control.send(encodeRegister(device.registration(control.welcome())));
    const auto registered = control.message();
    ASSERT_TRUE(registered && registered->first == Type::Registered);
    const auto times = parseRegistered(registered->second);
    ASSERT_TRUE(times);
    EXPECT_EQ(times->intervalMs, 100u);
    EXPECT_EQ(times->timeoutMs, 400u);
    control.send(encodeEmpty(Type::Ping));
    const auto pong = control.message();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->first, Type::Ping);

    Peer client(relay.port());
    client.welcome();
    client.send(encodeConnect(device.uid));
    const auto open = control.message();
    ASSERT_TRUE(open && open->first == Type::Open);
    const auto request = parseOpen(open->second);
    ASSERT_TRUE(request);
    EXPECT_EQ(addressText(request->client), "127.0.0.1") << "the client's address as the relay sees it";
    const auto token = std::optional<Token>(request->token);

    Peer data(relay.port());
    data.welcome();
    data.send(encodeToken(Type::Accept, *token));
    const auto dataSpliced = data.message();
    ASSERT_TRUE(dataSpliced);
    EXPECT_EQ(dataSpliced->first, Type::Spliced);
    const auto clientSpliced = client.message();
    ASSERT_TRUE(clientSpliced);
    EXPECT_EQ(clientSpliced->first, Type::Spliced);

    // From here the relay forwards bytes it does not look into, both ways.
    const std::vector<uint8_t> up = {0x16, 0x03, 0x01, 0xFF, 0x00, 'u', 'p'};
    const std::vector<uint8_t> down(100000, 0xA5);
    client.send(up);
    EXPECT_EQ(data.receive(up.size()), up);
    data.send(down);
    EXPECT_EQ(client.receive(down.size()), down);

    // The token opened its session and is spent.
    Peer replay(relay.port());
    replay.welcome();
    replay.send(encodeToken(Type::Accept, *token));
    const auto refused = replay.message();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->first, Type::Refused);
    EXPECT_EQ(parseRefused(refused->second), Refusal::BadToken);
}

TEST_F(RelayProtocol, ASilentOrUnresponsiveDeviceIsOfflineNotUnknown) {
    const TestKey device = TestKey::generate();
    {
        Peer control(relay.port());
        control.send(encodeRegister(device.registration(control.welcome())));
        ASSERT_TRUE(control.message());
        // It opens no data connection when asked: the client hears "offline" after the open time-out.
        EXPECT_EQ(answerTo(relay.port(), device.uid), Type::Offline);
        // It stops pinging: the relay drops the registration after the silence time-out.
        EXPECT_TRUE(control.closedByRelay());
    }
    EXPECT_EQ(answerTo(relay.port(), device.uid), Type::Offline) << "registered once, so not unknown";
}

TEST_F(RelayProtocol, AConnectionThatBreaksTheProtocolIsClosed) {
    const std::vector<std::vector<uint8_t>> openings = {
        {9, 9, 9, 9},                     // no such type
        encodeEmpty(Type::Ping),          // a ping before registering
        encodeOpen({}),                   // a relay-only message
        {5,   0,   20,  0,   'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
         'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't'},
    };
    for (const auto& opening : openings) {
        Peer peer(relay.port());
        peer.welcome();
        peer.send(opening);
        const auto answer = peer.message();
        ASSERT_TRUE(answer) << int(opening[0]);
        EXPECT_EQ(answer->first, Type::Refused);
        EXPECT_EQ(parseRefused(answer->second), Refusal::BadMessage);
        EXPECT_TRUE(peer.closedByRelay());
    }
}
