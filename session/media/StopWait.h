#pragma once

// The pauses of a worker loop, cut short by a stop request so that a stop never waits out a
// long sleep.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace media {

class StopWait {
public:
    // Clears an earlier request; called before the worker starts.
    void arm() {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    void request() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
    }
    // Sleeps for duration unless a stop is requested first; false when it was.
    bool sleepFor(std::chrono::milliseconds duration) {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, duration, [this] { return m_stop; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

} // namespace media
