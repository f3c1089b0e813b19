#pragma once

// Helpers shared by the session library's tests: what the library logs, what a session thread
// announces, a gate that holds the thread starter's worker, and the Qt application the threads need.

#include "SessionThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace sessiontest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Collects every line the library's log echoes to the debug output while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList Lines() const;
    QStringList LinesContaining(const QString& text) const;
    void Clear();

private:
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& message);
    QtMessageHandler m_previous;
};

// Records every StatusChanged of one session thread, with the time it arrived.
class StatusRecorder {
public:
    struct Entry {
        int status;
        Clock::time_point at;
    };

    explicit StatusRecorder(SessionThread* session);

    std::vector<int> Statuses() const;
    std::vector<Entry> Entries() const;
    // Waits until the recorded statuses satisfy `done`; false after `timeout`.
    bool WaitUntil(const std::function<bool(const std::vector<int>&)>& done,
                   std::chrono::milliseconds timeout);
    // Waits until `count` statuses have arrived since construction.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout);
    // Waits until `status` arrives (any occurrence after `from` entries).
    bool WaitForStatus(int status, std::chrono::milliseconds timeout, std::size_t from = 0);

private:
    QObject m_context;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
};

// Holds the starter's worker inside a start until the test lets it go, so that what is posted
// meanwhile is certainly queued.
class Gate {
public:
    // A start that enters the gate and waits there.
    std::function<void()> Hold() {
        return [this] {
            std::unique_lock lock(m_lock);
            m_entered = true;
            m_changed.notify_all();
            // Bounded so that a broken starter fails the test instead of hanging it.
            m_changed.wait_for(lock, 60s, [this] { return m_open; });
            m_left = true;
        };
    }
    bool WaitEntered() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 30s, [this] { return m_entered; });
    }
    void Open() {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool Left() const {
        std::lock_guard lock(m_lock);
        return m_left;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
    bool m_left = false;
};


// Sends the P2P layer's settings through its environment variables (the controller reads them
// at Initialize), keeping every packet on loopback.
void SetClientEnvironment(const QString& lanTargets, int connectTimeoutMs);

double SecondsSince(Clock::time_point start);

} // namespace sessiontest
