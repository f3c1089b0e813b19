#pragma once

// One channel of a client session: its receive queues and the waits of the blocking calls.
//
// The network thread pushes into the queues; the API calls take from them. One mutex guards the
// queues, the state and the counters; one condition variable wakes every waiter on any change.
// IO-control messages are never dropped; media queues are bounded and drop their oldest frames
// (video up to the next key frame, so that what remains still decodes).

#include "common/Buffer.h"
#include "p2p/P2PDevice.h"
#include "p2p/P2PTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace p2p {

class ClientSession;

struct ChannelLimits {
    uint64_t videoQueueBytes = 4u << 20;
    unsigned audioQueueFrames = 100;
    size_t ioctrlQueueMessages = 4096;
};

class ClientChannel {
public:
    enum class State { Opening, Open, Closed };
    enum class Role { Client, Server }; // Server: this side serves it (talk)

    ClientChannel(std::weak_ptr<ClientSession> session, uint8_t number, Role role, ChannelLimits limits);

    uint8_t number() const { return number_; }
    Role role() const { return role_; }
    std::shared_ptr<ClientSession> session() const { return session_.lock(); }
    void setAvIndex(int avIndex);

    // ---- Network side ----
    void opened();               // the login succeeded / the device opened the served channel
    void openFailed(int result); // the login was refused
    void closed(int reason);     // gone: wakes every waiter; later calls return reason
    // Returns false when the IO-control queue is over its limit (the peer floods us).
    bool pushIOCtrl(uint32_t type, Buffer payload);
    // The frame is bytes[offset..]: the received message body is kept as it is, without a copy.
    void pushVideo(const FrameInfo& info, uint32_t frameNo, Buffer bytes, size_t offset);
    void pushAudio(const FrameInfo& info, uint32_t frameNo, Buffer bytes, size_t offset);

    // ---- API side ----
    // Waits until the channel leaves Opening; returns 0 or the failure / gone code.
    int waitOpened(std::chrono::steady_clock::time_point deadline);
    int recvIOCtrl(unsigned* type, char* buffer, int bufferSize, unsigned timeoutMs);
    int recvVideo(char* buffer, int bufferSize, int* actualSize, int* expectedSize, char* frameInfo,
                  int frameInfoSize, int* actualInfoSize, unsigned* frameNo);
    int recvAudio(char* buffer, int bufferSize, char* frameInfo, int frameInfoSize, unsigned* frameNo);
    int audioCount();
    int waitMedia(int mask, unsigned timeoutMs);
    void cleanVideo();
    void cleanAudio();
    // Checks that the channel can send now; returns 0 or a gone code. Counts a sent frame.
    int noteSent(bool isIOCtrl, size_t bytes);
    void noteSendDropped();
    // The device's count of IO-control messages it has taken on this channel.
    void ioctrlTaken(uint32_t count);
    // IO-control messages sent and taken so far; 0 or the gone code (the counts stay readable).
    int ioctrlProgress(unsigned* sent, unsigned* taken) const;
    // Waits until fewer than maxUntaken sent messages wait for the device; 0, time-out or gone.
    int waitIOCtrlRoom(unsigned maxUntaken, unsigned timeoutMs);
    uint32_t nextAudioFrameNo();

    P2PChannelStats stats() const;
    int goneReason() const;

private:
    struct Frame {
        FrameInfo info;
        uint32_t frameNo;
        Buffer bytes;
        size_t offset;
        size_t size() const { return bytes.size() - offset; }
        const uint8_t* data() const { return bytes.data() + offset; }
    };
    struct IOCtrlMessage {
        uint32_t type;
        Buffer payload;
    };

    void dropOldestVideo(); // lock held
    int goneLocked() const { return state_ == State::Closed ? closeReason_ : 0; }
    static int takeFrame(std::deque<Frame>& queue, char* buffer, int bufferSize, char* frameInfo,
                         int frameInfoSize, int* actualInfoSize, unsigned* frameNo, uint64_t& tooLarge,
                         int* expectedSize);

    const std::weak_ptr<ClientSession> session_;
    const uint8_t number_;
    const Role role_;
    const ChannelLimits limits_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    State state_ = State::Opening;
    int openResult_ = 0;
    int closeReason_ = 0;
    std::deque<IOCtrlMessage> ioctrl_;
    std::deque<Frame> video_;
    uint64_t videoBytes_ = 0;
    std::deque<Frame> audio_;
    uint32_t lastVideoFrameNo_ = 0;
    uint32_t audioSendFrameNo_ = 0;
    uint64_t ioctrlTaken_ = 0; // never above stats_.IOCtrlSent
    P2PChannelStats stats_{};
};

} // namespace p2p
