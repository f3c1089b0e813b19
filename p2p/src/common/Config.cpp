#include "p2p/P2PConfig.h"

#include "common/Log.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace p2p {
namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// INI writers (QSettings among them) quote values that contain commas or blanks.
std::string_view unquote(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    text = trim(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<uint16_t> parsePort(std::string_view text) {
    const auto value = parseNumber<unsigned>(text);
    if (!value || *value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(*value);
}

// Applies one key; returns false for a value that does not parse (the caller logs it).
// Unknown keys are accepted and ignored so that a newer file works with an older build.
bool applyKey(P2PConfig& config, std::string_view key, std::string_view value) {
    auto setUnsigned = [&](unsigned& field, unsigned minimum) {
        const auto number = parseNumber<unsigned>(value);
        if (!number || *number < minimum)
            return false;
        field = *number;
        return true;
    };
    auto setBytes = [&](uint64_t& field) {
        const auto number = parseNumber<uint64_t>(value);
        if (!number || *number < 65536)
            return false;
        field = *number;
        return true;
    };
    if (key == "relay_port") {
        const auto port = parsePort(value);
        if (!port)
            return false;
        for (auto& host : config.relayHosts)
            if (host.port == config.relayPort)
                host.port = *port;
        config.relayPort = *port;
        return true;
    }
    if (key == "lan_port") {
        const auto port = parsePort(value);
        if (!port)
            return false;
        for (auto& target : config.lanTargets)
            if (target.port == config.lanPort)
                target.port = *port;
        config.lanPort = *port;
        return true;
    }
    if (key == "relay_hosts") {
        const auto hosts = parseHostList(value, config.relayPort);
        if (!hosts)
            return false;
        config.relayHosts = *hosts;
        return true;
    }
    if (key == "lan_targets") {
        const auto targets = parseHostList(value, config.lanPort);
        if (!targets)
            return false;
        config.lanTargets = *targets;
        return true;
    }
    if (key == "device_listen_address") {
        if (trim(value).empty())
            return false;
        config.deviceListenAddress = std::string(trim(value));
        return true;
    }
    if (key == "connect_timeout_ms")
        return setUnsigned(config.connectTimeoutMs, 100);
    if (key == "login_timeout_ms")
        return setUnsigned(config.loginTimeoutMs, 100);
    if (key == "probe_interval_ms")
        return setUnsigned(config.probeIntervalMs, 10);
    if (key == "keepalive_interval_ms")
        return setUnsigned(config.keepaliveIntervalMs, 50);
    if (key == "keepalive_timeout_ms")
        return setUnsigned(config.keepaliveTimeoutMs, 200);
    if (key == "audio_queue_frames")
        return setUnsigned(config.audioQueueFrames, 1);
    if (key == "video_queue_bytes")
        return setBytes(config.videoQueueBytes);
    if (key == "send_backlog_bytes")
        return setBytes(config.sendBacklogBytes);
    if (key == "device_receive_rate") {
        const auto number = parseNumber<uint64_t>(value);
        if (!number || (*number != 0 && *number < 1024))
            return false;
        config.deviceReceiveRate = *number;
        return true;
    }
    return true;
}

struct EnvironmentKey {
    const char* variable;
    const char* key;
};
// Ports first, so that host lists given in the same environment use the new default port.
constexpr EnvironmentKey environmentKeys[] = {
    {"SIGHTBOX_P2P_RELAY_PORT", "relay_port"},
    {"SIGHTBOX_P2P_LAN_PORT", "lan_port"},
    {"SIGHTBOX_P2P_RELAY_HOSTS", "relay_hosts"},
    {"SIGHTBOX_P2P_LAN_TARGETS", "lan_targets"},
    {"SIGHTBOX_P2P_DEVICE_LISTEN_ADDRESS", "device_listen_address"},
    {"SIGHTBOX_P2P_CONNECT_TIMEOUT_MS", "connect_timeout_ms"},
    {"SIGHTBOX_P2P_LOGIN_TIMEOUT_MS", "login_timeout_ms"},
    {"SIGHTBOX_P2P_PROBE_INTERVAL_MS", "probe_interval_ms"},
    {"SIGHTBOX_P2P_KEEPALIVE_INTERVAL_MS", "keepalive_interval_ms"},
    {"SIGHTBOX_P2P_KEEPALIVE_TIMEOUT_MS", "keepalive_timeout_ms"},
    {"SIGHTBOX_P2P_VIDEO_QUEUE_BYTES", "video_queue_bytes"},
    {"SIGHTBOX_P2P_AUDIO_QUEUE_FRAMES", "audio_queue_frames"},
    {"SIGHTBOX_P2P_SEND_BACKLOG_BYTES", "send_backlog_bytes"},
    {"SIGHTBOX_P2P_DEVICE_RECEIVE_RATE", "device_receive_rate"},
};

std::mutex overrideLock;
std::optional<P2PConfig> clientOverride;

} // namespace

std::optional<std::vector<HostPort>> parseHostList(std::string_view text, uint16_t defaultPort) {
    std::vector<HostPort> result;
    text = trim(unquote(trim(text)));
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty())
            continue;
        HostPort entry;
        const auto colon = item.rfind(':');
        // A bare IPv6 address has several colons and no port; "[::1]:port" has both.
        if (item.front() == '[') {
            const auto close = item.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            entry.host = std::string(item.substr(1, close - 1));
            const auto rest = item.substr(close + 1);
            if (rest.empty())
                entry.port = defaultPort;
            else if (rest.front() == ':' && parsePort(rest.substr(1)))
                entry.port = *parsePort(rest.substr(1));
            else
                return std::nullopt;
        } else if (colon != std::string_view::npos && item.find(':') == colon) {
            const auto port = parsePort(item.substr(colon + 1));
            if (!port)
                return std::nullopt;
            entry.host = std::string(trim(item.substr(0, colon)));
            entry.port = *port;
        } else {
            entry.host = std::string(item);
            entry.port = defaultPort;
        }
        if (entry.host.empty() || entry.port == 0)
            return std::nullopt;
        result.push_back(std::move(entry));
    }
    return result;
}

