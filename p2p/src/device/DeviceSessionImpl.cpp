/*
 * Runs the device side of one client session: logins, channels opened from either end, IO-control
 * messages and media. Incoming messages reach onMessage, which checks them and passes them to the
 * application's handlers; outgoing ones leave through a channel, which numbers, counts and if need
 * be drops them. A channel the device asks for waits in pending_ until the client answers, then
 * moves to channels_. The session's lock_ guards these maps and is released before application
 * handlers run, so a handler may call back into the session. Login failures are counted per
 * session and, in the core shared by a device's sessions, per client.
 */
#include "device/DeviceSessionImpl.h"

#include "common/Crypto.h"
#include "common/Log.h"

namespace p2p {

// ---- Channel ----

DeviceChannelImpl::DeviceChannelImpl(std::weak_ptr<DeviceSessionImpl> session,
                                     std::shared_ptr<Connection> connection, uint8_t number,
                                     std::string account, uint64_t backlogLimit)
    : session_(std::move(session)), connection_(std::move(connection)), number_(number),
      account_(std::move(account)), backlogLimit_(backlogLimit) {
    stats_.Channel = number;
    stats_.AvIndex = -1;
}

// Null once the session is gone; the weak pointer keeps a channel held by the application from
// keeping its session alive.
std::shared_ptr<DeviceSession> DeviceChannelImpl::session() const {
    return session_.lock();
}

// Returns 0 while the channel can send. The connection is checked first, so after a lost session
// callers see P2P_AV_ER_PEER_CLOSED even if the channel was closed as well.
int DeviceChannelImpl::goneCode() const {
    if (!connection_->isOpen())
        return P2P_AV_ER_PEER_CLOSED;
    return open_ ? 0 : P2P_AV_ER_INVALID_CHANNEL;
}

int DeviceChannelImpl::sendIOCtrl(uint32_t type, std::span<const uint8_t> payload) {
    if (payload.size() > P2P_MAX_IOCTRL_SIZE)
        return P2P_AV_ER_INVALID_ARG;
    std::lock_guard lock(lock_);
    if (const int gone = goneCode())
        return gone;
    stats_.IOCtrlSent++;
    stats_.BytesSent += payload.size() + 4;
    return connection_->send(wire::encodeIOCtrl(number_, type, payload)) ? 0 : P2P_AV_ER_PEER_CLOSED;
}

int DeviceChannelImpl::sendVideo(const FrameInfo& info, std::span<const uint8_t> data) {
    if (data.empty() || data.size() > P2P_MAX_VIDEO_FRAME)
        return P2P_AV_ER_INVALID_ARG;
    // Held until the frame is handed to the connection, so that frames sent from several threads
    // are queued in the order of their numbers.
    std::lock_guard lock(lock_);
    if (const int gone = goneCode())
        return gone;
    // Taken before the gate decides, so a dropped frame uses up its number and leaves a gap: if
    // frame 8 is dropped after 7, the next one sent is 9. Frames refused above as invalid or gone
    // take no number.
    const uint32_t frameNo = ++videoFrameNo_;
    const bool key = info[P2P_FRAME_INFO_FLAGS_OFFSET] == P2P_FRAME_FLAG_KEY;
    // The gate is told whether this is a key frame as well as how much is still queued, unlike
    // audio, where the backlog alone decides.
    if (!videoGate_.admit(key, connection_->backlogBytes(), backlogLimit_)) {
        stats_.SendDroppedQueueFull++;
        return P2P_AV_ER_SEND_QUEUE_FULL;
    }
    stats_.VideoFramesSent++;
    stats_.BytesSent += data.size() + wire::mediaPrefixSize;
    return connection_->send(wire::encodeMedia(wire::Type::Video, number_, info, frameNo, data))
               ? 0
               : P2P_AV_ER_PEER_CLOSED;
}

int DeviceChannelImpl::sendAudio(const FrameInfo& info, std::span<const uint8_t> data) {
    if (data.empty() || data.size() > P2P_MAX_AUDIO_FRAME)
        return P2P_AV_ER_INVALID_ARG;
    std::lock_guard lock(lock_);
    if (const int gone = goneCode())
        return gone;
    const uint32_t frameNo = ++audioFrameNo_;
    // Each audio frame is judged by itself: a backlog of exactly the limit still lets it through,
    // and one byte more drops it. As with video, the number is already used up.
    if (connection_->backlogBytes() > backlogLimit_) {
        stats_.SendDroppedQueueFull++;
        return P2P_AV_ER_SEND_QUEUE_FULL;
    }
    stats_.AudioFramesSent++;
    stats_.BytesSent += data.size() + wire::mediaPrefixSize;
    return connection_->send(wire::encodeMedia(wire::Type::Audio, number_, info, frameNo, data))
               ? 0
               : P2P_AV_ER_PEER_CLOSED;
}

// Uses up a number for a frame that is not sent, leaving the same gap as a frame dropped by the
// gate.
void DeviceChannelImpl::skipVideoFrame() {
    std::lock_guard lock(lock_);
    ++videoFrameNo_;
}

// The exchange makes a second close, or one after the peer's, do nothing. Since open_ is now
// false, ended() later returns false and onChannelClosed is not called for a channel closed from
// this side.
void DeviceChannelImpl::close() {
    if (!open_.exchange(false))
        return;
    connection_->send(wire::encodeResult(wire::Type::Close, number_, P2P_AV_ER_PEER_CLOSED));
    if (auto session = session_.lock())
        session->forgetChannel(number_, this);
}

// True for the one caller that finds the channel still open, so its end is reported to the
// application at most once.
bool DeviceChannelImpl::ended() {
    return open_.exchange(false);
}

void DeviceChannelImpl::countReceived(size_t bytes, bool audio) {
    std::lock_guard lock(lock_);
    stats_.BytesReceived += bytes;
    if (audio)
        stats_.AudioFramesReceived++;
    else
        stats_.IOCtrlReceived++;
}

// Returns a running total, not a count per message: the third message taken yields 3.
uint32_t DeviceChannelImpl::noteTaken() {
    std::lock_guard lock(lock_);
    return ++ioctrlTaken_;
}

P2PChannelStats DeviceChannelImpl::stats() const {
    std::lock_guard lock(lock_);
    return stats_;
}

// ---- Session ----

DeviceSessionImpl::DeviceSessionImpl(uint64_t id, int path, std::shared_ptr<EndpointCore> core,
                                     std::shared_ptr<Connection> connection,
                                     const std::array<uint8_t, 32>& loginBinding, std::string client)
    : id_(id), path_(path), core_(std::move(core)), connection_(std::move(connection)),
      loginBinding_(loginBinding), client_(std::move(client)) {
    // Channel 0 is served from the start and cannot be given up; stopServingChannel ignores it.
    served_.insert(0);
}

// Cannot be part of the constructor, because shared_from_this needs the session to be owned by a
// shared_ptr already.
void DeviceSessionImpl::start() {
    connection_->start(shared_from_this());
}

void DeviceSessionImpl::serveChannel(uint8_t channel) {
    if (channel >= P2P_MAX_CHANNELS_PER_SESSION)
        return;
    std::lock_guard lock(lock_);
    served_.insert(channel);
    // Channel 0 is left out because freeChannelNumber searches the numbers from 1 upwards.
    if (channel != 0)
        lastServed_ = channel;
}

// Only new logins are affected; a channel already open on this number stays open.
void DeviceSessionImpl::stopServingChannel(uint8_t channel) {
    if (channel == 0)
        return;
    std::lock_guard lock(lock_);
    served_.erase(channel);
}

std::optional<uint8_t> DeviceSessionImpl::freeChannelNumber() const {
    std::lock_guard lock(lock_);
    // Onwards from the last served number, so that a number just given up is not reused at once:
    // a late message about the old channel cannot then be taken for one about its successor.
    constexpr unsigned kNumbers = P2P_MAX_CHANNELS_PER_SESSION - 1;
    for (unsigned step = 1; step <= kNumbers; ++step) {
        // Steps through 1 to kNumbers and wraps round without ever giving 0. With kNumbers 7 and 6
        // served last, the order is 7, 1, 2 and so on, and 6 itself comes last.
        const auto number = static_cast<uint8_t>((lastServed_ - 1 + step) % kNumbers + 1);
        if (!served_.count(number) && !clientServes_.count(number) && !channels_.count(number) &&
            !pending_.count(number))
            return number;
    }
    return std::nullopt;
}

std::shared_ptr<DeviceChannelImpl> DeviceSessionImpl::channel(uint8_t number) const {
    std::lock_guard lock(lock_);
    const auto it = channels_.find(number);
    return it == channels_.end() ? nullptr : it->second;
}

// The pointer is compared because the number may already belong to a successor, which a late close
// of the old channel must not remove.
void DeviceSessionImpl::forgetChannel(uint8_t number, const DeviceChannelImpl* channel) {
    std::lock_guard lock(lock_);
    const auto it = channels_.find(number);
    if (it != channels_.end() && it->second.get() == channel)
        channels_.erase(it);
}

void DeviceSessionImpl::reply(uint8_t number, int32_t result) {
    connection_->send(wire::encodeResult(wire::Type::OpenResult, number, result));
}

// Asks the client to open a channel it has offered to serve. done gets the channel and 0, or null
// and an error code; it runs on a refusal, the client's answer, a timeout, a withdrawn offer or
// the end of the session.
void DeviceSessionImpl::openClientChannel(uint8_t number, unsigned timeoutMs,
                                          std::function<void(std::shared_ptr<DeviceChannel>, int)> done) {
    int refusal = 0;
    auto timer = std::make_shared<asio::steady_timer>(connection_->executor());
    {
        std::lock_guard lock(lock_);
        if (!connection_->isOpen())
            refusal = P2P_AV_ER_PEER_CLOSED;
        else if (number >= P2P_MAX_CHANNELS_PER_SESSION || !clientServes_.count(number))
            refusal = P2P_AV_ER_CHANNEL_NOT_SERVED;
        else if (channels_.count(number) || pending_.count(number))
            refusal = P2P_AV_ER_CHANNEL_IN_USE;
        else
            pending_[number] = PendingOpen{done, timer};
    }
    if (refusal != 0) {
        // Posted so that done does not run inside the caller's own call, even when the refusal is
        // known at once.
        asio::post(connection_->executor(), [done = std::move(done), refusal] { done(nullptr, refusal); });
        return;
    }
    connection_->send(wire::encodeOpen(number, "", nullptr));
    timer->expires_after(std::chrono::milliseconds(timeoutMs));
    timer->async_wait([weak = weak_from_this(), number](const asio::error_code& error) {
        if (error)
            return;
        if (auto self = weak.lock())
            self->finishPending(number, nullptr, P2P_AV_ER_TIMEOUT);
    });
}

// Answer, timeout and close may each try to finish the same open. The entry is taken out under the
// lock, so the first one calls done and the others find nothing.
void DeviceSessionImpl::finishPending(uint8_t number, std::shared_ptr<DeviceChannel> channel, int result) {
    PendingOpen pending;
    {
        std::lock_guard lock(lock_);
        const auto it = pending_.find(number);
        if (it == pending_.end())
            return;
        pending = std::move(it->second);
        pending_.erase(it);
    }
    pending.timer->cancel();
    if (pending.done)
        pending.done(std::move(channel), result);
}

void DeviceSessionImpl::close() {
    connection_->close(P2P_AV_ER_SESSION_CLOSED);
}

// Order of the final callbacks: pending opens fail with the reason, open channels end, and the
// session is reported last. Both maps are swapped out first, so the callbacks run without lock_
// and find no channels left.
void DeviceSessionImpl::onClosed(int reason) {
    std::map<uint8_t, std::shared_ptr<DeviceChannelImpl>> channels;
    std::map<uint8_t, PendingOpen> pending;
    {
        std::lock_guard lock(lock_);
        channels.swap(channels_);
        pending.swap(pending_);
    }
    // Keeps the session alive when the core's map gives up its reference. Being declared before
    // the lock below, it is released after it, so the session is not destroyed while sessionsLock
    // is held.
    auto self = shared_from_this();
    const auto& handlers = core_->handlers;
    for (auto& [number, pendingOpen] : pending) {
        pendingOpen.timer->cancel();
        if (pendingOpen.done)
            pendingOpen.done(nullptr, reason);
    }
    for (auto& [number, channel] : channels)
        if (channel->ended() && handlers.onChannelClosed)
            handlers.onChannelClosed(channel, reason);
    if (handlers.onSessionClosed)
        handlers.onSessionClosed(self, reason);
    std::lock_guard lock(core_->sessionsLock);
    core_->sessions.erase(id_);
}

// Ends the whole session, not just the channel the bad message named.
void DeviceSessionImpl::protocolError(const char* what, uint8_t number) {
    P2P_LOG(Warn, "Client %s of device %s sent a bad %s on channel %u; closing the session.",
            connection_->peer().c_str(), core_->uid.c_str(), what, number);
    connection_->close(P2P_AV_ER_PROTOCOL);
}

void DeviceSessionImpl::refuseLogin(uint8_t number, int32_t result) {
    reply(number, result);
    // Throttled and wrong-password refusals both count. With a limit of 3, the first two are only
    // answered and the third also ends the session.
    if (++refusedLogins_ < maxRefusedLoginsPerSession)
        return;
    P2P_LOG(Info, "Client %s of device %s had %d logins refused; closing the session.", client_.c_str(),
            core_->uid.c_str(), refusedLogins_);
    // The connection stays up until the queued refusal has gone out; the flag makes handleLogin
    // ignore further logins arriving meanwhile.
    hangingUp_ = true;
    connection_->closeWhenSent(P2P_AV_ER_SESSION_CLOSED);
}

// The checks run from cheap to costly: format, channel state, throttle, then password. A login for
// a channel that is not served or is in use is answered before the throttle, so it counts neither
// against the client nor towards the session's limit.
void DeviceSessionImpl::handleLogin(uint8_t number, Buffer& body) {
    if (hangingUp_)
        return;
    const auto open = wire::parseOpen(body);
    if (!open)
        return protocolError("login", number);
    {
        std::lock_guard lock(lock_);
        if (!served_.count(number))
            return reply(number, P2P_AV_ER_CHANNEL_NOT_SERVED);
        if (channels_.count(number) || pending_.count(number))
            return reply(number, P2P_AV_ER_CHANNEL_IN_USE);
    }
    // Refused before any password work: a throttled guesser costs the device next to nothing.
    const auto now = ClientThrottles::Clock::now();
    {
        std::lock_guard lock(core_->throttleLock);
        // A throttled attempt is not recorded as a new failure, so trying again too early does not
        // move the client's last failure forward.
        if (!core_->throttles.allowed(client_, now)) {
            P2P_LOG(Info, "Login to %s from %s refused unchecked: too many failed logins.",
                    core_->uid.c_str(), client_.c_str());
            return refuseLogin(number, P2P_AV_ER_LOGIN_THROTTLED);
        }
    }
    // Asked for at each login and not stored, so a password changed by the application applies
    // from the next login on.
    const std::string password =
        core_->handlers.currentPassword ? core_->handlers.currentPassword() : std::string();
    // The expected proof is computed from the login binding, channel number and account as well as
    // the password, so it is tied to this connection and this channel.
    const auto expected = loginProof(password, loginBinding_, number, open->account);
    // A login that carries no proof is treated as a wrong password and counts as a failure.
    const bool good = open->proof && constantTimeEqual(open->proof->data(), expected.data(), expected.size());
    {
        std::lock_guard lock(core_->throttleLock);
        // Success wipes the client's earlier failures; a failure is recorded with the time the
        // throttle was checked at.
        if (good)
            core_->throttles.succeeded(client_);
        else
            core_->throttles.failed(client_, now);
    }
    if (!good) {
        P2P_LOG(Info, "Login to %s channel %u from %s refused: wrong password.", core_->uid.c_str(), number,
                client_.c_str());
        return refuseLogin(number, P2P_AV_ER_WRONG_PASSWORD);
    }
    auto channel = std::make_shared<DeviceChannelImpl>(weak_from_this(), connection_, number, open->account,
                                                       core_->config.sendBacklogBytes);
    {
        std::lock_guard lock(lock_);
        // Entered before the reply goes out, so the number already counts as in use when the
        // client learns of its success.
        channels_[number] = channel;
    }
    // The result goes out before anything the handler sends on the new channel.
    reply(number, 0);
    if (core_->handlers.onChannelOpened)
        core_->handlers.onChannelOpened(channel);
}

// A non-zero result is passed on unchanged to whoever asked for the channel.
void DeviceSessionImpl::handleOpenResult(uint8_t number, int32_t result) {
    if (result != 0)
        return finishPending(number, nullptr, result);
    std::shared_ptr<DeviceChannelImpl> channel;
    {
        std::lock_guard lock(lock_);
        if (!pending_.count(number))
            return; // given up meanwhile; the client hears of it through the close we sent
        channel = std::make_shared<DeviceChannelImpl>(weak_from_this(), connection_, number, "",
                                                      core_->config.sendBacklogBytes);
        // Entered while the pending entry still exists, so there is no moment at which
        // freeChannelNumber would see this number as unused.
        channels_[number] = channel;
    }
    // The caller that asked for the channel hears of it first, then the general handler. The
    // channel has no account, since no login took place.
    finishPending(number, channel, 0);
    if (core_->handlers.onChannelOpened)
        core_->handlers.onChannelOpened(channel);
}

void DeviceSessionImpl::onMessage(const wire::Header& header, Buffer&& body) {
    const uint8_t number = header.channel;
    const auto& handlers = core_->handlers;
    switch (header.type) {
    case wire::Type::Ping:
        return;
    case wire::Type::Open:
        return handleLogin(number, body);
    case wire::Type::OpenResult: {
        const auto result = wire::parseResult(body);
        if (!result)
            return protocolError("open result", number);
        return handleOpenResult(number, *result);
    }
    case wire::Type::ServeOffer: {
        {
            std::lock_guard lock(lock_);
            // A repeated offer changes nothing in the set, but the handler is told again.
            clientServes_.insert(number);
        }
        if (handlers.onClientServesChannel)
            handlers.onClientServesChannel(shared_from_this(), number);
        return;
    }
    case wire::Type::Close: {
        // The body must parse, though the code in it is not used: the application sees
        // P2P_AV_ER_PEER_CLOSED.
        if (!wire::parseResult(body))
            return protocolError("channel close", number);
        std::shared_ptr<DeviceChannelImpl> closed;
        {
            std::lock_guard lock(lock_);
            // A close also withdraws the client's offer, so the number has to be offered again
            // before the device can open it. An open still waiting for its answer fails below.
            clientServes_.erase(number);
            const auto it = channels_.find(number);
            if (it != channels_.end()) {
                closed = std::move(it->second);
                channels_.erase(it);
            }
        }
        finishPending(number, nullptr, P2P_AV_ER_CHANNEL_NOT_SERVED);
        // ended() is false when this side closed the channel first, and the peer's close then goes
        // unreported.
        if (closed && closed->ended() && handlers.onChannelClosed)
            handlers.onChannelClosed(closed, P2P_AV_ER_PEER_CLOSED);
        return;
    }
    case wire::Type::IOCtrl: {
        const auto message = wire::parseIOCtrl(body);
        if (!message)
            return protocolError("IO-control message", number);
        // A message for a channel that is not open is dropped without an error, since it may have
        // been under way when the channel closed.
        if (auto target = channel(number)) {
            target->countReceived(body.size(), false);
            if (handlers.onIOCtrl)
                handlers.onIOCtrl(target, message->type, message->payload);
            // Told after the handler has run: the client counts the message as taken by the camera.
            connection_->send(wire::encodeCount(wire::Type::IOCtrlTaken, number, target->noteTaken()));
        }
        return;
    }
    case wire::Type::Audio: {
        const auto media = wire::parseMedia(header.type, body);
        if (!media)
            return protocolError("audio frame", number);
        if (auto target = channel(number)) {
            target->countReceived(body.size(), true);
            if (handlers.onAudioFrame)
                handlers.onAudioFrame(target, media->info, media->data, media->frameNo);
        }
        return;
    }
    case wire::Type::Video:
        // Video flows only from the device to the client, so receiving it breaks the protocol. The
        // same holds for the confirmation below, which the device sends and does not expect.
        return protocolError("video frame", number);
    case wire::Type::IOCtrlTaken:
        return protocolError("IO-control confirmation", number);
    }
}

} // namespace p2p
