// Client library against real device endpoints on loopback.

#include "P2PTestFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <set>
#include <thread>

using namespace p2ptest;

TEST_F(P2PFixture, ConnectsAndLogsInOverLan) {
    int sid = -1;
    const int av = connectAndLogin(password, &sid);
    ASSERT_GE(av, 0);
    IOTCSessionInfo info{};
    EXPECT_EQ(IOTC_Session_Check(sid, &info), 0);
    EXPECT_EQ(std::string(info.UID), uid);
    EXPECT_EQ(info.Path, P2P_PATH_LAN);
    EXPECT_EQ(info.RemotePort, endpoint->listenPort());
    P2PSessionStats stats{};
    ASSERT_EQ(P2P_Session_Get_Stats(sid, &stats), 0);
    EXPECT_EQ(stats.Path, P2P_PATH_LAN);
    EXPECT_EQ(stats.ChannelCount, 1u);
    ASSERT_TRUE(cameraChannel());
    EXPECT_EQ(cameraChannel()->account(), "admin");
}

TEST_F(P2PFixture, WrongPasswordIsRefusedAndOpensNoChannel) {
    int sid = -1;
    EXPECT_EQ(connectAndLogin("wrong", &sid), P2P_AV_ER_WRONG_PASSWORD);
    EXPECT_TRUE(camera->channels.empty());
    // The session stays usable: the right password still logs in.
    EXPECT_GE(avClientStart2(sid, "admin", password, 5, nullptr, 0, nullptr), 0);
}