void applyIniText(P2PConfig& config, std::string_view iniText) {
    bool inSection = false;
    std::istringstream lines{std::string(iniText)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view text = trim(line);
        if (text.empty() || text.front() == ';' || text.front() == '#')
            continue;
        if (text.front() == '[') {
            inSection = text == "[p2p]";
            continue;
        }
        if (!inSection)
            continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trim(text.substr(0, equals));
        const std::string_view value = unquote(trim(text.substr(equals + 1)));
        if (!applyKey(config, key, value))
            P2P_LOG(Warn, "Setting p2p/%.*s has an unusable value, the default is kept.",
                    static_cast<int>(key.size()), key.data());
    }
}

void applyEnvironment(P2PConfig& config, const std::function<const char*(const char*)>& getEnv) {
    for (const auto& entry : environmentKeys) {
        const char* value = getEnv(entry.variable);
        if (value == nullptr || *value == '\0')
            continue;
        if (!applyKey(config, entry.key, value))
            P2P_LOG(Warn, "Environment variable %s has an unusable value, ignored.", entry.variable);
    }
}

std::string deploymentIniPath() {
    const char* path = std::getenv("SIGHTBOX_DEPLOYMENT_INI");
    if (path != nullptr && *path != '\0')
        return path;
    return "../conf/deployment.ini";
}

namespace {

void applyIniFile(P2PConfig& config, const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return;
    std::stringstream text;
    text << file.rdbuf();
    applyIniText(config, text.str());
}

} // namespace

P2PConfig loadP2PConfig() {
    P2PConfig config;
    // Site settings of a shared install first; the user's own file overrides them key by key.
    const char* site = std::getenv("SIGHTBOX_SITE_DEPLOYMENT_INI");
    if (site != nullptr && *site != '\0')
        applyIniFile(config, site);
    applyIniFile(config, deploymentIniPath());
    applyEnvironment(config, [](const char* name) { return std::getenv(name); });
    return config;
}

void setClientConfigOverride(std::optional<P2PConfig> config) {
    std::lock_guard lock(overrideLock);
    clientOverride = std::move(config);
}

// Used by the client library at IOTC_Initialize.
P2PConfig clientConfig() {
    {
        std::lock_guard lock(overrideLock);
        if (clientOverride)
            return *clientOverride;
    }
    return loadP2PConfig();
}

} // namespace p2p
