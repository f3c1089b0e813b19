#include "client/ClientContext.h"

#include "client/LanPath.h"
#include "client/RelayPath.h"
#include "common/Crypto.h"
#include "common/Log.h"

namespace p2p {

ClientContext::ClientContext(P2PConfig config)
    : config_(std::move(config)), io_(std::make_shared<asio::io_context>()) {
    work_.emplace(io_->get_executor());
    tls_ = std::shared_ptr<SSL_CTX>(makeClientTlsContext().release(), SSL_CTX_free);
    for (int i = 0; i < 2; ++i)
        threads_.emplace_back([io = io_] { io->run(); });
}

ClientContext::~ClientContext() {
    shutdown();
}

int ClientContext::reserveSession() {
    std::lock_guard lock(slotsLock_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].state == SlotState::Free) {
            slots_[i] = Slot{};
            slots_[i].state = SlotState::Reserved;
            return static_cast<int>(i);
        }
    }
    return P2P_ER_NO_FREE_SESSION;
}

int ClientContext::connect(const char* uid, int sessionId) {
    if (uid == nullptr || !isWellFormedUid(uid))
        return P2P_ER_UNUSABLE_UID;
    if (sessionId < 0 || sessionId >= P2P_MAX_SESSIONS)
        return P2P_ER_INVALID_SESSION;
    auto attempt = std::make_shared<ConnectAttempt>(io_, tls_, uid);
    {
        std::lock_guard lock(slotsLock_);
        Slot& slot = slots_[sessionId];
        if (slot.state == SlotState::Connecting || slot.state == SlotState::Connected)
            return P2P_ER_SESSION_BUSY;
        if (slot.state != SlotState::Reserved)
            return P2P_ER_INVALID_SESSION;
        slot.state = SlotState::Connecting;
        slot.attempt = attempt;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(config_.connectTimeoutMs);
    // Every path starts at once; the first verified device wins.
    auto lan =
        std::make_shared<LanPath>(attempt, resolveTargets(*io_, config_.lanTargets), config_.probeIntervalMs);
    lan->start();
    std::make_shared<RelayPath>(attempt, config_.relayHosts, config_.probeIntervalMs)->start();

    ConnectAttempt::Established established;
    int result = attempt->wait(deadline, established);

    std::shared_ptr<ClientSession> session;
    if (result == 0) {
        const KeepAlive keepAlive{config_.keepaliveIntervalMs, config_.keepaliveTimeoutMs};
        auto connection =
            std::make_shared<Connection>(io_, established.stream, keepAlive, established.info.remoteAddress);
        const ChannelLimits limits{config_.videoQueueBytes, config_.audioQueueFrames, 4096};
        session = std::make_shared<ClientSession>(sessionId, established.info, std::move(connection),
                                                  established.loginBinding, limits, config_.sendBacklogBytes);
        session->start();
    }

    std::lock_guard lock(slotsLock_);
    Slot& slot = slots_[sessionId];
    slot.attempt.reset();
    if (slot.closeRequested || result != 0) {
        if (session)
            session->close();
        slot = Slot{};
        return result == 0 ? P2P_ER_CONNECT_ABORTED : result;
    }
    slot.state = SlotState::Connected;
    slot.session = session;
    P2P_LOG(Info, "Session %d to %s over %s %s:%u.", sessionId, uid,
            established.info.path == P2P_PATH_LAN ? "LAN" : "relay", established.info.remoteAddress.c_str(),
            established.info.remotePort);
    return sessionId;
}

int ClientContext::abortConnect(int sessionId) {
    if (sessionId < 0 || sessionId >= P2P_MAX_SESSIONS)
        return P2P_ER_INVALID_SESSION;
    std::shared_ptr<ConnectAttempt> attempt;
    {
        std::lock_guard lock(slotsLock_);
        attempt = slots_[sessionId].attempt;
    }
    if (!attempt)
        return P2P_ER_INVALID_SESSION;
    attempt->abort();
    return 0;
}

std::shared_ptr<ClientSession> ClientContext::session(int sessionId) {
    if (sessionId < 0 || sessionId >= P2P_MAX_SESSIONS)
        return nullptr;
    std::lock_guard lock(slotsLock_);
    return slots_[sessionId].session;
}

void ClientContext::closeSession(int sessionId) {
    if (sessionId < 0 || sessionId >= P2P_MAX_SESSIONS)
        return;
    std::shared_ptr<ClientSession> session;
    std::shared_ptr<ConnectAttempt> attempt;
    {
        std::lock_guard lock(slotsLock_);
        Slot& slot = slots_[sessionId];
        if (slot.state == SlotState::Connecting) {
            // The connecting thread frees the slot when its wait returns.
            slot.closeRequested = true;
            attempt = slot.attempt;
        } else {
            session = std::move(slot.session);
            slot = Slot{};
        }
    }
    if (attempt)
        attempt->abort();
    if (session)
        session->close();
}

bool ClientContext::initChannels(int maxChannels) {
    std::lock_guard lock(channelsLock_);
    if (channelsReady_)
        return static_cast<int>(channels_.size()) == maxChannels;
    channels_.assign(static_cast<size_t>(maxChannels), nullptr);
    channelsReady_ = true;
    return true;
}

void ClientContext::deinitChannels() {
    std::vector<std::shared_ptr<ClientChannel>> channels;
    {
        std::lock_guard lock(channelsLock_);
        channels.swap(channels_);
        channelsReady_ = false;
    }
    for (auto& channel : channels) {
        if (!channel)
            continue;
        if (auto session = channel->session())
            session->removeChannel(channel, true);
        channel->closed(P2P_AV_ER_INVALID_CHANNEL);
    }
}

int ClientContext::registerChannel(const std::shared_ptr<ClientChannel>& channel) {
    std::lock_guard lock(channelsLock_);
    if (!channelsReady_)
        return P2P_AV_ER_NOT_INITIALIZED;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i]) {
            channels_[i] = channel;
            channel->setAvIndex(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return P2P_AV_ER_NO_FREE_HANDLE;
}

std::shared_ptr<ClientChannel> ClientContext::channel(int avIndex) {
    std::lock_guard lock(channelsLock_);
    if (avIndex < 0 || static_cast<size_t>(avIndex) >= channels_.size())
        return nullptr;
    return channels_[static_cast<size_t>(avIndex)];
}

std::shared_ptr<ClientChannel> ClientContext::releaseChannel(int avIndex) {
    std::lock_guard lock(channelsLock_);
    if (avIndex < 0 || static_cast<size_t>(avIndex) >= channels_.size())
        return nullptr;
    return std::move(channels_[static_cast<size_t>(avIndex)]);
}

void ClientContext::shutdown() {
    if (threads_.empty())
        return;
    deinitChannels();
    for (int id = 0; id < P2P_MAX_SESSIONS; ++id)
        closeSession(id);
    // Closing posts work to the network threads; let it run, then stop them.
    drainAndJoin(*io_, work_, threads_);
}

} // namespace p2p
