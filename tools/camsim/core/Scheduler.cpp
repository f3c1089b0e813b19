#include "Scheduler.h"

namespace camsim {

Scheduler::Scheduler() {
    m_thread = std::thread([this] { loop(); });
    std::lock_guard lock(m_mutex);
    m_threadId = m_thread.get_id();
}

Scheduler::~Scheduler() {
    stop();
}

void Scheduler::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id()) {
        m_thread.join();
    }
}

Scheduler::JobId Scheduler::every(std::chrono::microseconds period, std::function<void()> job,
                                  std::chrono::microseconds firstDelay) {
    std::lock_guard lock(m_mutex);
    const JobId id = m_nextId++;
    m_jobs[id] =
        Job{Clock::now() + firstDelay, std::max(period, std::chrono::microseconds{1}), std::move(job)};
    m_wake.notify_all();
    return id;
}

Scheduler::JobId Scheduler::after(std::chrono::microseconds delay, std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    const JobId id = m_nextId++;
    m_jobs[id] = Job{Clock::now() + delay, std::chrono::microseconds{0}, std::move(job)};
    m_wake.notify_all();
    return id;
}

void Scheduler::setPeriod(JobId id, std::chrono::microseconds period) {
    std::lock_guard lock(m_mutex);
    auto it = m_jobs.find(id);
    if (it != m_jobs.end() && it->second.period.count() > 0) {
        it->second.period = std::max(period, std::chrono::microseconds{1});
    }
}

void Scheduler::cancel(JobId id) {
    if (id == 0) {
        return; // no job has id 0
    }
    std::unique_lock lock(m_mutex);
    m_jobs.erase(id);
    if (std::this_thread::get_id() == m_threadId) {
        return;
    }
    m_jobDone.wait(lock, [&] { return m_running != id; });
}

void Scheduler::loop() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_jobs.empty()) {
            m_wake.wait(lock);
            continue;
        }
        auto next = m_jobs.begin();
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->second.due < next->second.due) {
                next = it;
            }
        }
        const Clock::time_point now = Clock::now();
        if (next->second.due > now) {
            // A copy: the job may be cancelled (and freed) while this waits without the lock.
            const Clock::time_point due = next->second.due;
            m_wake.wait_until(lock, due);
            continue;
        }
        const JobId id = next->first;
        Job& job = next->second;
        std::function<void()> run = job.run;
        if (job.period.count() > 0) {
            job.due += job.period;
            if (job.due + std::chrono::seconds(1) < now) {
                job.due = now + job.period;
            }
        } else {
            m_jobs.erase(next);
        }
        m_running = id;
        lock.unlock();
        run();
        lock.lock();
        m_running = 0;
        m_jobDone.notify_all();
    }
}

} // namespace camsim
