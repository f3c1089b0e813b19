#pragma once

// One thread that runs every timed job of the emulator: media pacing of every stream of every
// camera, alarm timers, reboots. One thread for all cameras keeps a process with many cameras
// light; jobs must therefore be short and never block (the P2P send calls only queue).
//
// Periodic jobs keep their rhythm from their first due time (no drift); a job that falls more
// than a second behind (machine suspended, debugger) restarts its rhythm from now instead of
// bursting to catch up.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace camsim {

class Scheduler {
public:
    using Clock = std::chrono::steady_clock;
    using JobId = std::uint64_t;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `job` every `period`, first after `firstDelay`. The job may change its own period
    // through the returned id (setPeriod) or cancel itself.
    JobId every(std::chrono::microseconds period, std::function<void()> job,
                std::chrono::microseconds firstDelay = std::chrono::microseconds{0});
    // Runs `job` once after `delay`.
    JobId after(std::chrono::microseconds delay, std::function<void()> job);

    void setPeriod(JobId id, std::chrono::microseconds period);
    // After cancel returns the job is not running and never runs again (unless cancel is called
    // from the job itself, which just ends it after this run).
    void cancel(JobId id);

    // Stops the thread; pending jobs are dropped. Idempotent.
    void stop();

private:
    struct Job {
        Clock::time_point due;
        std::chrono::microseconds period{0}; // zero: once
        std::function<void()> run;
    };

    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_jobDone;
    std::map<JobId, Job> m_jobs;
    JobId m_nextId = 1;
    JobId m_running = 0;
    bool m_stopping = false;
    std::thread::id m_threadId;
    std::thread m_thread;
};

} // namespace camsim
