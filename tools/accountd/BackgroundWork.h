#pragma once

// One worker thread for work whose outcome the request does not wait for (the recovery mail:
// answering before it is written keeps an unknown address as fast to answer as a known one).
// The queue is bounded, so a flood cannot grow it without limit; the destructor finishes what
// was queued and then joins.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace accountd {

class BackgroundWork {
public:
    explicit BackgroundWork(std::size_t maxQueued);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // False when the queue is full; the job is then dropped.
    bool post(std::function<void()> job);
    bool full();
    // Waits until everything posted so far has run.
    void drain();

private:
    void run();

    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_; // last: starts once the members above exist
};

} // namespace accountd
