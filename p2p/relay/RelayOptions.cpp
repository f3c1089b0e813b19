/*
 * Turns the command line into RelayOptions. A table maps option names to parsers bound to fields
 * of one local options object; the argument loop splits off the value, looks up the name and runs
 * the parser, which checks the range and stores the result. The first bad argument ends the parse
 * with a message, so half-filled options are not returned. The ping and silence times are compared
 * only after the loop, when both are final.
 */
#include "RelayOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace p2p::relay {
namespace {

// Accepts text only if from_chars consumes it whole and the number lies within the inclusive
// bounds. An empty string, "10x", a leading space or, for unsigned types, "-1" fails, as does
// 70000 for a uint16_t; out then keeps its old value.
template <typename Number>
bool parseNumber(const std::string& text, Number minimum, Number maximum, Number& out) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

// "host:port" or "[v6 address]:port"; port 0 means any free port.
bool parseListen(const std::string& text, RelayOptions& options) {
    // The last colon separates the port, so colons inside a bracketed v6 address stay with the
    // host.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        // Three characters is the least that leaves something between the brackets.
        if (host.size() < 3 || host.back() != ']')
            return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false; // a v6 address needs its brackets
    }
    uint16_t port = 0;
    if (!parseNumber<uint16_t>(text.substr(colon + 1), 0, 65535, port))
        return false;
    // Stored only once both halves have parsed, so a failure leaves options untouched.
    options.listenHost = std::move(host);
    options.listenPort = port;
    return true;
}

} // namespace

const char* relayUsage() {
    // The defaults in this text are written by hand and must follow the initialisers in
    // RelayOptions.
    return "Usage: sightbox-relay [options]\n"
           "  --listen HOST:PORT          address to listen on (default 127.0.0.1:32760; port 0 picks one)\n"
           "  --max-devices N             registrations held at once (default 10000)\n"
           "  --max-sessions N            relayed sessions at once (default 1000)\n"
           "  --max-opens-per-device N    sessions being set up for one device (default 16)\n"
           "  --ping-interval-ms MS       how often devices ping their registration (default 5000)\n"
           "  --silence-timeout-ms MS     a registration silent this long is dropped (default 15000)\n"
           "  --open-timeout-ms MS        time a device has to open a session's data connection (default "
           "3000)\n"
           "  --greeting-timeout-ms MS    time a new connection has to send its first message (default "
           "5000)\n"
           "  --session-idle-timeout-ms MS  a session with no traffic either way ends (default 120000)\n"
           "  --startup-grace-ms MS       after a start, UIDs not yet seen are answered \"offline\" instead "
           "of\n"
           "                              \"unknown\" while devices re-register (default 10000)\n"
           "  --splice-buffer-bytes N     buffer per direction of a session (default 32768)\n"
           "  --help                      this text\n"
           "Log level: environment variable SIGHTBOX_P2P_LOG (debug, info, warn, error; default warn).\n";
}

std::optional<RelayOptions> parseRelayArguments(const std::vector<std::string>& arguments,
                                                std::string& error) {
    RelayOptions options;
    auto unsignedOption = [&](unsigned& field, unsigned minimum, unsigned maximum) {
        // The field is captured by reference so the parser writes into options; the bounds are
        // copied because they are parameters that end when this builder returns.
        return [&field, minimum, maximum](const std::string& value) {
            return parseNumber(value, minimum, maximum, field);
        };
    };
    auto sizeOption = [&](size_t& field, size_t minimum, size_t maximum) {
        return [&field, minimum, maximum](const std::string& value) {
            return parseNumber(value, minimum, maximum, field);
        };
    };
    const std::map<std::string, std::function<bool(const std::string&)>> withValue = {
        {"--listen", [&](const std::string& value) { return parseListen(value, options); }},
        {"--max-devices", sizeOption(options.maxDevices, 1, 1000000)},
        {"--max-sessions", sizeOption(options.maxSessions, 1, 100000)},
        {"--max-opens-per-device", sizeOption(options.maxOpensPerDevice, 1, 1000)},
        {"--ping-interval-ms", unsignedOption(options.pingIntervalMs, 50, 600000)},
        {"--silence-timeout-ms", unsignedOption(options.silenceTimeoutMs, 100, 3600000)},
        {"--open-timeout-ms", unsignedOption(options.openTimeoutMs, 50, 60000)},
        {"--greeting-timeout-ms", unsignedOption(options.greetingTimeoutMs, 50, 60000)},
        {"--session-idle-timeout-ms", unsignedOption(options.sessionIdleTimeoutMs, 1000, 86400000)},
        {"--startup-grace-ms", unsignedOption(options.startupGraceMs, 0, 600000)},
        {"--splice-buffer-bytes", sizeOption(options.spliceBufferBytes, 4096, 4u << 20)},
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help wins over whatever follows it, but a bad argument before it is reported first.
        if (argument == "--help" || argument == "-h") {
            error.clear();
            return std::nullopt;
        }
        std::string key = argument;
        std::string value;
        bool haveValue = false;
        // Both "--max-devices=5" and "--max-devices 5" work. "--max-devices=" counts as having an
        // empty value, so it fails in the parser instead of taking the next argument.
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            key = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            haveValue = true;
        }
        const auto option = withValue.find(key);
        if (option == withValue.end()) {
            error = "unknown option " + key;
            return std::nullopt;
        }
        if (!haveValue) {
            if (i + 1 >= arguments.size()) {
                error = key + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like: in "--max-devices --help" the
            // value is "--help", which is rejected as a number.
            value = arguments[++i];
        }
        if (!option->second(value)) {
            error = "unusable value for " + key + ": " + value;
            return std::nullopt;
        }
    }
    // Checked here because the options come in either order and defaults count:
    // "--ping-interval-ms 20000" alone fails against the default timeout of 15000.
    if (options.silenceTimeoutMs <= options.pingIntervalMs) {
        error = "--silence-timeout-ms must be longer than --ping-interval-ms";
        return std::nullopt;
    }
    return options;
}

} // namespace p2p::relay
