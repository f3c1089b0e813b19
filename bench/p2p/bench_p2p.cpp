// The P2P transport against plain TCP on loopback, measured in the same run:
// video-sized frame throughput, IO-control cost per message, IO-control round trip, connect and
// login time, and the CPU that receiving a 4 Mbit/s camera stream costs the client.

#include "BareTls.h"
#include "BenchReport.h"
#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr const char* password = "bench-password";
constexpr unsigned ioEcho = 0x100;
constexpr unsigned ioCount = 0x200;

p2p::FrameInfo videoInfo(bool key) {
    p2p::FrameInfo info{};
    info[0] = 78;
    info[2] = key ? 1 : 0;
    return info;
}

p2p::P2PConfig benchConfig() {
    p2p::P2PConfig config;
    config.lanPort = 0;
    config.relayHosts.clear();
    config.probeIntervalMs = 50;
    config.videoQueueBytes = 64u << 20;
    return config;
}

// ---- Plain TCP anchors ----

struct SocketPair {
    int writer = -1;
    int reader = -1;
    SocketPair() {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        listen(listener, 1);
        writer = socket(AF_INET, SOCK_STREAM, 0);
        connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address);
        reader = accept(listener, nullptr, nullptr);
        close(listener);
        const int one = 1;
        setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~SocketPair() {
        close(writer);
        close(reader);
    }
};

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Seconds to move count length-prefixed messages of size bytes from one socket to the other and
// into a receive buffer, as the transport does.
double plainTcpSeconds(size_t size, int count) {
    SocketPair pair;
    std::vector<char> message(size + 8, 7);
    std::vector<char> buffer(std::max<size_t>(size, 524288));
    const auto start = bench::Clock::now();
    std::thread writerThread([&] {
        for (int i = 0; i < count; ++i) {
            const uint32_t length = static_cast<uint32_t>(size);
            std::memcpy(message.data(), &length, 4);
            writeAll(pair.writer, message.data(), message.size());
        }
    });
    for (int i = 0; i < count; ++i) {
        char header[8];
        readAll(pair.reader, header, 8);
        readAll(pair.reader, buffer.data(), size);
    }
    writerThread.join();
    return bench::secondsSince(start);
}

// ---- The transport ----

struct Camera {
    std::mutex lock;
    std::condition_variable changed;
    std::shared_ptr<p2p::DeviceChannel> channel;
    std::atomic<int> counted{0};
};

class Bench {
public:
    bool setUp() {
        p2p::DeviceHostOptions options;
        options.config = benchConfig();
        options.ioThreads = 1; // one camera: a second network thread would only add hand-overs
        host_ = p2p::DeviceHost::create(options);
        auto identity = p2p::DeviceIdentity::generate();
        if (!host_ || !identity)
            return false;
        uid_ = identity->uid();
        p2p::DeviceHandlers handlers;
        handlers.currentPassword = [] { return std::string(password); };
        handlers.onChannelOpened = [this](const std::shared_ptr<p2p::DeviceChannel>& channel) {
            std::lock_guard guard(camera_.lock);
            camera_.channel = channel;
            camera_.changed.notify_all();
        };
        handlers.onIOCtrl = [this](const std::shared_ptr<p2p::DeviceChannel>& channel, uint32_t type,
                                   std::span<const uint8_t>) {
            if (type == ioEcho) {
                const uint8_t reply[8] = {};
                channel->sendIOCtrl(type + 1, reply);
            } else if (++camera_.counted % 1000 == 0) {
                camera_.changed.notify_all();
            }
        };
        if (!host_->addDevice(*identity, handlers))
            return false;
        auto config = benchConfig();
        config.lanTargets = {{"127.0.0.1", host_->lanProbePort()}};
        p2p::setClientConfigOverride(config);
        return IOTC_Initialize(0, "", "", "", "") == 0 && avInitialize(100) == 100;
    }

    void tearDown() {
        IOTC_DeInitialize();
        host_->stop();
    }

    // Connects and logs in; returns the channel handle.
    int login(int* sessionOut) {
        const int sid = IOTC_Get_SessionID();
        if (IOTC_Connect_ByUID_Parallel(uid_.c_str(), sid) != sid)
            return -1;
        *sessionOut = sid;
        return avClientStart2(sid, "admin", password, 10, nullptr, 0, nullptr);
    }

    std::shared_ptr<p2p::DeviceChannel> cameraChannel() {
        std::unique_lock guard(camera_.lock);
        camera_.changed.wait_for(guard, std::chrono::seconds(5), [&] { return camera_.channel != nullptr; });
        return camera_.channel;
    }

