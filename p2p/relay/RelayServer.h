#pragma once

// The relay server: devices keep a registration (a control connection) under their UID, clients
// ask for a UID and get a byte stream spliced to a data connection the device opens on request.
//
// Everything runs on one io_context driven by one thread, so the registry needs no locks and a
// connection costs a socket and a few hundred bytes, never a thread.

#include "RelayOptions.h"
#include "common/Asio.h"
#include "common/RelayWire.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace p2p::relay {

class DeviceLink;

class RelayServer {
public:
    RelayServer(asio::io_context& io, RelayOptions options);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds (with SO_REUSEADDR, so a restart can take the port at once) and starts accepting.
    bool start(std::string& error);
    Tcp::endpoint localEndpoint() const;
    // Stops accepting and closes every connection.
    void stop();

    const RelayOptions& options() const { return options_; }
    asio::io_context& io() { return io_; }

    // ---- Called by the connections ----

    // A device proved its key: it becomes the UID's registration (replacing an older one).
    // Refusal::Full when the relay holds its maximum.
    std::optional<Refusal> registerDevice(const std::string& uid, Tcp::socket& socket); // takes it on success
    void deviceGone(const std::shared_ptr<DeviceLink>& link);

    // A client asks for a UID: answered Unknown/Offline/Refused on the socket, or held until the
    // device's data connection arrives.
    void requestSession(const std::string& uid, Tcp::socket client);
    // A device's data connection with its token: spliced to the waiting client, or refused.
    void acceptSession(const Token& token, Tcp::socket device);
    // Live relayed sessions; a splice holds it so that it can count itself out even at exit.
    const std::shared_ptr<size_t>& spliceCount() const { return splices_; }

private:
    struct PendingSession;

    void accept();
    void sweep();
    void expire(const Token& token);
    bool isKnown(const std::string& uid) const;

    asio::io_context& io_;
    const RelayOptions options_;
    const std::chrono::steady_clock::time_point startedAt_;
    Tcp::acceptor acceptor_;
    asio::steady_timer acceptRetry_;
    asio::steady_timer sweepTimer_;
    bool stopped_ = false;

    std::unordered_map<std::string, std::shared_ptr<DeviceLink>> online_;
    std::unordered_set<std::string> known_; // every UID that registered since the start
    size_t knownLimit_;
    std::map<Token, std::shared_ptr<PendingSession>> pending_;
    std::shared_ptr<size_t> splices_ = std::make_shared<size_t>(0);
};

// Sends one last message, then closes the socket.
void finishWith(Tcp::socket socket, std::vector<uint8_t> message);

} // namespace p2p::relay
