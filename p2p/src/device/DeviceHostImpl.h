#pragma once

// The device host: network threads, the LAN probe responder, and the endpoints (one per camera).

#include "common/AsioHelpers.h"
#include "common/Probe.h"
#include "device/DeviceSessionImpl.h"
#include "device/RelayRegistration.h"
#include "p2p/P2PDevice.h"

#include <map>
#include <thread>
#include <vector>

namespace p2p {

class DeviceEndpointImpl : public DeviceEndpoint, public std::enable_shared_from_this<DeviceEndpointImpl> {
public:
    DeviceEndpointImpl(std::shared_ptr<asio::io_context> io, const DeviceIdentity& identity,
                       DeviceHandlers handlers, const P2PConfig& config);
    bool start(std::string* error);

    const std::string& uid() const override { return core_->uid; }
    uint16_t listenPort() const override { return listenPort_; }
    void serveConnectedSocket(int fd, int path) override;
    void stop() override;
    size_t sessionCount() const override;
    size_t registeredRelayCount() const override;
    // Drops the owner's handlers once no network thread runs any more. Handlers often hold what
    // holds the sessions (and so this endpoint's core); dropping them ends such cycles.
    void releaseHandlers();

private:
    void accept();
    // client: whom the login throttle holds this session's failures against; empty for the TCP
    // peer's address.
    void serveSocket(Tcp::socket socket, int path, std::string client = {});

    const std::shared_ptr<asio::io_context> io_;
    const std::shared_ptr<EndpointCore> core_;
    std::shared_ptr<SSL_CTX> tls_;
    Strand strand_;
    Tcp::acceptor acceptor_;
    uint16_t listenPort_ = 0;
    std::atomic<bool> stopped_{false};
    std::atomic<uint64_t> nextSessionId_{1};
    std::vector<std::shared_ptr<RelayRegistration>> relays_; // one per configured relay
};

class DeviceHostImpl : public DeviceHost, public std::enable_shared_from_this<DeviceHostImpl> {
public:
    explicit DeviceHostImpl(const DeviceHostOptions& options);
    ~DeviceHostImpl() override;
    bool start(std::string* error);

    using DeviceHost::addDevice;
    std::shared_ptr<DeviceEndpoint> addDevice(const DeviceIdentity& identity, DeviceHandlers handlers,
                                              const DeviceOptions& options, std::string* error) override;
    void removeDevice(const std::string& uid) override;
    uint16_t lanProbePort() const override { return probePort_; }
    void stop() override;

private:
    void receiveProbe();
    void answerProbe(size_t n);

    const DeviceHostOptions options_;
    std::shared_ptr<asio::io_context> io_;
    std::optional<WorkGuard> work_;
    std::vector<std::thread> threads_;
    Strand strand_;
    Udp::socket probeSocket_;
    uint16_t probePort_ = 0;
    std::array<uint8_t, probe::maxRequestSize + 1> probeBuffer_{}; // one more: longer requests are refused
    Udp::endpoint probeFrom_;

    mutable std::mutex endpointsLock_;
    std::map<std::string, std::shared_ptr<DeviceEndpointImpl>> endpoints_;
    std::vector<std::shared_ptr<DeviceEndpointImpl>> removed_; // their handlers go at stop()
    std::atomic<bool> stopped_{false};
};

} // namespace p2p