TEST_F(P2PFixture, RepeatedWrongPasswordsAreThrottled) {
    const auto guess = [](int sid, int i) {
        return avClientStart2(sid, "admin", ("guess-" + std::to_string(i)).c_str(), 5, nullptr, 0, nullptr);
    };
    int sid = -1;
    ASSERT_EQ(connectAndLogin("guess-0", &sid), P2P_AV_ER_WRONG_PASSWORD);
    EXPECT_EQ(guess(sid, 1), P2P_AV_ER_WRONG_PASSWORD);
    EXPECT_EQ(guess(sid, 2), P2P_AV_ER_WRONG_PASSWORD);
    // Three refusals end the session: the device hangs up after its third answer, so a further
    // guess on it is never checked, and once the hang-up has arrived the session is gone.
    const int afterThird = guess(sid, 3);
    EXPECT_LT(afterThird, 0);
    EXPECT_NE(afterThird, P2P_AV_ER_WRONG_PASSWORD);
    IOTCSessionInfo info{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (IOTC_Session_Check(sid, &info) >= 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LT(IOTC_Session_Check(sid, &info), 0);
    EXPECT_TRUE(p2pIsGone(guess(sid, 5)));
    IOTC_Session_Close(sid);
    ASSERT_EQ(connectAndLogin("guess-3", &sid), P2P_AV_ER_WRONG_PASSWORD);
    EXPECT_EQ(guess(sid, 4), P2P_AV_ER_WRONG_PASSWORD);
    // During the penalty even the right password is not checked.
    EXPECT_EQ(avClientStart2(sid, "admin", password, 5, nullptr, 0, nullptr), P2P_AV_ER_LOGIN_THROTTLED);
}

TEST_F(P2PFixture, TextThatCannotBeAUidIsRefusedAtOnce) {
    const char* cases[] = {"",
                           "ABC",
                           "abcdefghijklmnopqrst",
                           "ABCDEFGHIJKLMNOPQRST1",
                           "ABCDEFGHIJKLMNOPQRS0",
                           "ABCDEFGHIJKLMNOPQRS!",
                           "ABCDEFGHIJ KLMNOPQRS"};
    for (const char* text : cases) {
        const int sid = IOTC_Get_SessionID();
        EXPECT_EQ(IOTC_Connect_ByUID_Parallel(text, sid), P2P_ER_UNUSABLE_UID) << "\"" << text << "\"";
        IOTC_Session_Close(sid);
    }
    EXPECT_EQ(IOTC_Connect_ByUID_Parallel(nullptr, 0), P2P_ER_UNUSABLE_UID);
}

TEST_F(P2PFixture, WellFormedUidNobodyAnswersIsAnOrdinaryFailure) {
    const auto other = p2p::DeviceIdentity::generate();
    const int sid = IOTC_Get_SessionID();
    EXPECT_EQ(IOTC_Connect_ByUID_Parallel(other->uid().c_str(), sid), P2P_ER_DEVICE_UNREACHABLE);
    // A failed attempt gives its id back.
    EXPECT_EQ(IOTC_Get_SessionID(), sid);
}

TEST_F(P2PFixture, ConnectAbortEndsTheAttemptAtOnce) {
    const auto other = p2p::DeviceIdentity::generate();
    const int sid = IOTC_Get_SessionID();
    auto result = std::async(std::launch::async,
                             [&] { return IOTC_Connect_ByUID_Parallel(other->uid().c_str(), sid); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(P2P_Connect_Abort(sid), 0);
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(500)), std::future_status::ready);
    EXPECT_EQ(result.get(), P2P_ER_CONNECT_ABORTED);
}

// An impostor on the LAN answers probes for the camera's UID and serves its own key.
class ImpostorFixture : public P2PFixture {
protected:
    void SetUp() override {
        startHost();
        auto real = p2p::DeviceIdentity::generate();
        auto fake = p2p::DeviceIdentity::generate();
        uid = real->uid();
        endpoint = host->addDevice(*real, cameraHandlers(camera));
        impostorEndpoint = host->addDevice(*fake, cameraHandlers(impostorLog, password));
        ASSERT_TRUE(endpoint && impostorEndpoint);
        responder = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(responder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(responder, reinterpret_cast<sockaddr*>(&address), &length);
        responderPort = ntohs(address.sin_port);
        answering = std::thread([this] { answerProbes(); });
    }
    void TearDown() override {
        stop = true;
        shutdown(responder, SHUT_RDWR);
        answering.join();
        close(responder);
        P2PFixture::TearDown();
    }
    // Answers every probe with the real UID and the impostor's session port (wire layout of a
    // probe answer, so the client cannot tell it from a real one).
    void answerProbes() {
        uint8_t request[64];
        while (!stop) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                recvfrom(responder, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n != 48)
                continue;
            // One entry: total 1, first 0, count 1, then the UID and the port.
            uint8_t answer[38] = {'S', 'B', 'X', 'P', 2, 2, 1, 0};
            std::memcpy(answer + 8, request + 8, 4);
            answer[14] = 1;
            const uint16_t port = impostorEndpoint->listenPort();
            std::memcpy(answer + 16, uid.data(), 20);
            answer[36] = static_cast<uint8_t>(port);
            answer[37] = static_cast<uint8_t>(port >> 8);
            sendto(responder, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }
    std::shared_ptr<CameraLog> impostorLog = std::make_shared<CameraLog>();
    std::shared_ptr<p2p::DeviceEndpoint> impostorEndpoint;
    int responder = -1;
    uint16_t responderPort = 0;
    std::atomic<bool> stop{false};
    std::thread answering;
};

TEST_F(ImpostorFixture, ImpostorAloneIsNeverConnected) {
    startClient({responderPort});
    const int sid = IOTC_Get_SessionID();
    EXPECT_EQ(IOTC_Connect_ByUID_Parallel(uid.c_str(), sid), P2P_ER_DEVICE_UNREACHABLE);
    EXPECT_TRUE(impostorLog->sessions.empty()) << "the handshake must fail before a session exists";
}

TEST_F(ImpostorFixture, RealDeviceWinsOverImpostor) {
    startClient({responderPort, host->lanProbePort()});
    int sid = -1;
    ASSERT_GE(connectAndLogin(password, &sid), 0);
    IOTCSessionInfo info{};
    ASSERT_EQ(IOTC_Session_Check(sid, &info), 0);
    EXPECT_EQ(info.RemotePort, endpoint->listenPort());
    EXPECT_TRUE(impostorLog->channels.empty());
}

TEST_F(P2PFixture, IOControlMessagesKeepTheirOrderBothWays) {
    const int av = connectAndLogin();
    ASSERT_GE(av, 0);
    constexpr int count = 500;
    for (int i = 0; i < count; ++i) {
        const uint32_t value = static_cast<uint32_t>(i);
        ASSERT_EQ(avSendIOCtrl(av, i % 2 ? ioEcho : ioQuiet, reinterpret_cast<const char*>(&value), 4), 0);
    }
    int expectedEcho = 1;
    for (int received = 0; received < count / 2; ++received) {
        unsigned type = 0;
        char buffer[1024];
        ASSERT_EQ(avRecvIOCtrl(av, &type, buffer, sizeof buffer, 3000), 4);
        EXPECT_EQ(type, ioEcho + 1);
        uint32_t value = 0;
        std::memcpy(&value, buffer, 4);
        EXPECT_EQ(value, static_cast<uint32_t>(expectedEcho));
        expectedEcho += 2;
    }
    ASSERT_TRUE(camera->waitFor([&] { return camera->quietPayloads.size() == count / 2; }));
    for (size_t i = 0; i < camera->quietPayloads.size(); ++i) {
        uint32_t value = 0;
        std::memcpy(&value, camera->quietPayloads[i].data(), 4);
        EXPECT_EQ(value, 2 * i);
    }
}

TEST_F(P2PFixture, IOControlLimitsAndTimeout) {
    const int av = connectAndLogin();
    ASSERT_GE(av, 0);
    std::vector<char> big(P2P_MAX_IOCTRL_SIZE + 1);
    EXPECT_EQ(avSendIOCtrl(av, ioQuiet, big.data(), static_cast<int>(big.size())), P2P_AV_ER_INVALID_ARG);
    EXPECT_EQ(avSendIOCtrl(av, ioQuiet, nullptr, 0), 0);
    unsigned type = 0;
    char buffer[16];
    EXPECT_EQ(avRecvIOCtrl(av, &type, buffer, sizeof buffer, 50), P2P_AV_ER_TIMEOUT);
    // A reply longer than the caller's buffer is reported, not written past the buffer.
    EXPECT_EQ(avSendIOCtrl(av, ioEcho, big.data(), 100), 0);
    EXPECT_EQ(avRecvIOCtrl(av, &type, buffer, sizeof buffer, 3000), P2P_AV_ER_BUFFER_TOO_SMALL);
}

TEST_F(P2PFixture, VideoAndAudioFramesArriveWithHeaderAndNumbers) {
    const int av = connectAndLogin();
    ASSERT_GE(av, 0);
    auto channel = cameraChannel();
    std::vector<uint8_t> frame(100000);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7);
    // Each frame twice: the first copy meets a buffer one byte too small, the second one that is
    // exactly big enough. Bytes past the buffer handed over must stay untouched.
    ASSERT_EQ(channel->sendVideo(frameInfo(78, true, 1234), frame), 0);
    ASSERT_EQ(channel->sendVideo(frameInfo(78, true, 1234), frame), 0);
    ASSERT_EQ(channel->sendAudio(frameInfo(143, false, 99), std::vector<uint8_t>(320, 0x55)), 0);
    ASSERT_EQ(channel->sendAudio(frameInfo(143, false, 139), std::vector<uint8_t>(320, 0x55)), 0);

    ASSERT_EQ(P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 3000), P2P_MEDIA_VIDEO);
    constexpr char untouched = 0x5A;
    std::vector<char> buffer(524288, untouched);
    int actual = 0, expected = 0, infoSize = 0;
    unsigned frameNo = 0;
    char info[16] = {};
    EXPECT_EQ(avRecvFrameData2(av, buffer.data(), 99999, &actual, &expected, info, 16, &infoSize, &frameNo),
              P2P_AV_ER_BUFFER_TOO_SMALL);
    EXPECT_EQ(expected, 100000);
    EXPECT_EQ(buffer[99999], untouched);
    ASSERT_EQ(P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 3000), P2P_MEDIA_VIDEO);
    ASSERT_EQ(avRecvFrameData2(av, buffer.data(), 100000, &actual, &expected, info, 16, &infoSize, &frameNo),
              100000);
    EXPECT_EQ(buffer[100000], untouched);
    EXPECT_EQ(actual, 100000);
    EXPECT_EQ(infoSize, 16);
    EXPECT_EQ(frameNo, 2u);
    EXPECT_EQ(std::memcmp(info, frameInfo(78, true, 1234).data(), 16), 0);
    EXPECT_EQ(std::memcmp(buffer.data(), frame.data(), frame.size()), 0);
    EXPECT_EQ(avRecvFrameData2(av, buffer.data(), 1000, &actual, &expected, info, 16, &infoSize, &frameNo),
              P2P_AV_ER_NO_DATA_YET);

    ASSERT_TRUE(camera->waitFor([&] { return avCheckAudioBuf(av) == 2; }));
    std::fill(buffer.begin(), buffer.end(), untouched);
    EXPECT_EQ(avRecvAudioData(av, buffer.data(), 319, info, 16, &frameNo), P2P_AV_ER_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer[319], untouched);
    EXPECT_EQ(avRecvAudioData(av, buffer.data(), 320, info, 16, &frameNo), 320);
    EXPECT_EQ(buffer[320], untouched);
    EXPECT_EQ(frameNo, 2u);
    avClientCleanAudioBuf(av);
    EXPECT_EQ(avCheckAudioBuf(av), 0);
}

TEST_F(P2PFixture, FrameNumbersShowFramesDroppedOnEitherSide) {
    videoQueueBytes = 64 * 1024;
    IOTC_DeInitialize();
    startClient({host->lanProbePort()});
    int sid = -1;
    const int av = connectAndLogin(password, &sid);
    ASSERT_GE(av, 0);
    auto channel = cameraChannel();
    const std::vector<uint8_t> payload(10000, 1);
    // The camera loses frame 3 on purpose; then the client does not read while 40 more arrive
    // (a key frame every 10), so its queue drops the oldest, up to a key frame.
    for (int n = 1; n <= 45; ++n) {
        if (n == 3) {
            channel->skipVideoFrame();
            continue;
        }
        ASSERT_EQ(channel->sendVideo(frameInfo(78, n % 10 == 1), payload), 0);
    }
    ASSERT_TRUE(camera->waitFor([&] {
        P2PSessionStats stats{};
        P2P_Session_Get_Stats(sid, &stats);
        return stats.Channels[0].VideoFramesReceived == 44;
    }));
    std::vector<unsigned> numbers;
    std::vector<char> buffer(524288);
    char info[16];
    unsigned frameNo = 0;
    while (avRecvFrameData2(av, buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr, info, 16,
                            nullptr, &frameNo) > 0) {
        if (numbers.empty()) {
            EXPECT_EQ(info[2], 1) << "after overflow the queue starts at a key frame";
        }
        numbers.push_back(frameNo);
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_GT(numbers.front(), 1u);
    EXPECT_EQ(numbers.back(), 45u);
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    P2PSessionStats stats{};
    ASSERT_EQ(P2P_Session_Get_Stats(sid, &stats), 0);
    EXPECT_EQ(stats.Channels[0].VideoFrameNumberGaps, 1u);
    EXPECT_EQ(stats.Channels[0].VideoDroppedQueueFull, 44u - numbers.size());
}

enum class Closer { StopChannel, CloseSession };
enum class Waiter { IOControl, Media };
class WakeOnClose : public P2PFixture, public ::testing::WithParamInterface<std::tuple<Closer, Waiter>> {};

TEST_P(WakeOnClose, BlockedCallReturnsGoneAtOnce) {
    const auto [closer, waiter] = GetParam();
    int sid = -1;
    const int av = connectAndLogin(password, &sid);
    ASSERT_GE(av, 0);
    auto blocked = std::async(std::launch::async, [&, waiter = waiter] {
        if (waiter == Waiter::IOControl) {
            unsigned type = 0;
            char buffer[1024];
            return avRecvIOCtrl(av, &type, buffer, sizeof buffer, 10000);
        }
        return P2P_Wait_Media(av, P2P_MEDIA_VIDEO | P2P_MEDIA_AUDIO, 10000);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (closer == Closer::StopChannel)
        avClientStop(av);
    else
        IOTC_Session_Close(sid);
    ASSERT_EQ(blocked.wait_for(std::chrono::milliseconds(500)), std::future_status::ready);
    const int result = blocked.get();
    EXPECT_EQ(result, closer == Closer::StopChannel ? P2P_AV_ER_INVALID_CHANNEL : P2P_AV_ER_SESSION_CLOSED);
    EXPECT_TRUE(p2pIsGone(result));
    // The camera hears of it.
    ASSERT_TRUE(camera->waitFor([&] { return !camera->channels.empty() && !camera->channels[0]->isOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(All, WakeOnClose,
                         ::testing::Combine(::testing::Values(Closer::StopChannel, Closer::CloseSession),
                                            ::testing::Values(Waiter::IOControl, Waiter::Media)));

TEST_F(P2PFixture, PlaybackChannelOnlyWhenTheCameraServesIt) {
    int sid = -1;
    ASSERT_GE(connectAndLogin(password, &sid), 0);
    EXPECT_EQ(avClientStart2(sid, "admin", password, 5, nullptr, 3, nullptr), P2P_AV_ER_CHANNEL_NOT_SERVED);
    ASSERT_TRUE(camera->waitFor([&] { return !camera->sessions.empty(); }));
    auto session = camera->sessions[0];
    const auto number = session->freeChannelNumber();
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, 1);
    session->serveChannel(*number);
    const int playback = avClientStart2(sid, "admin", password, 5, nullptr, *number, nullptr);
    ASSERT_GE(playback, 0);
    EXPECT_EQ(avClientStart2(sid, "admin", password, 5, nullptr, *number, nullptr), P2P_AV_ER_CHANNEL_IN_USE);
    // The camera ends the playback channel; the client's channel reports the peer gone.
    auto channel = cameraChannel(1);
    channel->close();
    unsigned type = 0;
    char buffer[8];
    EXPECT_EQ(avRecvIOCtrl(playback, &type, buffer, sizeof buffer, 3000), P2P_AV_ER_PEER_CLOSED);
    // A replaced playback's number is not handed out again at once.
    session->stopServingChannel(1);
    EXPECT_EQ(session->freeChannelNumber(), std::optional<uint8_t>(2));
}

TEST_F(P2PFixture, TalkChannelServedByTheClientCarriesAudioToTheCamera) {
    int sid = -1;
    ASSERT_GE(connectAndLogin(password, &sid), 0);
    const int free = IOTC_Session_Get_Free_Channel(sid);
    EXPECT_EQ(free, P2P_MAX_CHANNELS_PER_SESSION - 1);
    int resend = -1;
    const int talk = avServStart3(sid, nullptr, 5, 0, static_cast<unsigned char>(free), &resend);
    ASSERT_GE(talk, 0);
    EXPECT_EQ(resend, 0);
    const auto header = frameInfo(143, false);
    const std::vector<char> samples(160, 0x55);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(avSendAudioData(talk, samples.data(), 160, header.data(), 16), 0);
    ASSERT_TRUE(camera->waitFor([&] { return camera->talkFrameNumbers.size() == 5; }));
    EXPECT_EQ(camera->talkFrameNumbers, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    avServStop(talk);
    EXPECT_EQ(avSendAudioData(talk, samples.data(), 160, header.data(), 16), P2P_AV_ER_INVALID_CHANNEL);
}

TEST_F(P2PFixture, ServeOnAClosedSessionIsGone) {
    int sid = -1;
    ASSERT_GE(connectAndLogin(password, &sid), 0);
    IOTC_Session_Close(sid);
    EXPECT_TRUE(p2pIsGone(avServStart3(sid, nullptr, 1, 0, 5, nullptr)));
}

TEST_F(P2PFixture, LanSearchFindsEveryCameraOnce) {
    std::set<std::string> uids{uid};
    for (int i = 0; i < 2; ++i) {
        auto identity = p2p::DeviceIdentity::generate();
        ASSERT_TRUE(host->addDevice(*identity, cameraHandlers(camera)));
        uids.insert(identity->uid());
    }
    st_LanSearchInfo entries[200];
    std::memset(entries, 0x7F, sizeof entries);
    const int found = IOTC_Lan_Search(entries, 200, 600);
    ASSERT_EQ(found, 3);
    std::set<std::string> seen;
    for (int i = 0; i < found; ++i) {
        seen.insert(entries[i].UID);
        EXPECT_STREQ(entries[i].IP, "127.0.0.1");
        EXPECT_NE(entries[i].Reserved[0] | entries[i].Reserved[1], 0);
    }
    EXPECT_EQ(seen, uids);
    // The array bound is honoured.
    EXPECT_EQ(IOTC_Lan_Search(entries, 1, 300), 1);
}

// A host of many cameras answers each probe with one datagram no longer than the probe, however
// the probe is padded and wherever it asks to start; a search still finds every camera.
TEST_F(P2PFixture, AHundredCamerasAreAllFoundAndNoAnswerIsLongerThanItsProbe) {
    std::set<std::string> uids{uid};
    for (int i = 1; i < 100; ++i) {
        auto identity = p2p::DeviceIdentity::generate();
        ASSERT_TRUE(host->addDevice(*identity, cameraHandlers(camera)));
        uids.insert(identity->uid());
    }
    std::vector<st_LanSearchInfo> entries(200);
    const int found = IOTC_Lan_Search(entries.data(), 200, 600);
    ASSERT_EQ(found, 100);
    std::set<std::string> seen;
    for (int i = 0; i < found; ++i)
        seen.insert(entries[i].UID);
    EXPECT_EQ(seen, uids);

    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host->lanProbePort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    struct Case {
        size_t size;
        uint16_t skip;
    };
    const Case cases[] = {{48, 0}, {69, 0}, {70, 0}, {100, 0}, {700, 40}, {1400, 0}, {1400, 62}, {1400, 99}};
    for (const Case& c : cases) {
        // A request as the wire has it: "SBXP" 2 1 | skip | nonce | no UID | padding.
        std::vector<uint8_t> request(c.size, 0);
        const uint8_t head[] = {'S', 'B', 'X', 'P', 2, 1, static_cast<uint8_t>(c.skip),
                                static_cast<uint8_t>(c.skip >> 8), 7, 7, 7, 7};
        std::memcpy(request.data(), head, sizeof head);
        ASSERT_EQ(sendto(probe, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(request.size()));
        size_t answered = 0;
        int datagrams = 0;
        // Everything that comes back for this probe: the first answer, then a short quiet spell.
        for (int timeoutMs = 2000;; timeoutMs = 100) {
            pollfd descriptor{probe, POLLIN, 0};
            if (poll(&descriptor, 1, timeoutMs) <= 0)
                break;
            uint8_t answer[2048];
            const ssize_t n = recv(probe, answer, sizeof answer, 0);
            ASSERT_GT(n, 16);
            answered += static_cast<size_t>(n);
            ++datagrams;
            EXPECT_EQ(answer[6] | answer[7] << 8, 100) << "the total";
            EXPECT_EQ(answer[12] | answer[13] << 8, c.skip) << "listed from where the probe asked";
        }
        EXPECT_EQ(datagrams, 1) << c.size << " bytes, skip " << c.skip;
        EXPECT_LE(answered, c.size) << "amplified: " << c.size << " bytes, skip " << c.skip;
        std::printf("PROBE request_bytes=%zu skip=%u answer_bytes=%zu ratio=%.2f\n", c.size, c.skip, answered,
                    double(answered) / double(c.size));
    }
    close(probe);
}

TEST_F(P2PFixture, InitialisingTwiceSaysSo) {
    EXPECT_EQ(IOTC_Initialize(0, nullptr, nullptr, nullptr, nullptr), P2P_ER_ALREADY_INITIALIZED);
}
