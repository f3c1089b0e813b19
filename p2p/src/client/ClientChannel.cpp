#include "client/ClientChannel.h"

#include "common/BufferPool.h"
#include "common/Log.h"
#include "p2p/P2PClient.h"
#include "p2p/P2PErrors.h"

#include <algorithm>
#include <cstring>

namespace p2p {
namespace {

bool isKeyFrame(const FrameInfo& info) {
    // The byte must equal the key value exactly; this is not a bit test.
    return info[P2P_FRAME_INFO_FLAGS_OFFSET] == P2P_FRAME_FLAG_KEY;
}

// A channel stopped or a session closed on this side ends at once; a peer that went away may
// have sent IO-control messages before it did, and those are still handed out.
bool closedLocally(int reason) {
    return reason == P2P_AV_ER_INVALID_CHANNEL || reason == P2P_AV_ER_SESSION_CLOSED;
}

} // namespace

ClientChannel::ClientChannel(std::weak_ptr<ClientSession> session, uint8_t number, Role role,
                             ChannelLimits limits)
    : session_(std::move(session)), number_(number), role_(role), limits_(limits) {
    stats_.Channel = number;
    // -1 means no handle: it holds until setAvIndex() and again after closed().
    stats_.AvIndex = -1;
}

void ClientChannel::setAvIndex(int avIndex) {
    std::lock_guard lock(lock_);
    stats_.AvIndex = avIndex;
}

void ClientChannel::opened() {
    {
        std::lock_guard lock(lock_);
        // An answer that comes after the channel was closed, for example by a timed-out caller,
        // must not reopen it.
        if (state_ != State::Opening)
            return;
        state_ = State::Open;
    }
    changed_.notify_all();
}

void ClientChannel::openFailed(int result) {
    {
        std::lock_guard lock(lock_);
        if (state_ != State::Opening)
            return;
        // Both fields get the code: waitOpened() reads openResult_, and later calls read
        // closeReason_ through goneLocked().
        openResult_ = result;
        state_ = State::Closed;
        closeReason_ = result;
    }
    changed_.notify_all();
}

void ClientChannel::closed(int reason) {
    {
        std::lock_guard lock(lock_);
        // The first reason wins. If the peer closed the channel and the application then stops it,
        // calls still in progress keep reporting the peer's reason.
        if (state_ == State::Closed)
            return;
        if (state_ == State::Opening)
            openResult_ = reason;
        state_ = State::Closed;
        closeReason_ = reason;
        stats_.AvIndex = -1;
    }
    changed_.notify_all();
}

bool ClientChannel::pushIOCtrl(uint32_t type, Buffer payload) {
    {
        std::lock_guard lock(lock_);
        // True although the message is discarded, because false is reserved for an overfull queue.
        if (state_ != State::Open)
            return true;
        // With the default limit of 4096, the 4097th unread message is refused.
        if (ioctrl_.size() >= limits_.ioctrlQueueMessages)
            return false;
        stats_.IOCtrlReceived++;
        stats_.BytesReceived += payload.size() + 4;
        ioctrl_.push_back({type, std::move(payload)});
    }
    changed_.notify_all();
    return true;
}

void ClientChannel::pushVideo(const FrameInfo& info, uint32_t frameNo, Buffer bytes, size_t offset) {
    {
        std::lock_guard lock(lock_);
        if (state_ != State::Open)
            return;
        stats_.VideoFramesReceived++;
        // Counts the whole message body, whereas videoBytes_ leaves out the offset bytes before
        // the frame.
        stats_.BytesReceived += bytes.size();
        // After frame 5, frame 9 adds 3 to the gaps (6, 7 and 8). Zero means no frame yet, and a
        // repeated or lower number adds nothing, which also avoids an unsigned underflow.
        if (lastVideoFrameNo_ != 0 && frameNo > lastVideoFrameNo_ + 1)
            stats_.VideoFrameNumberGaps += frameNo - lastVideoFrameNo_ - 1;
        lastVideoFrameNo_ = frameNo;
        video_.push_back({info, frameNo, std::move(bytes), offset});
        // Measured on the queued frame, since bytes has been moved from by now.
        videoBytes_ += video_.back().size();
        // Over the limit: drop the oldest frames, then keep dropping until a key frame leads the
        // queue, because frames after a gap are useless to a decoder until the next key frame.
        // The newest frame always stays.
        if (videoBytes_ > limits_.videoQueueBytes) {
            // Say the queue holds key, delta, delta, key, delta. If dropping the first frame frees
            // enough bytes, the second loop still drops the two deltas, and the second key frame
            // leads. With no key frame left, both loops stop at the newest frame.
            while (video_.size() > 1 && videoBytes_ > limits_.videoQueueBytes)
                dropOldestVideo();
            while (video_.size() > 1 && !isKeyFrame(video_.front().info))
                dropOldestVideo();
        }
    }
    changed_.notify_all();
}

// The size is subtracted first because it is computed from bytes, which the release moves away.
// The queue must not be empty.
void ClientChannel::dropOldestVideo() {
    videoBytes_ -= video_.front().size();
    pool::release(std::move(video_.front().bytes));
    video_.pop_front();
    stats_.VideoDroppedQueueFull++;
}

void ClientChannel::pushAudio(const FrameInfo& info, uint32_t frameNo, Buffer bytes, size_t offset) {
    {
        std::lock_guard lock(lock_);
        if (state_ != State::Open)
            return;
        stats_.AudioFramesReceived++;
        stats_.BytesReceived += bytes.size();
        audio_.push_back({info, frameNo, std::move(bytes), offset});
        // No key frame search is made for audio: with the default limit of 100, the 101st frame
        // pushes out just the first.
        while (audio_.size() > limits_.audioQueueFrames) {
            audio_.pop_front();
            stats_.AudioDroppedQueueFull++;
        }
    }
    changed_.notify_all();
}

int ClientChannel::waitOpened(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(lock_);
    // The state is tested even if the deadline has passed, so an answer that is already in is not
    // reported as a timeout.
    if (!changed_.wait_until(lock, deadline, [&] { return state_ != State::Opening; }))
        return P2P_AV_ER_TIMEOUT;
    if (state_ == State::Open)
        return 0;
    // Closed while opening without a reason of its own (the session ended): not opened.
    return openResult_ != 0 ? openResult_ : P2P_AV_ER_PEER_CLOSED;
}

int ClientChannel::recvIOCtrl(unsigned* type, char* buffer, int bufferSize, unsigned timeoutMs) {
    std::unique_lock lock(lock_);
    const auto ready = [&] { return !ioctrl_.empty() || (state_ == State::Closed); };
    // A timeout of 0 makes this a poll, because the condition is checked before any waiting.
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return P2P_AV_ER_TIMEOUT;
    // If the peer left with two messages queued, two calls return them and the third returns the
    // close reason. After a local close the first call already returns the reason.
    if (state_ == State::Closed && (closedLocally(closeReason_) || ioctrl_.empty()))
        return closeReason_;
    // Removed before the size check, so a message that does not fit cannot block those behind it.
    IOCtrlMessage message = std::move(ioctrl_.front());
    ioctrl_.pop_front();
    if (message.payload.size() > static_cast<size_t>(bufferSize)) {
        P2P_LOG(Warn, "IO-control message 0x%x of %zu bytes does not fit a %d-byte buffer; dropped.",
                message.type, message.payload.size(), bufferSize);
        return P2P_AV_ER_BUFFER_TOO_SMALL;
    }
    if (type != nullptr)
        *type = message.type;
    // An empty payload may have a null data pointer, which memcpy must not be given.
    if (!message.payload.empty())
        std::memcpy(buffer, message.payload.data(), message.payload.size());
    return static_cast<int>(message.payload.size());
}

int ClientChannel::takeFrame(std::deque<Frame>& queue, char* buffer, int bufferSize, char* frameInfo,
                             int frameInfoSize, int* actualInfoSize, unsigned* frameNo, uint64_t& tooLarge,
                             int* expectedSize) {
    // Needs the lock held and a non-empty queue. The frame is copied out but left in place; the
    // caller removes it whatever the result.
    Frame& frame = queue.front();
    const int size = static_cast<int>(frame.size());
    // Size and number are stored before the size check, so a caller whose buffer is too small
    // learns which frame was lost and how large it was.
    if (expectedSize != nullptr)
        *expectedSize = size;
    if (frameNo != nullptr)
        *frameNo = frame.frameNo;
    if (size > bufferSize) {
        tooLarge++;
        return P2P_AV_ER_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, frame.data(), frame.size());
    // A negative size becomes 0, and a larger one is cut to P2P_FRAME_INFO_SIZE.
    const int infoSize = std::clamp(frameInfoSize, 0, P2P_FRAME_INFO_SIZE);
    if (frameInfo != nullptr && infoSize > 0)
        std::memcpy(frameInfo, frame.info.data(), static_cast<size_t>(infoSize));
    if (actualInfoSize != nullptr)
        *actualInfoSize = frameInfo != nullptr ? infoSize : 0;
    return size;
}

int ClientChannel::recvVideo(char* buffer, int bufferSize, int* actualSize, int* expectedSize,
                             char* frameInfo, int frameInfoSize, int* actualInfoSize, unsigned* frameNo) {
    std::lock_guard lock(lock_);
    if (const int gone = goneLocked())
        return gone;
    if (video_.empty())
        return P2P_AV_ER_NO_DATA_YET;
    const int result = takeFrame(video_, buffer, bufferSize, frameInfo, frameInfoSize, actualInfoSize,
                                 frameNo, stats_.VideoDroppedTooLarge, expectedSize);
    if (actualSize != nullptr)
        *actualSize = result >= 0 ? result : 0;
    // Reached for an oversized frame too: it is discarded, and the next call gets the next frame.
    // The byte total must shrink with the queue, or pushVideo() would drop frames too early.
    videoBytes_ -= video_.front().size();
    pool::release(std::move(video_.front().bytes));
    video_.pop_front();
    return result;
}

int ClientChannel::recvAudio(char* buffer, int bufferSize, char* frameInfo, int frameInfoSize,
                             unsigned* frameNo) {
    std::lock_guard lock(lock_);
    if (const int gone = goneLocked())
        return gone;
    if (audio_.empty())
        return P2P_AV_ER_NO_DATA_YET;
    const int result = takeFrame(audio_, buffer, bufferSize, frameInfo, frameInfoSize, nullptr, frameNo,
                                 stats_.AudioDroppedTooLarge, nullptr);
    audio_.pop_front();
    return result;
}

int ClientChannel::audioCount() {
    std::lock_guard lock(lock_);
    if (const int gone = goneLocked())
        return gone;
    return static_cast<int>(audio_.size());
}

int ClientChannel::waitMedia(int mask, unsigned timeoutMs) {
    std::unique_lock lock(lock_);
    // Reports only media that was asked for: with just the audio bit in mask, queued video does
    // not end the wait.
    const auto readyMask = [&] {
        int ready = 0;
        if ((mask & P2P_MEDIA_VIDEO) && !video_.empty())
            ready |= P2P_MEDIA_VIDEO;
        if ((mask & P2P_MEDIA_AUDIO) && !audio_.empty())
            ready |= P2P_MEDIA_AUDIO;
        return ready;
    };
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return state_ == State::Closed || readyMask() != 0; }))
        return P2P_AV_ER_TIMEOUT;
    // A close outranks queued frames, which recvVideo() and recvAudio() would refuse anyway.
    if (const int gone = goneLocked())
        return gone;
    return readyMask();
}

