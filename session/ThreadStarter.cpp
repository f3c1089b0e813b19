/*
 * Passes starts from callers to one worker through a queue under a single mutex. One condition
 * variable serves both directions: Post and the destructor wake the worker, and the worker wakes a
 * waiting Cancel after each start. A key moves from queued to running within one locked section,
 * so Cancel cannot miss it in between.
 */
#include "ThreadStarter.h"

#include <algorithm>
#include <utility>

ThreadStarter::ThreadStarter() : m_worker([this] { Run(); }) {}

ThreadStarter::~ThreadStarter() {
    std::deque<Start> dropped;
    {
        std::lock_guard lock(m_lock);
        m_quit = true;
        dropped.swap(m_queue);
        m_queuedKeys.clear();
    }
    m_changed.notify_all();
    // The dropped starts' captures are released outside the lock: they may own objects whose
    // destructors take locks of their own.
    dropped.clear();
    m_worker.join();
}

void ThreadStarter::Post(Key key, std::function<void()> start) {
    {
        std::lock_guard lock(m_lock);
        if (m_quit || !m_queuedKeys.insert(key).second)
            return;
        m_queue.push_back(Start{key, std::move(start)});
    }
    m_changed.notify_all();
}

void ThreadStarter::Cancel(Key key) {
    // Declared before the lock, so a removed start's captures are destroyed after the mutex is
    // free.
    Start dropped;
    std::unique_lock lock(m_lock);
    if (m_queuedKeys.erase(key) > 0) {
        const auto it = std::find_if(m_queue.begin(), m_queue.end(), [key](const Start& s) { return s.key == key; });
        if (it != m_queue.end()) {
            dropped = std::move(*it);
            m_queue.erase(it);
        }
    }
    // On the worker this wait could not end when the running start has this key, as m_running is
    // cleared only after that start returns.
    if (std::this_thread::get_id() != m_worker.get_id())
        m_changed.wait(lock, [&] { return m_running != key; });
    lock.unlock();
}

std::size_t ThreadStarter::Pending() const {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

void ThreadStarter::Run() {
    for (;;) {
        Start start;
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                return;
            start = std::move(m_queue.front());
            m_queue.pop_front();
            // Freed before the start runs, so a Post made meanwhile queues a further start.
            m_queuedKeys.erase(start.key);
            m_running = start.key;
        }
        start.run();
        // Released before Cancel may return: the captures may refer to the object being cancelled.
        start.run = nullptr;
        {
            std::lock_guard lock(m_lock);
            m_running = nullptr;
        }
        m_changed.notify_all();
    }
}
