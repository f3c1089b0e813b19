#pragma once

// The command sender of one camera (or one remote playback): windows never wait on the network,
// so a command is copied into a queue and sent by this thread in the order of posting.
//
// The loop runs while the channel is 0 or more. When the queue is empty it waits at most 500 ms,
// and a post or a stop ends the wait at once, so a command leaves without waiting out the poll
// and a stop is noticed immediately. Setting the channel to -1 ends the loop; a command already
// taken out for the channel that ended is dropped rather than sent on whatever channel comes next
// (the transport reuses handles), while records still queued stay and are sent when the thread is
// started again.
//
// Flow control: the camera confirms every command its application has taken, and the loop hands
// a command to the transport only while fewer than kMaxUntaken sent ones wait for that
// confirmation. The queue itself holds at most kMaxQueued commands; a post beyond that is
// refused. However slow the link, a burst of commands therefore holds a bounded amount of memory,
// and what was sent but not taken is always a small, known window.
//
// Threads: Post, SendNow, SetChannel and the destructor run on the GUI thread; the loop on this
// thread. With a ThreadStarter the loop is started on the starter's worker, and the destructor
// takes a queued start back first. The queue is touched only under m_queueLock, which is never
// held during a send; the channel is atomic.

#include "linkvane_export.h"

#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <mutex>

class ThreadStarter;

class LINKVANE_EXPORT IOSendThread : public QThread {
    Q_OBJECT
public:
    // The largest payload a command record holds.
    static constexpr int kMaxPayload = 1024;
    // Sent commands that may wait for the camera to take them.
    static constexpr unsigned kMaxUntaken = 32;
    // Commands that may wait in the queue.
    static constexpr std::size_t kMaxQueued = 256;

    // What became of the commands of one type sent so far (since construction).
    struct Deliveries {
        std::uint64_t taken = 0;       // the camera confirmed it took them
        std::uint64_t unconfirmed = 0; // sent on a channel that is still open, not confirmed yet
        std::uint64_t unknown = 0;     // sent, and the channel ended before a confirmation came
    };

    // Without a starter the loop is started on the thread that posts.
    explicit IOSendThread(ThreadStarter* starter = nullptr);
    ~IOSendThread() override;

    void SetChannel(int channel);
    int Channel() const { return m_channel.load(); }
    // How often the channel this sender was on has ended (a lost session, or a move to another
    // channel). A transfer that must not go on in the next session notes it at its start.
    std::uint64_t ChannelEnds() const { return m_channelEnds.load(); }

    // Copies the command into the queue and starts the loop (if it does not run yet). A payload
    // above kMaxPayload bytes, a negative size, a missing payload with a positive size, or a
    // queue that already holds kMaxQueued commands is refused with a warning and nothing is
    // queued.
    bool Post(int type, const char* data, int size);

    // Sends at once on the caller's thread, bypassing the queue; true when the transport accepted
    // the command. The same payload limits as Post.
    bool SendNow(int type, const char* data, int size);

    // Starts the loop unless it runs already (the controller, after pointing it at a channel).
    void StartSending();

    // Commands posted and not sent yet.
    std::size_t Pending() const;
    // Removes the queued commands of one type that have not been sent yet (an abandoned transfer
    // must not reach the camera later); how many were removed.
    std::size_t Withdraw(int type);

    // The camera's confirmations so far for the commands of one type. Cheap and non-blocking: it
    // may be asked on the GUI thread.
    Deliveries Delivered(int type);

    // Runs before every send on the sending thread (tests: a send that never returns). Set it
    // while no sender runs.
    static void SetBeforeSendForTest(std::function<void()> hook);

public slots:
    // The session's status, on the session thread, before it stops the channel: commands sent on
    // the channel and not confirmed by now never will be. Settled here, they cannot be counted
    // against the next session's channel, which the transport may give the same handle. The
    // sender also lets go of the channel, so that a send under way cannot reach the next session
    // through the reused handle; queued commands wait until the sender is pointed at a channel.
    void OnStatusChanged(QString strUID, int status);

protected:
    void run() override;

private:
    struct Command {
        int type = 0;
        int size = 0;
        std::array<char, kMaxPayload> payload{};
    };

    struct SentCommand {
        int channel = -1;
        unsigned sequence = 0; // the transport's count of commands sent on the channel, this one included
        int type = 0;
    };

    static bool Acceptable(int type, const char* data, int size);
    // `channelEnds`: ChannelEnds() when the command was taken for sending; it is not sent once
    // that channel has ended.
    bool Send(const Command& command, std::uint64_t channelEnds);
    bool Transmit(const Command& command, std::uint64_t channelEnds);
    // Waits until the transport has room for one more command on the current channel; false when
    // the loop is to end meanwhile. A channel that has gone gives room (the send then fails).
    bool WaitForRoom();
    // Moves the sent commands the camera has confirmed, or can no longer confirm, to the counts;
    // those of `endedChannel` count as ended whatever the transport says of its handle.
    void Settle(int endedChannel = -1); // m_sentLock held
    // Points the loop at `channel` and counts the end of the one it leaves.
    void SwitchChannel(int channel); // m_sentLock held
    // True while a loop runs that will take what is queued.
    bool LoopTakesPosts() const;
    // The part of StartSending that starts the loop (on the starter's worker when there is one).
    void StartLoop();

    std::atomic<int> m_channel{-1};
    std::atomic<std::uint64_t> m_channelEnds{0};
    mutable std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<std::unique_ptr<Command>> m_queue; // guarded by m_queueLock
    bool m_loopEnding = false;                    // guarded by m_queueLock
    std::mutex m_sentLock;                        // one send at a time; guards the two below
    std::deque<SentCommand> m_unconfirmed;
    std::map<int, Deliveries> m_deliveries;
    ThreadStarter* const m_starter;               // not owned; outlives this thread
};