void ClientChannel::cleanVideo() {
    std::lock_guard lock(lock_);
    // Counted before the queue is emptied, and kept apart from the frames dropped for lack of
    // room.
    stats_.VideoDroppedCleaned += video_.size();
    for (auto& frame : video_)
        pool::release(std::move(frame.bytes));
    video_.clear();
    videoBytes_ = 0;
}

void ClientChannel::cleanAudio() {
    std::lock_guard lock(lock_);
    stats_.AudioDroppedCleaned += audio_.size();
    audio_.clear();
}

int ClientChannel::noteSent(bool isIOCtrl, size_t bytes) {
    std::lock_guard lock(lock_);
    // Opening has no close reason, so goneLocked() would return 0 and let the send through.
    if (state_ == State::Opening)
        return P2P_AV_ER_INVALID_CHANNEL;
    if (const int gone = goneLocked())
        return gone;
    stats_.BytesSent += bytes;
    if (isIOCtrl)
        stats_.IOCtrlSent++;
    else
        stats_.AudioFramesSent++;
    return 0;
}

void ClientChannel::noteSendDropped() {
    std::lock_guard lock(lock_);
    stats_.SendDroppedQueueFull++;
}

void ClientChannel::ioctrlTaken(uint32_t count) {
    {
        std::lock_guard lock(lock_);
        // A device never confirms more than was sent; a larger count is clamped, not trusted.
        ioctrlTaken_ = std::max<uint64_t>(ioctrlTaken_, std::min<uint64_t>(count, stats_.IOCtrlSent));
    }
    changed_.notify_all();
}

int ClientChannel::ioctrlProgress(unsigned* sent, unsigned* taken) const {
    std::lock_guard lock(lock_);
    if (sent != nullptr)
        *sent = static_cast<unsigned>(stats_.IOCtrlSent);
    if (taken != nullptr)
        *taken = static_cast<unsigned>(ioctrlTaken_);
    return goneLocked();
}

int ClientChannel::waitIOCtrlRoom(unsigned maxUntaken, unsigned timeoutMs) {
    std::unique_lock lock(lock_);
    const auto room = [&] { return stats_.IOCtrlSent - ioctrlTaken_ < maxUntaken; };
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return state_ == State::Closed || room(); }))
        return P2P_AV_ER_TIMEOUT;
    return goneLocked();
}

uint32_t ClientChannel::nextAudioFrameNo() {
    std::lock_guard lock(lock_);
    // The first frame sent gets number 1.
    return ++audioSendFrameNo_;
}

P2PChannelStats ClientChannel::stats() const {
    std::lock_guard lock(lock_);
    // Returns a copy made under the lock, so the counters belong to one moment.
    return stats_;
}

int ClientChannel::goneReason() const {
    std::lock_guard lock(lock_);
    return goneLocked();
}

} // namespace p2p
