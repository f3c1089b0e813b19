// sightbox-relay: the relay ("master") server that devices register with and clients reach them
// through. See RelayServer.h for what it does and README.md ("Running a relay server") for use.

#include "RelayOptions.h"
#include "RelayServer.h"
#include "common/Log.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every registration holds a descriptor: take all the process may have.
void raiseDescriptorLimit(size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < wanted)
        P2P_LOG(Warn,
                "Only %llu descriptors are allowed; fewer devices and sessions than configured will fit.",
                static_cast<unsigned long long>(limit.rlim_cur));
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options =
        p2p::relay::parseRelayArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        if (error.empty()) {
            std::fputs(p2p::relay::relayUsage(), stdout);
            return 0;
        }
        std::fprintf(stderr, "sightbox-relay: %s\n%s", error.c_str(), p2p::relay::relayUsage());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit(options->maxDevices + 2 * options->maxSessions + 64);

    asio::io_context io(1);
    p2p::relay::RelayServer server(io, *options);
    if (!server.start(error)) {
        std::fprintf(stderr, "sightbox-relay: %s\n", error.c_str());
        return 1;
    }
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const asio::error_code& signalError, int) {
        if (signalError)
            return;
        server.stop();
        io.stop();
    });
    const auto endpoint = server.localEndpoint();
    // Scripts and tests read the port from this line when they asked for port 0.
    std::printf("sightbox-relay listening on %s\n",
                (endpoint.address().is_v6() ? "[" + endpoint.address().to_string() + "]"
                                            : endpoint.address().to_string())
                    .append(":" + std::to_string(endpoint.port()))
                    .c_str());
    std::fflush(stdout);
    io.run();
    return 0;
}
