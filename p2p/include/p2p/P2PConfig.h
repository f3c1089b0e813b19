#pragma once

// Settings of the P2P transport, for both the client library and device endpoints.
//
// Source: section [p2p] of the INI file "../conf/deployment.ini" (relative to the working
// directory; the environment variable SIGHTBOX_DEPLOYMENT_INI names another file), read after the
// site file SIGHTBOX_SITE_DEPLOYMENT_INI names, if any (a shared install's). Every key can
// be overridden by an environment variable, which tests and scripts use:
//
//   key                      environment variable                    default
//   relay_hosts              SIGHTBOX_P2P_RELAY_HOSTS                127.0.0.1
//   relay_port               SIGHTBOX_P2P_RELAY_PORT                 32760
//   lan_targets              SIGHTBOX_P2P_LAN_TARGETS                127.0.0.1
//   lan_port                 SIGHTBOX_P2P_LAN_PORT                   32761
//   device_listen_address    SIGHTBOX_P2P_DEVICE_LISTEN_ADDRESS      127.0.0.1
//   connect_timeout_ms       SIGHTBOX_P2P_CONNECT_TIMEOUT_MS         5000
//   login_timeout_ms         SIGHTBOX_P2P_LOGIN_TIMEOUT_MS           10000
//   probe_interval_ms        SIGHTBOX_P2P_PROBE_INTERVAL_MS          250
//   keepalive_interval_ms    SIGHTBOX_P2P_KEEPALIVE_INTERVAL_MS      1000
//   keepalive_timeout_ms     SIGHTBOX_P2P_KEEPALIVE_TIMEOUT_MS       4000
//   video_queue_bytes        SIGHTBOX_P2P_VIDEO_QUEUE_BYTES          4194304
//   audio_queue_frames       SIGHTBOX_P2P_AUDIO_QUEUE_FRAMES         100
//   send_backlog_bytes       SIGHTBOX_P2P_SEND_BACKLOG_BYTES         1048576
//   device_receive_rate      SIGHTBOX_P2P_DEVICE_RECEIVE_RATE        0 (bytes a second; 0 = no limit)
//
// relay_hosts and lan_targets are comma-separated lists of "host" or "host:port" (a missing port
// is relay_port / lan_port). The defaults keep every packet on loopback; searching a real LAN
// means listing its addresses (or its broadcast address) in lan_targets. A value that does not
// parse is logged and the default kept.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#define P2P_CXX_API __declspec(dllexport)
#else
#define P2P_CXX_API __attribute__((visibility("default")))
#endif

namespace p2p {

struct HostPort {
    std::string host;
    uint16_t port = 0;
    bool operator==(const HostPort&) const = default;
};

struct P2PConfig {
    std::vector<HostPort> relayHosts{{"127.0.0.1", 32760}};
    uint16_t relayPort = 32760;
    std::vector<HostPort> lanTargets{{"127.0.0.1", 32761}};
    uint16_t lanPort = 32761; // devices answer probes here; 0 lets a device host pick a free port
    std::string deviceListenAddress = "127.0.0.1"; // where device endpoints accept sessions
    unsigned connectTimeoutMs = 5000;
    unsigned loginTimeoutMs = 10000;
    unsigned probeIntervalMs = 250;
    unsigned keepaliveIntervalMs = 1000;
    unsigned keepaliveTimeoutMs = 4000;
    uint64_t videoQueueBytes = 4u << 20;  // per channel, client side
    unsigned audioQueueFrames = 100;      // per channel, client side
    uint64_t sendBacklogBytes = 1u << 20; // above this, media is dropped instead of queued
    uint64_t deviceReceiveRate = 0;       // device endpoints read no faster (a slow link); 0 = no limit
};

// Reads "host[:port]" lists; entries without a port get defaultPort. Returns nullopt for a
// malformed list (empty host, bad port).
P2P_CXX_API std::optional<std::vector<HostPort>> parseHostList(std::string_view text, uint16_t defaultPort);

// Applies the [p2p] section of INI text to config; unknown keys and other sections are ignored.
P2P_CXX_API void applyIniText(P2PConfig& config, std::string_view iniText);

// Applies the SIGHTBOX_P2P_* variables that getEnv returns (null or empty: not set).
P2P_CXX_API void applyEnvironment(P2PConfig& config, const std::function<const char*(const char*)>& getEnv);

// Defaults, then the INI file (when it exists), then the process environment.
P2P_CXX_API P2PConfig loadP2PConfig();

// Path of the deployment INI file: SIGHTBOX_DEPLOYMENT_INI, else "../conf/deployment.ini".
P2P_CXX_API std::string deploymentIniPath();

// Makes the next IOTC_Initialize use this configuration instead of loadP2PConfig() (tests that
// run client and devices in one process). Pass nullopt to go back to loading.
P2P_CXX_API void setClientConfigOverride(std::optional<P2PConfig> config);

} // namespace p2p
