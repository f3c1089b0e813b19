#include "PendingQueries.h"

#include <algorithm>

void PendingQueries::Begin(const QString& uid, const QueryRange& range) {
    Cancel(uid);
    std::deque<Asked>& asked = m_asked[uid];
    const auto sameDays = std::find_if(asked.begin(), asked.end(), [&](const Asked& earlier) {
        return !earlier.begun && earlier.range.start == range.start && earlier.range.end == range.end;
    });
    asked.insert(sameDays, Asked{range, true, false, {}});
    auto owed = std::count_if(asked.cbegin(), asked.cend(), [](const Asked& a) { return !a.wanted; });
    for (auto it = asked.begin(); owed > kMaxOwed && it != asked.end();) {
        if (!it->wanted && !it->begun) {
            it = asked.erase(it);
            --owed;
        } else {
            ++it;
        }
    }
}

void PendingQueries::Cancel(const QString& uid) {
    const auto found = m_asked.find(uid);
    if (found == m_asked.end()) {
        return;
    }
    for (Asked& asked : found.value()) {
        asked.wanted = false;
    }
}

bool PendingQueries::IsPending(const QString& uid) const {
    const auto found = m_asked.constFind(uid);
    return found != m_asked.constEnd() &&
           std::any_of(found->cbegin(), found->cend(), [](const Asked& asked) { return asked.wanted; });
}

PendingQueries::Asked* PendingQueries::Route(const QString& uid, const std::function<bool(const QueryRange&)>& fits) {
    const auto found = m_asked.find(uid);
    if (found == m_asked.end()) {
        return nullptr;
    }
    std::deque<Asked>& asked = found.value();
    // A run that began goes on; a new one skips the passed-over queries it cannot answer.
    while (!asked.empty() && !asked.front().begun && !asked.front().wanted && !fits(asked.front().range)) {
        asked.pop_front();
    }
    if (asked.empty()) {
        m_asked.erase(found);
        return nullptr;
    }
    asked.front().begun = true;
    return &asked.front();
}

void PendingQueries::EndRun(const QString& uid) {
    const auto found = m_asked.find(uid);
    if (found == m_asked.end()) {
        return;
    }
    if (!found->empty()) {
        found->pop_front();
    }
    if (found->empty()) {
        m_asked.erase(found);
    }
}
