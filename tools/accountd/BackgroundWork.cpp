/*
 * Runs posted jobs one at a time, in the order posted, on a single worker thread. Callers and
 * worker share the queue and two flags under one mutex; wake_ tells the worker of a job or of
 * stopping, and idle_ tells drain that nothing is queued or running.
 */
#include "BackgroundWork.h"

#include "Log.h"

#include <exception>

namespace accountd {

BackgroundWork::BackgroundWork(std::size_t maxQueued) : maxQueued_(maxQueued), worker_([this] { run(); }) {}

BackgroundWork::~BackgroundWork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool BackgroundWork::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= maxQueued_ || stopping_)
            return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

bool BackgroundWork::full() {
    std::lock_guard lock(mutex_);
    return jobs_.size() >= maxQueued_;
}

void BackgroundWork::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackgroundWork::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) // stopping, and everything queued has run
            return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has left the queue but has not finished; without this flag drain would return
        // too early.
        busy_ = true;
        // Unlocked while the job runs, so that post and full need not wait for it.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& exception) {
            logError("background work failed: %s", exception.what());
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

} // namespace accountd
