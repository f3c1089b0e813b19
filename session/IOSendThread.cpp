#include "IOSendThread.h"

#include <algorithm>

#include "SessionLog.h"
#include "SessionThread.h"
#include "StuckThread.h"
#include "ThreadStarter.h"

#include "p2p/P2PClient.h"

#include <chrono>
#include <cstring>

namespace {
constexpr std::chrono::milliseconds kIdleWait{500};
constexpr unsigned long kStopGraceMs = 1000;
// How long one wait for room lasts before the loop looks at its channel again.
constexpr unsigned kRoomWaitMs = 100;

// One hook serves all senders, and Send reads it without a lock.
std::function<void()> g_beforeSendForTest;

} // namespace

IOSendThread::IOSendThread(ThreadStarter* starter) : m_starter(starter) {}

void IOSendThread::SetBeforeSendForTest(std::function<void()> hook) {
    g_beforeSendForTest = std::move(hook);
}

IOSendThread::~IOSendThread() {
    // A start still queued would start the loop after the wait below.
    if (m_starter)
        m_starter->Cancel(this);
    // Read before SetChannel(-1) overwrites it, so that the warning below names the channel that
    // was in use.
    const int channel = m_channel.load();
    SetChannel(-1);
    // Returns true at once when the loop never ran or has already ended; false means that a send
    // outlasted the grace time.
    if (!wait(kStopGraceMs)) {
        g_sessionLog.Warn("Camera io send thread terminated abnormally, channel id = %d.", channel);
        stuckthread::GiveUp(*this, "Camera io send thread", kStopGraceMs);
    }
}

void IOSendThread::SetChannel(int channel) {
    // What the old channel confirmed so far counts before it is left behind.
    std::lock_guard sent(m_sentLock);
    Settle();
    SwitchChannel(channel);
}

void IOSendThread::SwitchChannel(int channel) {
    {
        // Taken so that a loop between its check and its wait cannot miss the change.
        std::lock_guard lock(m_queueLock);
        const int previous = m_channel.exchange(channel);
        if (previous >= 0 && previous != channel)
            ++m_channelEnds;
    }
    m_queueChanged.notify_all();
}

bool IOSendThread::Acceptable(int type, const char* data, int size) {
    // A null pointer is fine for size 0. A size of 1024 passes and 1025 is refused, which keeps
    // the memcpy of both callers inside the payload array.
    if (size < 0 || size > kMaxPayload || (size > 0 && data == nullptr)) {
        g_sessionLog.Warn("Io ctrl refused(type:0x%x, size:%d): the payload must be 0 to %d bytes.", type,
                          size, kMaxPayload);
        return false;
    }
    return true;
}

bool IOSendThread::Post(int type, const char* data, int size) {
    if (!Acceptable(type, data, size))
        return false;
    auto command = std::make_unique<Command>();
    command->type = type;
    command->size = size;
    if (size > 0)
        std::memcpy(command->payload.data(), data, static_cast<std::size_t>(size));
    {
        std::lock_guard lock(m_queueLock);
        if (m_queue.size() >= kMaxQueued) {
            g_sessionLog.Warn("Io ctrl refused(type:0x%x, size:%d): %zu commands already wait for the camera, "
                              "channel id = %d.",
                              type, size, m_queue.size(), m_channel.load());
            return false;
        }
        m_queue.push_back(std::move(command));
    }
    m_queueChanged.notify_all();
    StartSending();
    return true;
}

bool IOSendThread::SendNow(int type, const char* data, int size) {
    if (!Acceptable(type, data, size))
        return false;
    Command command;
    command.type = type;
    command.size = size;
    if (size > 0)
        std::memcpy(command.payload.data(), data, static_cast<std::size_t>(size));
    return Send(command, m_channelEnds.load());
}

std::size_t IOSendThread::Withdraw(int type) {
    std::lock_guard lock(m_queueLock);
    // remove_if moves the kept records to the front in their order. With queued types 5, 7, 5 and
    // type 5 withdrawn, kept points at index 1 and 2 is returned. A record the loop has already
    // taken out is not found here.
    const auto kept = std::remove_if(m_queue.begin(), m_queue.end(),
                                     [type](const std::unique_ptr<Command>& command) { return command->type == type; });
    const auto removed = static_cast<std::size_t>(std::distance(kept, m_queue.end()));
    m_queue.erase(kept, m_queue.end());
    return removed;
}

std::size_t IOSendThread::Pending() const {
    std::lock_guard lock(m_queueLock);
    return m_queue.size();
}

bool IOSendThread::LoopTakesPosts() const {
    std::lock_guard lock(m_queueLock);
    // isRunning() stays true for a moment after the loop has decided to return; m_loopEnding tells
    // that state apart, so a post in that gap still leads to a new start.
    return isRunning() && !m_loopEnding;
}

void IOSendThread::StartSending() {
    // Every post comes here; a running loop needs nothing, and the starter gets no request.
    if (LoopTakesPosts())
        return;
    if (m_starter) {
        m_starter->Post(this, [this] { StartLoop(); });
    } else {
        StartLoop();
    }
}

