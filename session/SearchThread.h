#pragma once

// The LAN search: one search of the P2P layer at a time, in the background.
//
// Each search fills a result array of its own. The array handed out with SearchDevices is never
// written again, so a window that reads it while a newer search runs reads a whole, unchanged
// result. The thread keeps the arrays of its last kKeptResults searches, which bounds the memory
// while a window that handles each signal when it arrives always reads a live array.
//
// Threads: StartSearch and the destructor run on the GUI thread, the search on this thread.

#include "linkvane_export.h"

#include "p2p/P2PTypes.h"

#include <QThread>

#include <array>
#include <deque>
#include <memory>
#include <mutex>

class LINKVANE_EXPORT SearchThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 200;
    static constexpr unsigned int kWaitMs = 2000;
    static constexpr std::size_t kKeptResults = 8;

    SearchThread();
    ~SearchThread() override;

    // Starts a search; no effect while one runs.
    void StartSearch();

signals:
    void SearchDevices(st_LanSearchInfo* pLanInfo, int arrLen);

protected:
    void run() override;

private:
    using Result = std::array<st_LanSearchInfo, kMaxEntries>;
    std::mutex m_resultsLock;
    std::deque<std::unique_ptr<Result>> m_results; // newest last; guarded by m_resultsLock
};
