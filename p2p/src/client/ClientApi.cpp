// The extern "C" client API: argument checks and the mapping onto ClientContext.

#include "client/ClientContext.h"
#include "client/LanPath.h"
#include "client/LanSearch.h"
#include "common/Log.h"
#include "common/Wire.h"
#include "p2p/P2PClient.h"

#include <cstring>
#include <mutex>

namespace p2p {
P2PConfig clientConfig();
} // namespace p2p

using namespace p2p;

namespace {

// Guards the pointer below, not the work done with it. Calls copy the pointer and let go of the
// lock, so one that blocks for a long time does not hold up the others.
std::mutex contextLock;
std::shared_ptr<ClientContext> context;

// The returned copy keeps the context alive for the length of a call, even when IOTC_DeInitialize
// clears the global pointer on another thread meanwhile. Null means not initialized.
std::shared_ptr<ClientContext> current() {
    std::lock_guard lock(contextLock);
    return context;
}

// Null, empty and unparsable arguments are skipped, and one argument may add several relays. The
// configured list is used only if no argument yields a relay, so a single usable argument replaces
// that list instead of extending it.
std::vector<HostPort> relayHostsFrom(const char* const hosts[4], const P2PConfig& config) {
    std::vector<HostPort> relays;
    for (int i = 0; i < 4; ++i) {
        if (hosts[i] == nullptr || *hosts[i] == '\0')
            continue;
        if (const auto parsed = parseHostList(hosts[i], config.relayPort))
            relays.insert(relays.end(), parsed->begin(), parsed->end());
        else
            P2P_LOG(Warn, "Relay host \"%s\" is not usable; skipped.", hosts[i]);
    }
    return relays.empty() ? config.relayHosts : relays;
}

} // namespace

