/*
 * Turns the command line into a ServerOptions. parseServerOptions() walks the arguments once,
 * storing option values and collecting the remaining words; then it checks the rules that span
 * several options, and last lets the first word choose the command and hands the others on as its
 * arguments. The first problem found ends the work with false and a reason in error. Options may
 * then be half filled, so a caller can rely on them only after true.
 */
#include "ServerOptions.h"

#include "ForwardedFor.h"

#include <charconv>
#include <cstdlib>

namespace accountd {

namespace {

// The whole text must be one decimal number from low to high, both included. from_chars skips no
// spaces and takes no plus sign, and rest must reach the end, so "80x", " 80" and "" fail. The
// range is checked after number is written: "70000" against 0 to 65535 returns false but leaves
// 70000 in number.
bool parseNumber(const std::string& text, int64_t low, int64_t high, int64_t& number) {
    const char* end = text.data() + text.size();
    const auto [rest, code] = std::from_chars(text.data(), end, number);
    return code == std::errc() && rest == end && number >= low && number <= high;
}

// Writes to options only once both halves are valid, so a refused text leaves the host and port as
// they were. The caller words the error.
bool parseListen(const std::string& text, ServerOptions& options) {
    // The last colon is the separator because an IPv6 host has colons of its own: "[::1]:8443"
    // splits at index 5 into "[::1]" and "8443".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string host = text.substr(0, colon);
    // The host is stored without brackets, the form isLoopbackHost() can parse; httpsUrl() puts
    // them back. "[]" shrinks to an empty host, which the next check refuses.
    if (host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int64_t port = 0;
    if (host.empty() || !parseNumber(text.substr(colon + 1), 0, 65535, port))
        return false;
    options.host = host;
    options.port = static_cast<uint16_t>(port);
    return true;
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_STATE_HOME would give
// "/sightbox-accountd" at the root of the file system. With neither variable the path is relative,
// so it depends on the directory the server is started in.
std::string defaultStateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/sightbox-accountd";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state/sightbox-accountd";
    return "sightbox-accountd-state";
}

} // namespace

std::string httpsUrl(const std::string& host, uint16_t port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return "https://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool parseServerOptions(const std::vector<std::string>& arguments, ServerOptions& options, std::string& error) {
    options.stateFolder = defaultStateFolder();
    std::vector<std::string> words;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the following word as the option's value and moves i onto it, so that the loop
        // does not read the value as an option too. The reference argument still names the option
        // itself, which is what the error messages need.
        auto next = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        auto nextNumber = [&](int64_t low, int64_t high, int64_t& out) {
            std::string text;
            if (!next(text))
                return false;
            if (!parseNumber(text, low, high, out)) {
                error = argument + " needs a number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        std::string text;
        int64_t number = 0;
        if (argument == "--help" || argument == "-h") {
            // Help ends the parsing where it stands: later arguments are not read and the checks
            // after the loop are skipped. "--help --nonsense" succeeds, while "--nonsense --help"
            // stops at the unknown option.
            options.command = ServerOptions::Command::Help;
            return true;
        } else if (argument == "--state") {
            if (!next(options.stateFolder))
                return false;
        } else if (argument == "--database") {
            if (!next(options.database))
                return false;
            // rfind() from position 0 can match only at the start, which makes it a prefix test.
            // The rest of the URL is not examined here.
            if (options.database.rfind("postgresql://", 0) != 0 && options.database.rfind("postgres://", 0) != 0) {
                error = "--database needs a postgresql:// URL (without it the server uses SQLite in the state folder)";
                return false;
            }
        } else if (argument == "--listen") {
            if (!next(text))
                return false;
            if (!parseListen(text, options)) {
                error = "--listen needs HOST:PORT, for example 127.0.0.1:8443 (port 0: any free port)";
                return false;
            }
        } else if (argument == "--public-url") {
            if (!next(options.publicUrl))
                return false;
        } else if (argument == "--cert") {
            if (!next(options.certificate))
                return false;
        } else if (argument == "--key") {
            if (!next(options.privateKey))
                return false;
        } else if (argument == "--session-idle") {
            // At most seven days, 604800 seconds. The lower bound is 1 because with 0
            // SessionTable::touch() would find a session idle at its very first request, as 0 >= 0
            // holds.
            if (!nextNumber(1, 7 * 24 * 3600, options.sessionIdleSeconds))
                return false;
        } else if (argument == "--reset-link-lifetime") {
            if (!nextNumber(0, 7 * 24 * 3600, options.resetLinkSeconds))
                return false;
        } else if (argument == "--max-login-failures") {
            if (!nextNumber(1, 1000, number))
                return false;
            options.maxLoginFailures = static_cast<int>(number);
        } else if (argument == "--max-registrations" || argument == "--max-recoveries") {
            if (!nextNumber(1, 1000, number))
                return false;
            (argument == "--max-registrations" ? options.maxRegistrations : options.maxRecoveries) =
                static_cast<int>(number);
        } else if (argument == "--max-sessions-per-account") {
            if (!nextNumber(1, 1000, number))
                return false;
            options.maxSessionsPerAccount = static_cast<int>(number);
        } else if (argument == "--max-connections") {
            if (!nextNumber(1, 1000000, number))
                return false;
            options.maxConnections = static_cast<int>(number);
        } else if (argument == "--max-queued-requests") {
            if (!nextNumber(1, 1000000, number))
                return false;
            options.maxQueuedRequests = static_cast<int>(number);
        } else if (argument == "--trusted-proxy") {
            if (!next(text))
                return false;
            if (!isIpAddress(text)) {
                error = "--trusted-proxy needs the proxy's numeric address, for example 10.0.0.5";
                return false;
            }
            // Repeats add up here, whereas a single-valued option given twice keeps its last
            // value.
            options.trustedProxies.push_back(text);
        } else if (argument == "--threads") {
            if (!nextNumber(1, 256, number))
                return false;
            options.threads = static_cast<int>(number);
        } else if (argument == "--test-result" || argument == "--test-status" || argument == "--test-silent" ||
                   argument == "--test-malformed") {
            // The last branch stands for --test-malformed, the one name left by the condition
            // above. A further switch added to that condition needs a branch of its own here, or
            // it would be stored as Malformed.
            const TestAnswer::Kind kind = argument == "--test-result"   ? TestAnswer::Kind::Result
                                          : argument == "--test-status" ? TestAnswer::Kind::Status
                                          : argument == "--test-silent" ? TestAnswer::Kind::Silent
                                                                        : TestAnswer::Kind::Malformed;
            if (!next(text) || !addTestAnswer(kind, text, options.testAnswers, error))
                return false;
        } else if (argument == "--test-log-request-lines") {
            options.testLogRequestLines = true;
        } else if (argument == "--quiet") {
            options.quiet = true;
        } else if (argument.rfind("--", 0) == 0) {
            error = "unknown option " + argument;
            return false;
        } else {
            // Not starting with two dashes, it is a command or a command's argument; which of them
            // is settled after the loop, so options may stand before, between or after these
            // words.
            words.push_back(argument);
        }
    }
    // True when exactly one of the two is set. This has to wait for the end of the loop, since the
    // options may come in either order.
    if (options.certificate.empty() != options.privateKey.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    const bool testSwitches = !options.testAnswers.empty() || options.testLogRequestLines;
    if (testSwitches && !isLoopbackHost(options.host)) {
        // Made-up answers must never reach anyone but the tests on this machine.
        error = "test switches need a loopback address to listen on, not " + options.host;
        return false;
    }
    if (testSwitches && !words.empty() && words[0] != "serve") {
        error = "test switches apply to serve only";
        return false;
    }
    // No words at all means serve. The sizes compared below include the command itself, so
    // add-camera with its three arguments needs 4.
    if (words.empty() || words[0] == "serve") {
        if (words.size() > 1) {
            error = "serve takes no arguments";
            return false;
        }
        options.command = ServerOptions::Command::Serve;
    } else if (words[0] == "add-user") {
        if (words.size() != 2) {
            error = "add-user needs EMAIL (the password comes on standard input)";
            return false;
        }
        options.command = ServerOptions::Command::AddUser;
    } else if (words[0] == "add-camera") {
        if (words.size() != 4) {
            error = "add-camera needs EMAIL UID NAME (the camera password comes on standard input)";
            return false;
        }
        options.command = ServerOptions::Command::AddCamera;
    } else {
        error = "unknown command " + words[0];
        return false;
    }
    // Drops the command and keeps what follows, for add-camera EMAIL, UID and NAME in that order.
    // Without the guard, begin() + 1 would run past the end of an empty vector.
    if (!words.empty())
        options.arguments.assign(words.begin() + 1, words.end());
    return true;
}

// The defaults are written out by hand, not taken from ServerOptions, so a default changed there
// must be changed here as well. The raw string ends at the first closing parenthesis followed
// directly by a double quote, so the text must not contain that pair.
std::string serverUsage() {
    return R"(Usage: sightbox-accountd [OPTIONS] [serve]
       sightbox-accountd [OPTIONS] add-user EMAIL              (password on standard input)
       sightbox-accountd [OPTIONS] add-camera EMAIL UID NAME   (camera password on standard input)

The Sightbox account server: accounts and their camera lists over HTTPS.

  serve        answer requests until SIGINT or SIGTERM (the default command)
  add-user     create an account; the first line of standard input is its password
  add-camera   add a camera to an account's list; the first line of standard input is the
               camera's password

Options:
  --state DIR               state folder: database, keys, certificate, outbox of mails
                            (default $XDG_STATE_HOME/sightbox-accountd or
                            ~/.local/state/sightbox-accountd)
  --database URL            keep everything in this PostgreSQL database (postgresql://...)
                            instead of SQLite in the state folder; several servers may share it
  --listen HOST:PORT        address to listen on (default 127.0.0.1:8443; port 0 picks a free port)
  --public-url URL          base address written into recovery links (default https://HOST:PORT)
  --cert FILE --key FILE    serve this certificate instead of the one made in STATE/tls
  --session-idle SECONDS    a session ends after this long without a request (default 1800)
  --reset-link-lifetime SECONDS   how long a recovery link works (default 3600)
  --max-login-failures N    failed logins per account before it is locked for 15 minutes
                            (default 5; a client address may fail 4 times as often)
  --max-registrations N     registrations per e-mail address and hour (default 5; a client
                            address may register 4 times as often)
  --max-recoveries N        recovery requests per e-mail address and hour (default 3; a client
                            address may ask 4 times as often)
  --max-sessions-per-account N   sessions an account holds at once; a login past it ends the
                            oldest (default 20)
  --max-connections N       open connections; past it a new one is answered 503 and closed
                            (default 1000)
  --max-queued-requests N   requests waiting for a handler; past it a request is answered 503
                            (default 256)
  --trusted-proxy ADDRESS   a load balancer that ends TLS: from this peer, the last address in
                            X-Forwarded-For is the client's (for the per-address limits);
                            may be repeated
  --threads N               requests handled at once (default 4; waiting connections hold
                            no thread)
  --quiet                   log errors and warnings only: no e-mail or client address is
                            logged then
  --test-result ENDPOINT=CODE     for tests: answer ENDPOINT with this result code
  --test-status ENDPOINT=STATUS   for tests: answer ENDPOINT with this HTTP status (300 to 599)
  --test-silent ENDPOINT          for tests: never answer ENDPOINT
  --test-malformed ENDPOINT       for tests: answer ENDPOINT without its result element (the
                                  camera list: with a device left open)
                            ENDPOINT is one of login.php, register.php, resetPasswd.php,
                            editPasswd.php, deviceList.php, deviceEdit.php?cmd=insert (or update,
                            delete), getSession.php, logout.php; a switched endpoint does none of
                            its work. Only with a loopback --listen address; may be repeated.
  --test-log-request-lines  for tests: log every request line whole, query included (only with
                            a loopback --listen address)
  --help                    this text

At start the server prints the certificate file clients must trust and, last, the line
"listening on https://HOST:PORT". Recovery mails are written to STATE/outbox, one file each.
)";
}

} // namespace accountd