    double frameSeconds(int av, size_t size, int count) {
        auto channel = cameraChannel();
        const std::vector<uint8_t> frame(size, 9);
        std::vector<char> buffer(524288);
        const auto start = bench::Clock::now();
        std::thread sender([&] {
            for (int i = 0; i < count;) {
                // Every frame a key frame, so that a full backlog only delays the next one.
                const int result = channel->sendVideo(videoInfo(true), frame);
                if (result == P2P_AV_ER_SEND_QUEUE_FULL)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                else
                    ++i;
            }
        });
        for (int received = 0; received < count;) {
            if (P2P_Wait_Media(av, P2P_MEDIA_VIDEO, 5000) < 0)
                break;
            while (avRecvFrameData2(av, buffer.data(), static_cast<int>(buffer.size()), nullptr, nullptr,
                                    nullptr, 0, nullptr, nullptr) > 0)
                ++received;
        }
        sender.join();
        return bench::secondsSince(start);
    }

    double ioctrlSeconds(int av, int count) {
        const std::vector<char> payload(1024, 3);
        const int before = camera_.counted.load();
        const auto start = bench::Clock::now();
        for (int i = 0; i < count; ++i)
            avSendIOCtrl(av, ioCount, payload.data(), static_cast<int>(payload.size()));
        std::unique_lock guard(camera_.lock);
        camera_.changed.wait_for(guard, std::chrono::seconds(30),
                                 [&] { return camera_.counted.load() - before >= count; });
        return bench::secondsSince(start);
    }

    std::vector<double> roundTripsMs(int av, int count) {
        const std::vector<char> request(1024, 5);
        std::vector<double> samples;
        char reply[1024];
        for (int i = 0; i < count; ++i) {
            const auto start = bench::Clock::now();
            avSendIOCtrl(av, ioEcho, request.data(), static_cast<int>(request.size()));
            unsigned type = 0;
            if (avRecvIOCtrl(av, &type, reply, sizeof reply, 5000) != 8)
                break;
            samples.push_back(bench::secondsSince(start) * 1000.0);
        }
        return samples;
    }

    std::vector<double> connectLoginMs(int count) {
        std::vector<double> samples;
        for (int i = 0; i < count; ++i) {
            const auto start = bench::Clock::now();
            int sid = -1;
            const int av = login(&sid);
            if (av < 0)
                break;
            samples.push_back(bench::secondsSince(start) * 1000.0);
            avClientStop(av);
            IOTC_Session_Close(sid);
        }
        return samples;
    }

private:
    std::shared_ptr<p2p::DeviceHost> host_;
    std::string uid_;
    Camera camera_;
};

