#include "DiskSyncer.h"

#include "SessionLog.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace record {

namespace {

class Syncer {
public:
    ~Syncer() {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    void Add(int fd, const QString& path, bool sync) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable()) {
                m_thread = std::thread([this] { Run(); });
            }
            m_pending.push_back({fd, path, sync});
        }
        m_changed.notify_all();
    }

    void Drain() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pending.empty() && !m_busy; });
    }

private:
    struct File {
        int fd;
        QString path;
        bool sync;
    };

    void Run() {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [this] { return m_ending || !m_pending.empty(); });
            if (m_pending.empty()) {
                return; // ending, and nothing left to sync
            }
            const File file = m_pending.front();
            m_pending.pop_front();
            m_busy = true;
            const bool ending = m_ending;
            lock.unlock();
            const int synced = file.sync ? ::fdatasync(file.fd) : 0;
            const int error = synced == 0 ? 0 : errno;
            ::close(file.fd);
            // At the end of the process the log may already be gone.
            if (error != 0 && !ending) {
                g_sessionLog.Error("Syncing the recording %s to the disk failed: %s.",
                                   qUtf8Printable(file.path), std::strerror(error));
            }
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<File> m_pending; // guarded by m_mutex
    bool m_busy = false;        // guarded by m_mutex
    bool m_ending = false;      // guarded by m_mutex
    std::thread m_thread;
};

Syncer& TheSyncer() {
    static Syncer syncer;
    return syncer;
}

} // namespace

void DiskSyncer::SyncAndClose(int fd, const QString& path) {
    TheSyncer().Add(fd, path, true);
}

void DiskSyncer::CloseLater(int fd, const QString& path) {
    TheSyncer().Add(fd, path, false);
}

void DiskSyncer::Drain() {
    TheSyncer().Drain();
}

} // namespace record
