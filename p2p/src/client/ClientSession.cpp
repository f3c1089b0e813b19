#include "client/ClientSession.h"

#include "common/Crypto.h"
#include "common/Log.h"

namespace p2p {

ClientSession::ClientSession(int id, SessionEndpointInfo info, std::shared_ptr<Connection> connection,
                             const std::array<uint8_t, 32>& loginBinding, ChannelLimits limits,
                             uint64_t sendBacklogLimit)
    : id_(id), info_(std::move(info)), connection_(std::move(connection)), loginBinding_(loginBinding),
      limits_(limits), sendBacklogLimit_(sendBacklogLimit) {}

void ClientSession::start() {
    connection_->start(shared_from_this());
}

std::shared_ptr<ClientChannel> ClientSession::addChannel(uint8_t number, ClientChannel::Role role,
                                                         P2PServeAuthFn authFn, int* error) {
    std::lock_guard lock(lock_);
    if (const int gone = gone_.load()) {
        *error = gone;
        return nullptr;
    }
    if (number >= P2P_MAX_CHANNELS_PER_SESSION) {
        *error = P2P_AV_ER_INVALID_ARG;
        return nullptr;
    }
    if (channels_.count(number) != 0) {
        *error = P2P_AV_ER_CHANNEL_IN_USE;
        return nullptr;
    }
    auto channel = std::make_shared<ClientChannel>(weak_from_this(), number, role, limits_);
    channels_[number] = channel;
    if (role == ClientChannel::Role::Server)
        authFns_[number] = authFn;
    return channel;
}

void ClientSession::removeChannel(const std::shared_ptr<ClientChannel>& channel, bool tellPeer) {
    {
        std::lock_guard lock(lock_);
        const auto it = channels_.find(channel->number());
        if (it == channels_.end() || it->second != channel)
            return;
        channels_.erase(it);
        authFns_.erase(channel->number());
    }
    if (tellPeer)
        connection_->send(wire::encodeResult(wire::Type::Close, channel->number(), P2P_AV_ER_PEER_CLOSED));
}

std::shared_ptr<ClientChannel> ClientSession::channel(uint8_t number) const {
    std::lock_guard lock(lock_);
    const auto it = channels_.find(number);
    return it == channels_.end() ? nullptr : it->second;
}

bool ClientSession::sendLogin(uint8_t number, std::string_view account, std::string_view password) {
    const auto proof = loginProof(password, loginBinding_, number, account);
    return connection_->send(wire::encodeOpen(number, account, &proof));
}

bool ClientSession::sendServeOffer(uint8_t number) {
    return connection_->send(wire::encodeEmpty(wire::Type::ServeOffer, number));
}

int ClientSession::sendMessage(Buffer message, bool isMedia) {
    if (const int gone = gone_.load())
        return gone;
    if (isMedia && connection_->backlogBytes() > sendBacklogLimit_)
        return P2P_AV_ER_SEND_QUEUE_FULL;
    return connection_->send(std::move(message)) ? 0 : P2P_AV_ER_PEER_CLOSED;
}

int ClientSession::freeChannelNumber() const {
    std::lock_guard lock(lock_);
    for (int number = P2P_MAX_CHANNELS_PER_SESSION - 1; number > 0; --number)
        if (channels_.count(static_cast<uint8_t>(number)) == 0)
            return number;
    return P2P_ER_NO_FREE_CHANNEL;
}

void ClientSession::fillStats(P2PSessionStats& stats) const {
    stats = P2PSessionStats{};
    stats.Path = info_.path;
    stats.BytesReceived = connection_->bytesReceived();
    stats.BytesSent = connection_->bytesSent();
    std::lock_guard lock(lock_);
    for (const auto& [number, channel] : channels_) {
        if (stats.ChannelCount >= P2P_MAX_CHANNELS_PER_SESSION)
            break;
        stats.Channels[stats.ChannelCount++] = channel->stats();
    }
}

void ClientSession::endAllChannels(int reason) {
    std::map<uint8_t, std::shared_ptr<ClientChannel>> channels;
    {
        std::lock_guard lock(lock_);
        channels.swap(channels_);
        authFns_.clear();
    }
    for (auto& [number, channel] : channels)
        channel->closed(reason);
}

void ClientSession::close() {
    int expected = 0;
    gone_.compare_exchange_strong(expected, P2P_AV_ER_SESSION_CLOSED);
    endAllChannels(P2P_AV_ER_SESSION_CLOSED);
    connection_->close(P2P_AV_ER_SESSION_CLOSED);
}

void ClientSession::onClosed(int reason) {
    // Callers treat any of the "gone" codes as the end of the session; a protocol break is one.
    if (reason == P2P_AV_ER_PROTOCOL)
        reason = P2P_AV_ER_PEER_CLOSED;
    int expected = 0;
    gone_.compare_exchange_strong(expected, reason);
    if (reason != P2P_AV_ER_SESSION_CLOSED)
        P2P_LOG(Info, "Session %d to %s ended (%d).", id_, info_.uid.c_str(), reason);
    endAllChannels(gone_.load());
}

void ClientSession::protocolError(const char* what, uint8_t channel) {
    P2P_LOG(Warn, "Device %s sent a bad %s on channel %u; closing session %d.", info_.uid.c_str(), what,
            channel, id_);
    connection_->close(P2P_AV_ER_PROTOCOL);
}

void ClientSession::onMessage(const wire::Header& header, Buffer&& body) {
    const uint8_t number = header.channel;
    switch (header.type) {
    case wire::Type::Ping:
        return;
    case wire::Type::OpenResult: {
        const auto result = wire::parseResult(body);
        if (!result)
            return protocolError("login result", number);
        const auto target = channel(number);
        if (!target || target->role() != ClientChannel::Role::Client)
            return; // the login was given up meanwhile
        if (*result == 0) {
            target->opened();
        } else {
            removeChannel(target, false);
            target->openFailed(*result);
        }
        return;
    }
    case wire::Type::Open: {
        const auto open = wire::parseOpen(body);
        if (!open)
            return protocolError("channel open", number);
        const auto target = channel(number);
        P2PServeAuthFn authFn = nullptr;
        {
            std::lock_guard lock(lock_);
            const auto it = authFns_.find(number);
            if (it != authFns_.end())
                authFn = it->second;
        }
        if (!target || target->role() != ClientChannel::Role::Server) {
            connection_->send(
                wire::encodeResult(wire::Type::OpenResult, number, P2P_AV_ER_CHANNEL_NOT_SERVED));
            return;
        }
        if (authFn != nullptr && authFn(open->account.c_str(), "") == 0) {
            connection_->send(wire::encodeResult(wire::Type::OpenResult, number, P2P_AV_ER_WRONG_PASSWORD));
            return;
        }
        connection_->send(wire::encodeResult(wire::Type::OpenResult, number, 0));
        target->opened();
        return;
    }
    case wire::Type::Close: {
        if (!wire::parseResult(body))
            return protocolError("channel close", number);
        if (const auto target = channel(number)) {
            removeChannel(target, false);
            target->closed(P2P_AV_ER_PEER_CLOSED);
        }
        return;
    }
    case wire::Type::IOCtrl: {
        const auto message = wire::parseIOCtrl(body);
        if (!message)
            return protocolError("IO-control message", number);
        const auto target = channel(number);
        if (!target)
            return;
        Buffer payload;
        appendBytes(payload, message->payload.data(), message->payload.size());
        if (!target->pushIOCtrl(message->type, std::move(payload))) {
            P2P_LOG(Warn, "Device %s floods channel %u with IO-control messages that nobody reads; closing.",
                    info_.uid.c_str(), number);
            connection_->close(P2P_AV_ER_PROTOCOL);
        }
        return;
    }
    case wire::Type::IOCtrlTaken: {
        const auto count = wire::parseCount(body);
        if (!count)
            return protocolError("IO-control confirmation", number);
        if (const auto target = channel(number))
            target->ioctrlTaken(*count);
        return;
    }
    case wire::Type::Video:
    case wire::Type::Audio: {
        const auto media = wire::parseMedia(header.type, body);
        if (!media)
            return protocolError("media frame", number);
        const auto target = channel(number);
        if (!target || target->role() != ClientChannel::Role::Client)
            return;
        const FrameInfo info = media->info;
        const uint32_t frameNo = media->frameNo;
        if (header.type == wire::Type::Video)
            target->pushVideo(info, frameNo, std::move(body), wire::mediaPrefixSize);
        else
            target->pushAudio(info, frameNo, std::move(body), wire::mediaPrefixSize);
        return;
    }
    case wire::Type::ServeOffer:
        return protocolError("serve offer", number);
    }
}

} // namespace p2p