// A camera in its own process streaming 4 Mbit/s (25 frames of 20 KB per second), so that the
// CPU figure of this process is the client's alone. Returns the child's pid; the probe port in *port.
pid_t startStreamingCamera(const std::string& keyPath, uint16_t* port) {
    auto identity = p2p::DeviceIdentity::generate();
    if (!identity || !identity->saveToFile(keyPath))
        return -1;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        p2p::DeviceHostOptions options;
        options.config = benchConfig();
        auto host = p2p::DeviceHost::create(options);
        std::mutex lock;
        std::vector<std::shared_ptr<p2p::DeviceChannel>> channels;
        p2p::DeviceHandlers handlers;
        handlers.currentPassword = [] { return std::string(password); };
        handlers.onChannelOpened = [&](const std::shared_ptr<p2p::DeviceChannel>& channel) {
            std::lock_guard guard(lock);
            channels.push_back(channel);
        };
        const bool added = host && host->addDevice(*identity, handlers);
        const uint16_t probePort = added ? host->lanProbePort() : 0;
        if (write(fds[1], &probePort, sizeof probePort) != sizeof probePort || !added)
            _exit(1);
        const std::vector<uint8_t> frame(20000, 1);
        auto next = std::chrono::steady_clock::now();
        for (int n = 0;; ++n) {
            {
                std::lock_guard guard(lock);
                for (auto& channel : channels)
                    channel->sendVideo(videoInfo(n % 25 == 0), frame);
            }
            next += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(next);
        }
    }
    close(fds[1]);
    const bool ok = read(fds[0], port, sizeof *port) == sizeof *port && *port != 0;
    close(fds[0]);
    return ok ? child : -1;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    bool met = true;
    // "--only NAME" runs the measurements whose name contains NAME (for profiling one of them).
    std::string only;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    const auto wanted = [&](const char* name) {
        return only.empty() || std::strstr(name, only.c_str()) != nullptr;
    };

    // The separate camera process starts before any thread of this one.
    char keyDirectory[] = "/tmp/bench-p2p-XXXXXX";
    if (mkdtemp(keyDirectory) == nullptr)
        return 1;
    const std::string keyPath = std::string(keyDirectory) + "/camera.key";
    uint16_t streamingPort = 0;
    const pid_t streamer = startStreamingCamera(keyPath, &streamingPort);
    if (streamer < 0) {
        std::fprintf(stderr, "cannot start the streaming camera\n");
        return 1;
    }

    Bench bench;
    if (!bench.setUp()) {
        std::fprintf(stderr, "set-up failed\n");
        kill(streamer, SIGKILL);
        return 1;
    }
    int sid = -1;
    const int av = bench.login(&sid);
    if (av < 0) {
        std::fprintf(stderr, "login failed: %d\n", av);
        kill(streamer, SIGKILL);
        return 1;
    }

    // On a shared machine one run of either side can be hit by other work; both sides are
    // measured three times, interleaved, and each keeps its best run.
    const int rounds = options.smoke ? 1 : 3;

    // 100 KB frames.
    if (wanted("p2p_frame_100k_throughput")) {
        const int count = options.smoke ? 50 : 2000;
        const double megabytes = 100000.0 * count / 1e6;
        bench.frameSeconds(av, 100000, options.smoke ? 10 : 200); // warm-up
        double anchor = 0, ours = 0, bareTls = 0;
        for (int round = 0; round < rounds; ++round) {
            anchor = std::max(anchor, megabytes / plainTcpSeconds(100000, count));
            ours = std::max(ours, megabytes / bench.frameSeconds(av, 100000, count));
            bareTls = std::max(bareTls, megabytes / p2pbench::bareTlsSeconds(100000, count));
        }
        met &= bench::report("p2p_frame_100k_throughput", ours, anchor, "MB/s", ">=0.7");
        // The same bytes through plain OpenSSL TLS: shows how much of the gap to plain TCP is the
        // encryption every session must have, and how much is the transport's own.
        met &= bench::report("p2p_frame_100k_vs_bare_tls", ours, bareTls, "MB/s", ">=1");
    }
    // 1 KB IO-control messages, cost per message.
    if (wanted("p2p_ioctrl_1k_cost")) {
        const int count = options.smoke ? 1000 : 30000;
        double anchor = 1e9, ours = 1e9;
        for (int round = 0; round < rounds; ++round) {
            anchor = std::min(anchor, plainTcpSeconds(1024, count) / count * 1e6);
            ours = std::min(ours, bench.ioctrlSeconds(av, count) / count * 1e6);
        }
        met &= bench::report("p2p_ioctrl_1k_cost", ours, anchor, "us/msg", "<=2");
    }
    // IO-control round trip on the LAN path.
    if (wanted("p2p_ioctrl_roundtrip_p99_lan")) {
        auto samples = bench.roundTripsMs(av, options.smoke ? 50 : 3000);
        met &= bench::reportValue("p2p_ioctrl_roundtrip_p99_lan", bench::percentile(samples, 99), "ms",
                                  "value<2");
    }
    // Connect and log in by UID.
    if (wanted("p2p_connect_login_median_lan")) {
        auto samples = bench.connectLoginMs(options.smoke ? 3 : 40);
        met &= bench::reportValue("p2p_connect_login_median_lan", bench::percentile(samples, 50), "ms",
                                  "value<50");
    }
    avClientStop(av);
    IOTC_Session_Close(sid);
    bench.tearDown();

    // Receiving a 4 Mbit/s stream from the other process: this process's CPU share of one core.
    if (wanted("p2p_receive_4mbit_cpu")) {
        auto config = benchConfig();
        config.lanTargets = {{"127.0.0.1", streamingPort}};
        p2p::setClientConfigOverride(config);
        IOTC_Initialize(0, "", "", "", "");
        avInitialize(10);
        auto identity = p2p::DeviceIdentity::loadFromFile(keyPath);
        const int streamSid = IOTC_Get_SessionID();
        double share = 100.0;
        if (identity && IOTC_Connect_ByUID_Parallel(identity->uid().c_str(), streamSid) == streamSid) {
            const int channel = avClientStart2(streamSid, "admin", password, 10, nullptr, 0, nullptr);
            std::vector<char> buffer(524288);
            const double seconds = options.smoke ? 1.0 : 10.0;
            const double cpuStart = bench::processCpuSeconds();
            const auto start = bench::Clock::now();
            uint64_t bytes = 0;
            while (channel >= 0 && bench::secondsSince(start) < seconds) {
                if (P2P_Wait_Media(channel, P2P_MEDIA_VIDEO, 200) < 0)
                    continue;
                int size = 0;
                while ((size = avRecvFrameData2(channel, buffer.data(), static_cast<int>(buffer.size()),
                                                nullptr, nullptr, nullptr, 0, nullptr, nullptr)) > 0)
                    bytes += static_cast<uint64_t>(size);
            }
            const double wall = bench::secondsSince(start);
            share = (bench::processCpuSeconds() - cpuStart) / wall * 100.0;
            std::fprintf(stderr, "received %.2f Mbit/s\n", bytes * 8 / wall / 1e6);
        }
        met &= bench::reportValue("p2p_receive_4mbit_cpu", share, "%core", "value<1");
        IOTC_DeInitialize();
    }
    kill(streamer, SIGKILL);
    waitpid(streamer, nullptr, 0);
    std::remove(keyPath.c_str());
    rmdir(keyDirectory);
    return options.smoke || met ? 0 : 1;
}
