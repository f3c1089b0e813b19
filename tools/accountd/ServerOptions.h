#pragma once

// The command line of sightbox-accountd.

#include "TestSwitches.h"

#include <cstdint>
#include <string>
#include <vector>

namespace accountd {

struct ServerOptions {
    enum class Command { Serve, AddUser, AddCamera, Help };
    Command command = Command::Serve;
    std::vector<std::string> arguments; // of add-user / add-camera

    std::string stateFolder;
    std::string database; // empty: SQLite in the state folder; else a postgresql:// URL
    std::string host = "127.0.0.1";
    uint16_t port = 8443;
    std::string publicUrl;      // empty: https://host:port as bound
    std::string certificate;    // with key: a deployment's own certificate
    std::string privateKey;
    int64_t sessionIdleSeconds = 1800;
    int64_t resetLinkSeconds = 3600;
    int maxLoginFailures = 5;
    int threads = 4; // requests handled at once
    int maxRegistrations = 5;  // per e-mail address and hour; 4 times as many per client address
    int maxRecoveries = 3;     // per e-mail address and hour; 4 times as many per client address
    int maxSessionsPerAccount = 20;
    int maxConnections = 1000;
    int maxQueuedRequests = 256;
    std::vector<std::string> trustedProxies; // --trusted-proxy, repeatable
    bool quiet = false;
    TestAnswers testAnswers; // --test-result, --test-status, --test-silent
    bool testLogRequestLines = false; // --test-log-request-lines
};

// False with the reason in error for a command line that makes no sense.
bool parseServerOptions(const std::vector<std::string>& arguments, ServerOptions& options, std::string& error);
std::string serverUsage();
// "https://host:port", with brackets around an IPv6 host.
std::string httpsUrl(const std::string& host, uint16_t port);

} // namespace accountd
