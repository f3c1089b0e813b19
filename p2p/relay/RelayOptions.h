#pragma once

// Settings of the relay server, all from its command line (sightbox-relay --help lists them).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace p2p::relay {

struct RelayOptions {
    std::string listenHost = "127.0.0.1";   // loopback unless the operator says otherwise
    uint16_t listenPort = 32760;            // 0 picks a free port (printed at start)
    size_t maxDevices = 10000;              // registrations held at once
    size_t maxSessions = 1000;              // relayed sessions, including those being set up
    size_t maxOpensPerDevice = 16;          // sessions being set up for one device
    unsigned pingIntervalMs = 5000;         // devices send a ping this often ...
    unsigned silenceTimeoutMs = 15000;      // ... and a registration silent this long is dropped
    unsigned openTimeoutMs = 3000;          // a device must open its data connection within this
    unsigned greetingTimeoutMs = 5000;      // a new connection must say what it is within this
    unsigned sessionIdleTimeoutMs = 120000; // a relayed session with no byte either way ends
    unsigned startupGraceMs = 10000;        // after a start, unseen UIDs are "offline", not "unknown"
    size_t spliceBufferBytes = 32 * 1024;   // per direction of a relayed session
};

// Parses the arguments after the program name. nullopt with error set for a bad command line;
// nullopt with error empty when only the help was asked for.
std::optional<RelayOptions> parseRelayArguments(const std::vector<std::string>& arguments,
                                                std::string& error);

const char* relayUsage();

} // namespace p2p::relay
