// Memory of the relay server program per idle registered device: registers many devices (each a
// real key pair, a real signed registration, a connection held open) and reads how much the
// relay's resident set grew.

#include "BenchReport.h"
#include "RelayProcess.h"
#include "RelayTestKeys.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace p2p::relay;

bool readExactly(int fd, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = read(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One device's registration, done as a device does it; the open descriptor, or -1.
int registerDevice(uint16_t port, const p2ptest::TestKey& key) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    uint8_t message[maxMessageSize];
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !readExactly(fd, message, headerSize + 1 + nonceSize)) {
        close(fd);
        return -1;
    }
    const auto welcome = parseWelcome(std::span<const uint8_t>(message + headerSize, 1 + nonceSize));
    const auto request = encodeRegister(key.registration(welcome ? welcome->nonce : Nonce{}));
    if (!welcome || write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()) ||
        !readExactly(fd, message, headerSize) || message[0] != static_cast<uint8_t>(Type::Registered)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    const int warmUp = options.smoke ? 20 : 200;
    const int count = options.smoke ? 100 : 2000;

    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    p2ptest::RelayProcess relay;
    std::string error;
    // Idle devices ping rarely; the silence time-out must not end them during the measurement.
    if (!relay.start(0, {"--ping-interval-ms", "60000", "--silence-timeout-ms", "600000"}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<p2ptest::TestKey> keys;
    for (int i = 0; i < warmUp + count; ++i)
        keys.push_back(p2ptest::TestKey::generate());

    std::vector<int> connections;
    auto registerRange = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const int fd = registerDevice(relay.port(), keys[static_cast<size_t>(i)]);
            if (fd < 0)
                return false;
            connections.push_back(fd);
        }
        return true;
    };
    // The first registrations pay for the relay's tables and allocator arenas once.
    bool ok = registerRange(0, warmUp);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = relay.residentKiB();
    ok = ok && registerRange(warmUp, warmUp + count);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long after = relay.residentKiB();
    for (const int fd : connections)
        close(fd);
    relay.stop();
    if (!ok || before < 0 || after < 0) {
        std::fprintf(stderr, "registering %d devices failed after %zu\n", count, connections.size());
        return 1;
    }
    std::fprintf(stderr, "relay resident set: %ld KiB before, %ld KiB after %d more devices\n", before, after,
                 count);
    const double perDevice = static_cast<double>(after - before) / count;
    return bench::reportValue("p2p_relay_memory_per_idle_device", perDevice, "KB", "value<64") ? 0 : 1;
}
