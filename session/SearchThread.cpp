#include "SearchThread.h"

#include "SessionLog.h"

#include "p2p/P2PClient.h"

namespace {
constexpr unsigned long kStopGraceMs = 1000;
} // namespace

SearchThread::SearchThread() = default;

SearchThread::~SearchThread() {
    if (!wait(kStopGraceMs)) {
        g_sessionLog.Warn("Search thread terminated abnormally.");
        wait();
    }
}

void SearchThread::StartSearch() {
    start();
}

void SearchThread::run() {
    auto result = std::make_unique<Result>();
    result->fill(st_LanSearchInfo{});
    const int found = IOTC_Lan_Search(result->data(), kMaxEntries, kWaitMs);
    if (found < 0) {
        g_sessionLog.Error("Search devices in LAN failed.");
        return;
    }
    st_LanSearchInfo* entries = result->data();
    {
        std::lock_guard lock(m_resultsLock);
        m_results.push_back(std::move(result));
        while (m_results.size() > kKeptResults)
            m_results.pop_front();
    }
    emit SearchDevices(entries, found);
    g_sessionLog.Debug("Searched devices %d", found);
}
