#pragma once

// Starts the camera threads on a worker of the controller instead of on the caller's thread.
//
// QThread::start() creates an operating-system thread (a stack mapping, a clone, scheduler work),
// a fraction of a millisecond each; registering a long camera list starts two threads per camera,
// which held the GUI thread long enough to stall the window. The caller now queues the start and
// returns; one worker runs the starts in the order they were asked for.
//
// A start is queued under a key (the thread object it starts). Asking again while a start of the
// key is queued keeps the queued one. Cancel takes a key's queued start back and waits for one
// that is running, so a thread's destructor that calls it knows nothing starts the thread after
// it. The destructor drops every queued start and joins the worker.
//
// Threads: Post and Cancel run on any thread; the starts run on the worker. A start must not call
// Post or Cancel of its own key (Cancel would wait for itself); Cancel on the worker returns
// without waiting.

#include "linkvane_export.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

class LINKVANE_EXPORT ThreadStarter {
public:
    using Key = const void*;

    ThreadStarter();
    ~ThreadStarter();
    ThreadStarter(const ThreadStarter&) = delete;
    ThreadStarter& operator=(const ThreadStarter&) = delete;

    // Queues `start` under `key`; nothing is queued when a start of the key is queued already.
    void Post(Key key, std::function<void()> start);
    // Removes the key's queued start and returns once no start of the key runs.
    void Cancel(Key key);
    // Starts queued and not begun yet.
    std::size_t Pending() const;

private:
    struct Start {
        Key key = nullptr;
        std::function<void()> run;
    };

    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Start> m_queue;            // guarded by m_lock
    std::unordered_set<Key> m_queuedKeys; // guarded by m_lock; the keys in m_queue
    Key m_running = nullptr;              // guarded by m_lock; the key whose start runs now
    bool m_quit = false;                  // guarded by m_lock
    // Last, so that it starts once everything above exists.
    std::thread m_worker;
};