extern "C" {

int IOTC_Initialize(unsigned short, const char* relayHost1, const char* relayHost2, const char* relayHost3,
                    const char* relayHost4) {
    std::lock_guard lock(contextLock);
    // Held until the new context is stored, so two simultaneous calls cannot both find the pointer
    // empty and create one each.
    if (context)
        return P2P_ER_ALREADY_INITIALIZED;
    // Read before the hosts, because parsing them needs relayPort and the fallback needs
    // relayHosts.
    P2PConfig config = clientConfig();
    const char* hosts[4] = {relayHost1, relayHost2, relayHost3, relayHost4};
    config.relayHosts = relayHostsFrom(hosts, config);
    context = std::make_shared<ClientContext>(std::move(config));
    return P2P_OK;
}

int IOTC_DeInitialize(void) {
    // The pointer is moved out under the lock and shut down after the lock is released. New calls
    // see "not initialized" at once instead of waiting for the shutdown, and a second call finds
    // null and just returns P2P_OK.
    std::shared_ptr<ClientContext> ending;
    {
        std::lock_guard lock(contextLock);
        ending = std::move(context);
    }
    if (ending)
        ending->shutdown();
    return P2P_OK;
}

int avInitialize(int maxChannels) {
    const auto ctx = current();
    // Failure is reported as 0 here, not as an error code; success returns the requested count,
    // from 1 to 1024.
    if (!ctx || maxChannels < 1 || maxChannels > 1024)
        return 0;
    return ctx->initChannels(maxChannels) ? maxChannels : 0;
}

int avDeInitialize(void) {
    if (const auto ctx = current())
        ctx->deinitChannels();
    return P2P_OK;
}

int IOTC_Get_SessionID(void) {
    const auto ctx = current();
    return ctx ? ctx->reserveSession() : P2P_ER_NOT_INITIALIZED;
}

int IOTC_Connect_ByUID_Parallel(const char* uid, int sessionId) {
    // The UID is judged before the context, so a malformed one gives P2P_ER_UNUSABLE_UID even when
    // the library is not initialized.
    if (uid == nullptr || !isWellFormedUid(uid))
        return P2P_ER_UNUSABLE_UID;
    const auto ctx = current();
    return ctx ? ctx->connect(uid, sessionId) : P2P_ER_NOT_INITIALIZED;
}

int P2P_Connect_Abort(int sessionId) {
    const auto ctx = current();
    return ctx ? ctx->abortConnect(sessionId) : P2P_ER_NOT_INITIALIZED;
}

int IOTC_Session_Check(int sessionId, IOTCSessionInfo* info) {
    const auto ctx = current();
    if (!ctx)
        return P2P_ER_NOT_INITIALIZED;
    const auto session = ctx->session(sessionId);
    if (!session)
        return P2P_ER_INVALID_SESSION;
    // Filled in for a lost session too, so the caller can still see which peer it was. The struct
    // is zeroed first and strncpy leaves the last byte alone, so an overlong UID or address is cut
    // short but stays terminated.
    if (info != nullptr) {
        *info = IOTCSessionInfo{};
        const auto& endpoint = session->info();
        std::strncpy(info->UID, endpoint.uid.c_str(), sizeof info->UID - 1);
        std::strncpy(info->RemoteAddress, endpoint.remoteAddress.c_str(), sizeof info->RemoteAddress - 1);
        info->RemotePort = endpoint.remotePort;
        info->Path = endpoint.path;
    }
    // A lost session is still found by its number; only an unknown number gives
    // P2P_ER_INVALID_SESSION.
    return session->goneReason() == 0 ? P2P_OK : P2P_ER_SESSION_LOST;
}

void IOTC_Session_Close(int sessionId) {
    if (const auto ctx = current())
        ctx->closeSession(sessionId);
}

int IOTC_Session_Get_Free_Channel(int sessionId) {
    const auto ctx = current();
    if (!ctx)
        return P2P_ER_NOT_INITIALIZED;
    const auto session = ctx->session(sessionId);
    return session ? session->freeChannelNumber() : P2P_ER_INVALID_SESSION;
}

int P2P_Session_Get_Stats(int sessionId, P2PSessionStats* stats) {
    if (stats == nullptr)
        return P2P_ER_INVALID_ARG;
    const auto ctx = current();
    if (!ctx)
        return P2P_ER_NOT_INITIALIZED;
    const auto session = ctx->session(sessionId);
    if (!session)
        return P2P_ER_INVALID_SESSION;
    session->fillStats(*stats);
    return P2P_OK;
}

int IOTC_Lan_Search(st_LanSearchInfo* entries, int maxEntries, unsigned int waitMs) {
    if (entries == nullptr || maxEntries < 0)
        return P2P_ER_INVALID_ARG;
    const auto ctx = current();
    if (!ctx)
        return P2P_ER_NOT_INITIALIZED;
    return lanSearch(resolveTargets(*ctx->io(), ctx->config().lanTargets), entries, maxEntries, waitMs);
}

// ---- Channels ----

namespace {

// Opens a channel (login or serve) and waits for the peer; shared by avClientStart2 and avServStart3.
int openChannel(int sessionId, ClientChannel::Role role, const char* account, const char* password,
                unsigned timeoutSec, unsigned char channelNumber, P2PServeAuthFn authFn) {
    // Works in steps that are undone in case of failure: add the channel to the session, give it a
    // handle, send the request, wait for the answer. The handle is returned only once the channel
    // is open.
    const auto ctx = current();
    if (!ctx)
        return P2P_AV_ER_NOT_INITIALIZED;
    const auto session = ctx->session(sessionId);
    if (!session)
        return P2P_AV_ER_SESSION_CLOSED;
    int error = 0;
    const auto channel = session->addChannel(channelNumber, role, authFn, &error);
    if (!channel)
        return error;
    // Done before anything is sent, so a channel that opens already has its handle. Without a
    // handle the channel is taken out of the session again, and as the peer has heard nothing yet,
    // there is nothing to withdraw.
    const int avIndex = ctx->registerChannel(channel);
    if (avIndex < 0) {
        session->removeChannel(channel, false);
        return avIndex;
    }
    const bool sent = role == ClientChannel::Role::Client
                          ? session->sendLogin(channelNumber, account, password)
                          : session->sendServeOffer(channelNumber);
    // A timeoutSec of 10 gives 10000 ms. Zero means the configured login timeout for a client, but
    // 365 days for a served channel, which in practice waits until the peer opens it or the
    // session goes. The ull factor makes the product 64 bits wide; 5000000 s would not fit 32 bits
    // as milliseconds.
    const auto timeout = std::chrono::milliseconds(timeoutSec > 0 ? timeoutSec * 1000ull
                                                                  : (role == ClientChannel::Role::Client
                                                                         ? ctx->config().loginTimeoutMs
                                                                         : 1000ull * 3600 * 24 * 365));
    // A send that failed because the session is being torn down can come before the session has
    // recorded why it went; that is still a failure, never an opened channel.
    int result = P2P_AV_ER_SESSION_CLOSED;
    if (sent) {
        result = channel->waitOpened(std::chrono::steady_clock::now() + timeout);
    } else if (session->goneReason() != 0) {
        result = session->goneReason();
    }
    if (result == 0)
        return avIndex;
    // Refused, timed out or gone: withdraw (the peer may still be working on it) and free the handle.
    session->removeChannel(channel, result == P2P_AV_ER_TIMEOUT);
    // Does nothing if the channel was closed already, as after a refusal; after a timeout it is
    // still opening, and this moves it to its final state.
    channel->closed(result);
    ctx->releaseChannel(avIndex);
    return result != 0 ? result : P2P_AV_ER_PEER_CLOSED;
}

// Shared by avClientStop and avServStop. The handle is released first, so new calls no longer
// reach the channel; calls already inside hold their own shared_ptr and are woken by closed() at
// the end. An unknown handle is ignored.
void stopChannel(int avIndex) {
    const auto ctx = current();
    if (!ctx)
        return;
    const auto channel = ctx->releaseChannel(avIndex);
    if (!channel)
        return;
    // The channel holds its session weakly. If the session is gone there is no one to tell, and
    // only the local close remains.
    if (const auto session = channel->session())
        session->removeChannel(channel, true);
    // This code counts as a local close, so a woken avRecvIOCtrl returns it at once and hands out
    // no leftover messages. If the channel was closed earlier, the earlier reason stays.
    channel->closed(P2P_AV_ER_INVALID_CHANNEL);
}

// Null stands for both "not initialized" and "unknown handle", which is why the callers below
// report P2P_AV_ER_INVALID_CHANNEL in either case.
std::shared_ptr<ClientChannel> channelOf(int avIndex) {
    const auto ctx = current();
    return ctx ? ctx->channel(avIndex) : nullptr;
}

} // namespace

int avClientStart2(int sessionId, const char* account, const char* password, unsigned int timeoutSec,
                   unsigned int* serviceType, unsigned char channel, int* resend) {
    if (account == nullptr || password == nullptr || std::strlen(account) > P2P_MAX_ACCOUNT_LENGTH)
        return P2P_AV_ER_INVALID_ARG;
    // The outputs are cleared before the remaining checks, so they read 0 after a later failure as
    // well as after success.
    if (serviceType != nullptr)
        *serviceType = 0;
    if (resend != nullptr)
        *resend = 0;
    if (channel >= P2P_MAX_CHANNELS_PER_SESSION)
        return P2P_AV_ER_INVALID_ARG;
    return openChannel(sessionId, ClientChannel::Role::Client, account, password, timeoutSec, channel,
                       nullptr);
}

void avClientStop(int avIndex) {
    stopChannel(avIndex);
}

void avClientCleanBuf(int avIndex) {
    if (const auto channel = channelOf(avIndex)) {
        // The two queues are cleared under separate locks, so a new video frame may already be
        // queued when the audio is cleared.
        channel->cleanVideo();
        channel->cleanAudio();
    }
}

void avClientCleanVideoBuf(int avIndex) {
    if (const auto channel = channelOf(avIndex))
        channel->cleanVideo();
}

void avClientCleanAudioBuf(int avIndex) {
    if (const auto channel = channelOf(avIndex))
        channel->cleanAudio();
}

int avSendIOCtrl(int avIndex, unsigned int ioType, const char* data, int dataSize) {
    // A null data pointer is accepted with size 0: a message may consist of its type alone.
    if (dataSize < 0 || dataSize > P2P_MAX_IOCTRL_SIZE || (data == nullptr && dataSize > 0))
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    const auto session = channel->session();
    if (!session)
        return P2P_AV_ER_SESSION_CLOSED;
    // Serves as the state check as well: a channel that is still opening or already closed returns
    // its code here, and nothing is counted or sent. The 4 matches what pushIOCtrl adds on the
    // receiving side, so a 100-byte payload counts as 104 bytes in both directions.
    if (const int state = channel->noteSent(true, static_cast<size_t>(dataSize) + 4))
        return state;
    const std::span<const uint8_t> payload(reinterpret_cast<const uint8_t*>(data),
                                           static_cast<size_t>(dataSize));
    return session->sendMessage(wire::encodeIOCtrl(channel->number(), ioType, payload), false);
}

int P2P_IOCtrl_Get_Progress(int avIndex, unsigned int* sent, unsigned int* taken) {
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    return channel->ioctrlProgress(sent, taken);
}

int P2P_IOCtrl_Wait_Room(int avIndex, unsigned int maxUntaken, unsigned int timeoutMs) {
    if (maxUntaken == 0)
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    return channel->waitIOCtrlRoom(maxUntaken, timeoutMs);
}

int avRecvIOCtrl(int avIndex, unsigned int* ioType, char* buffer, int bufferSize, unsigned int timeoutMs) {
    if (buffer == nullptr || bufferSize < 0)
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    return channel->recvIOCtrl(ioType, buffer, bufferSize, timeoutMs);
}

int avRecvFrameData2(int avIndex, char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                     char* frameInfo, int frameInfoSize, int* actualInfoSize, unsigned int* frameNo) {
    // This call does not wait: an empty queue returns P2P_AV_ER_NO_DATA_YET. P2P_Wait_Media is the
    // call that blocks until a frame is there.
    if (buffer == nullptr || bufferSize < 0)
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    return channel->recvVideo(buffer, bufferSize, actualSize, expectedSize, frameInfo, frameInfoSize,
                              actualInfoSize, frameNo);
}

int avRecvAudioData(int avIndex, char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                    unsigned int* frameNo) {
    if (buffer == nullptr || bufferSize < 0)
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    return channel->recvAudio(buffer, bufferSize, frameInfo, frameInfoSize, frameNo);
}

int avCheckAudioBuf(int avIndex) {
    const auto channel = channelOf(avIndex);
    return channel ? channel->audioCount() : P2P_AV_ER_INVALID_CHANNEL;
}

int P2P_Wait_Media(int avIndex, int mediaMask, unsigned int timeoutMs) {
    // At least one known bit is required, since a wait for no media could end only by timeout or
    // close. Other bits are ignored.
    if ((mediaMask & (P2P_MEDIA_VIDEO | P2P_MEDIA_AUDIO)) == 0)
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    return channel ? channel->waitMedia(mediaMask, timeoutMs) : P2P_AV_ER_INVALID_CHANNEL;
}

int avServStart3(int sessionId, P2PServeAuthFn authFn, unsigned int timeoutSec, unsigned int,
                 unsigned char channel, int* resend) {
    if (resend != nullptr)
        *resend = 0;
    if (channel >= P2P_MAX_CHANNELS_PER_SESSION)
        return P2P_AV_ER_INVALID_ARG;
    // The empty account and password are placeholders: the server role sends an offer that carries
    // neither.
    return openChannel(sessionId, ClientChannel::Role::Server, "", "", timeoutSec, channel, authFn);
}

void avServStop(int avIndex) {
    stopChannel(avIndex);
}

int avSendAudioData(int avIndex, const char* data, int dataSize, const void* frameInfo, int frameInfoSize) {
    // frameInfo may be larger than P2P_FRAME_INFO_SIZE, but only that many bytes are read and
    // sent.
    if (data == nullptr || dataSize < 1 || dataSize > P2P_MAX_AUDIO_FRAME || frameInfo == nullptr ||
        frameInfoSize < P2P_FRAME_INFO_SIZE)
        return P2P_AV_ER_INVALID_ARG;
    const auto channel = channelOf(avIndex);
    if (!channel)
        return P2P_AV_ER_INVALID_CHANNEL;
    const auto session = channel->session();
    if (!session)
        return P2P_AV_ER_SESSION_CLOSED;
    // Checked before the message is built, so a channel already closed uses up no frame number.
    if (const int gone = channel->goneReason())
        return gone;
    // The frame number is taken before the send. If the queue is full and frame 7 is dropped, the
    // next one is still 8, and the gap shows the loss.
    const auto message = wire::encodeMedia(
        wire::Type::Audio, channel->number(),
        std::span<const uint8_t, P2P_FRAME_INFO_SIZE>(static_cast<const uint8_t*>(frameInfo),
                                                      P2P_FRAME_INFO_SIZE),
        channel->nextAudioFrameNo(),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(dataSize)));
    // A frame counts as sent only if the session accepted it; a full queue raises the drop counter
    // instead, and other errors change neither.
    const int result = session->sendMessage(message, true);
    if (result == P2P_AV_ER_SEND_QUEUE_FULL)
        channel->noteSendDropped();
    else if (result == 0)
        channel->noteSent(false, static_cast<size_t>(dataSize) + wire::mediaPrefixSize);
    return result;
}

} // extern "C"
