// The worker that starts the camera threads: order, one start per queued key, taking starts back
// (one by one and all at once on destruction), and the controller deleting cameras whose starts
// are still queued.

#include "Linkvane.h"
#include "SessionTestSupport.h"
#include "SessionThread.h"
#include "ThreadStarter.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sessiontest::Gate;

// Counts the runs of the test threads' bodies.
class Runs {
public:
    void Add() {
        std::lock_guard lock(m_lock);
        ++m_count;
        m_changed.notify_all();
    }
    int Count() const {
        std::lock_guard lock(m_lock);
        return m_count;
    }
    bool WaitFor(int count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 30s, [&] { return m_count >= count; });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

// A thread that counts each of its runs (QThread::create's threads run their function once only).
class CountingThread : public QThread {
public:
    explicit CountingThread(Runs& runs) : m_runs(runs) {}

protected:
    void run() override { m_runs.Add(); }

private:
    Runs& m_runs;
};

std::vector<std::unique_ptr<QThread>> CountingThreads(int count, Runs& runs) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i)
        threads.push_back(std::make_unique<CountingThread>(runs));
    return threads;
}

TEST(ThreadStarter, StartsOnItsWorkerInTheOrderAskedAndAQueuedKeyOnce) {
    constexpr int kThreads = 20;
    Runs runs;
    std::vector<std::unique_ptr<QThread>> threads = CountingThreads(kThreads, runs);
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> startedOn;
    Gate gate;
    // Declared after what the starts use: its worker is joined before they go.
    ThreadStarter starter;
    starter.Post(&gate, gate.Hold());
    ASSERT_TRUE(gate.WaitEntered());

    const auto startOf = [&](int i) {
        return [&, i] {
            {
                std::lock_guard guard(lock);
                order.push_back(i);
                startedOn.push_back(std::this_thread::get_id());
            }
            threads[static_cast<std::size_t>(i)]->start();
        };
    };
    // Every thread asked for twice while its first request is queued.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kThreads; ++i)
            starter.Post(threads[static_cast<std::size_t>(i)].get(), startOf(i));
    EXPECT_EQ(starter.Pending(), static_cast<std::size_t>(kThreads));

    gate.Open();
    ASSERT_TRUE(runs.WaitFor(kThreads));
    for (const auto& thread : threads)
        ASSERT_TRUE(thread->wait(30000));
    {
        std::lock_guard guard(lock);
        std::vector<int> expected;
        for (int i = 0; i < kThreads; ++i)
            expected.push_back(i);
        EXPECT_EQ(order, expected);
        for (const std::thread::id& id : startedOn)
            EXPECT_NE(id, std::this_thread::get_id()) << "a start ran on the thread that asked for it";
    }
    EXPECT_EQ(runs.Count(), kThreads);

    // Once its start has run, a key is asked for anew: a finished thread starts again.
    starter.Post(threads[0].get(), startOf(0));
    ASSERT_TRUE(runs.WaitFor(kThreads + 1));
    EXPECT_TRUE(threads[0]->wait(30000));
}

TEST(ThreadStarter, CancelTakesAQueuedStartBackAndWaitsForTheOneRunning) {
    Gate gate;
    const int running = 0;
    const int queued = 0;
    const int after = 0;
    std::atomic<bool> queuedRan{false};
    std::atomic<bool> afterRan{false};
    ThreadStarter starter;
    starter.Post(&running, gate.Hold());
    ASSERT_TRUE(gate.WaitEntered());

    starter.Post(&queued, [&] { queuedRan = true; });
    starter.Post(&after, [&] { afterRan = true; });
    // A queued key does not wait for the start that runs.
    starter.Cancel(&queued);
    EXPECT_EQ(starter.Pending(), 1u);
    // Nothing of the key stays behind: a new start of it (a new object at the same address) queues.
    std::atomic<bool> requeuedRan{false};
    starter.Post(&queued, [&] { requeuedRan = true; });
    EXPECT_EQ(starter.Pending(), 2u);

    std::atomic<bool> cancelling{false};
    bool leftWhenCancelReturned = false;
    std::thread canceller([&] {
        cancelling = true;
        starter.Cancel(&running);
        leftWhenCancelReturned = gate.Left();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelling.load(); }, 30000));
    gate.Open();
    canceller.join();
    EXPECT_TRUE(leftWhenCancelReturned) << "Cancel returned while the key's start still ran";

    ASSERT_TRUE(QTest::qWaitFor([&] { return afterRan.load() && requeuedRan.load(); }, 30000));
    EXPECT_FALSE(queuedRan.load());
}

// Set when the last copy is released: the starts that hold one have been dropped.
struct ReleasedSignal {
    explicit ReleasedSignal(std::promise<void>& released) : released(released) {}
    ~ReleasedSignal() { released.set_value(); }
    ReleasedSignal(const ReleasedSignal&) = delete;
    ReleasedSignal& operator=(const ReleasedSignal&) = delete;
    std::promise<void>& released;
};

TEST(ThreadStarter, DestructionDropsTheQueuedStartsBeforeItWaitsForTheRunningOne) {
    auto starter = std::make_unique<ThreadStarter>();
    Gate gate;
    starter->Post(&gate, gate.Hold());
    ASSERT_TRUE(gate.WaitEntered());

    constexpr int kQueued = 50;
    Runs runs;
    std::vector<std::unique_ptr<QThread>> threads = CountingThreads(kQueued, runs);
    std::promise<void> released;
    auto token = std::make_shared<ReleasedSignal>(released);
    for (const auto& thread : threads)
        starter->Post(thread.get(), [thread = thread.get(), token] { thread->start(); });
    token.reset();
    EXPECT_EQ(starter->Pending(), static_cast<std::size_t>(kQueued));

    std::thread destroyer([&] { starter.reset(); });
    // The worker is still inside the first start: only dropping the queue releases the tokens.
    EXPECT_EQ(released.get_future().wait_for(60s), std::future_status::ready);
    gate.Open();
    destroyer.join();
    EXPECT_EQ(runs.Count(), 0);
    for (const auto& thread : threads)
        EXPECT_FALSE(thread->isRunning() || thread->isFinished());
}

// A UID of the form the P2P layer accepts (upper-case base32), different for each index.
QString UidOf(int index) {
    QString uid(20, QLatin1Char('A'));
    for (int position = 19; index > 0; --position, index /= 26)
        uid[position] = QLatin1Char(static_cast<char>('A' + index % 26));
    return uid;
}

TEST(ThreadStarter, CamerasDeletedWhileTheirStartsAreQueuedAreNeverStarted) {
    constexpr int kCameras = 200;
    QStringList uids;
    for (int i = 0; i < kCameras; ++i)
        uids << UidOf(i);
    Linkvane lv;
    for (const QString& uid : uids)
        ASSERT_TRUE(lv.AddSession(uid, uid, QStringLiteral("pw")));
    // Refresh queues a start per camera; most are still queued when their threads are deleted.
    lv.Refresh();
    lv.DelAllSession();
    for (const QString& uid : uids)
        EXPECT_EQ(lv.GetSession(uid), nullptr);

    // A camera added again is started as before.
    ASSERT_TRUE(lv.AddSession(uids.front(), uids.front(), QStringLiteral("pw")));
    SessionThread* again = lv.GetSession(uids.front());
    ASSERT_TRUE(lv.Reconnect(uids.front()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->isRunning(); }, 30000));
}

} // namespace