void IOSendThread::StartLoop() {
    // Asked again because another start may have run while this one was queued on the starter.
    if (LoopTakesPosts())
        return;
    // A loop that has decided to end returns without blocking; start() would be ignored until it has.
    if (isRunning())
        wait();
    {
        std::lock_guard lock(m_queueLock);
        // Cleared before start(): clearing it afterwards could erase the mark of a new loop that
        // has already ended.
        m_loopEnding = false;
    }
    start();
}

IOSendThread::Deliveries IOSendThread::Delivered(int type) {
    std::lock_guard sent(m_sentLock);
    Settle();
    return m_deliveries[type];
}

void IOSendThread::OnStatusChanged(QString, int status) {
    if (status == SessionThread::Status_Online)
        return;
    // Under the send lock: a send either went out before this, on the ended channel, or finds no
    // channel; none goes out on a later session's channel that has the same handle.
    std::lock_guard sent(m_sentLock);
    Settle(m_channel.load());
    SwitchChannel(-1);
}

void IOSendThread::Settle(int endedChannel) {
    while (!m_unconfirmed.empty()) {
        const int channel = m_unconfirmed.front().channel;
        unsigned taken = 0;
        const int gone = P2P_IOCtrl_Get_Progress(channel, nullptr, &taken);
        // A handle that no longer names the channel has lost its counts with it.
        const bool countsKept = gone != P2P_AV_ER_INVALID_CHANNEL;
        const bool ended = gone != 0 || channel != m_channel.load() || channel == endedChannel;
        while (!m_unconfirmed.empty() && m_unconfirmed.front().channel == channel) {
            const SentCommand& front = m_unconfirmed.front();
            Deliveries& deliveries = m_deliveries[front.type];
            if (countsKept && front.sequence <= taken) {
                ++deliveries.taken;
            } else if (!ended) {
                return; // still on its way; everything behind it is too
            } else {
                ++deliveries.unknown;
            }
            --deliveries.unconfirmed;
            m_unconfirmed.pop_front();
        }
    }
}

bool IOSendThread::WaitForRoom() {
    for (;;) {
        const int channel = m_channel.load();
        if (channel < 0)
            return false;
        const int result = P2P_IOCtrl_Wait_Room(channel, kMaxUntaken, kRoomWaitMs);
        if (result != P2P_AV_ER_TIMEOUT)
            return true;
    }
}

bool IOSendThread::Send(const Command& command, std::uint64_t channelEnds) {
    // The hook runs in a frame of its own: a test that terminates a sender stuck in it unwinds
    // no frame that holds a lock or a local whose address was taken.
    if (g_beforeSendForTest)
        g_beforeSendForTest();
    return Transmit(command, channelEnds);
}

bool IOSendThread::Transmit(const Command& command, std::uint64_t channelEnds) {
    std::lock_guard sent(m_sentLock);
    const int channel = m_channel.load();
    // A command taken for a channel that has ended since belongs to that session: the next one,
    // even under the same handle, must not get it.
    if (channel < 0 || m_channelEnds.load() != channelEnds) {
        g_sessionLog.Warn("Io ctrl not sent(type:0x%x, size:%d): the session it was posted for has ended.",
                          command.type, command.size);
        return false;
    }
    const int result =
        avSendIOCtrl(channel, static_cast<unsigned int>(command.type), command.payload.data(), command.size);
    unsigned sequence = 0;
    if (result == 0 && P2P_IOCtrl_Get_Progress(channel, &sequence, nullptr) == 0) {
        m_unconfirmed.push_back({channel, sequence, command.type});
        ++m_deliveries[command.type].unconfirmed;
    }
    Settle();
    if (result != 0) {
        g_sessionLog.Error("Send io ctrl failed(type:0x%x, size:%d), channel id = %d, return %d.",
                           command.type, command.size, channel, result);
        return false;
    }
    g_sessionLog.Debug("Send io ctrl succeed(type:0x%x, size:%d), channel id = %d.", command.type,
                       command.size, channel);
    return true;
}

void IOSendThread::run() {
    for (;;) {
        std::unique_ptr<Command> command;
        std::uint64_t channelEnds = 0;
        {
            std::unique_lock lock(m_queueLock);
            if (!m_queue.empty() && m_channel >= 0) {
                // The command stays queued (and can be withdrawn) until the camera has room.
                lock.unlock();
                if (!WaitForRoom())
                    continue;
            }
        }
        {
            std::unique_lock lock(m_queueLock);
            if (m_channel < 0) {
                m_loopEnding = true;
                return;
            }
            if (m_queue.empty()) {
                m_queueChanged.wait_for(lock, kIdleWait,
                                        [this] { return m_channel < 0 || !m_queue.empty(); });
                continue;
            }
            command = std::move(m_queue.front());
            m_queue.pop_front();
            channelEnds = m_channelEnds.load();
        }
        Send(*command, channelEnds);
    }
}
