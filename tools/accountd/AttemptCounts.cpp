/*
 * Keeps one count per key in a hash map behind one mutex. The public methods take the lock, and
 * current and increment expect it to be held already; the mutex is not recursive, so these two
 * must not lock it again.
 */
#include "AttemptCounts.h"

namespace accountd {

namespace {
// Bounds the memory an attacker can make the table use: past this size stale entries go first.
constexpr std::size_t kMaxEntries = 100000;
} // namespace

int MemoryAttemptCounts::current(const std::string& key, int64_t now) {
    const auto found = counts_.find(key);
    if (found == counts_.end())
        return 0;
    // Uses the period stored by the last increment: with last 1000 and period 3600 the count still
    // holds at 4599 and is gone at 4600.
    if (now - found->second.last >= found->second.period) {
        counts_.erase(found);
        return 0;
    }
    return found->second.attempts;
}

void MemoryAttemptCounts::increment(const std::string& key, int64_t now, int64_t period) {
    if (counts_.size() >= kMaxEntries)
        std::erase_if(counts_, [&](const auto& entry) { return now - entry.second.last >= entry.second.period; });
    if (counts_.size() >= kMaxEntries)
        counts_.erase(counts_.begin());
    Count& entry = counts_[key];
    if (entry.attempts > 0 && now - entry.last >= entry.period)
        entry.attempts = 0;
    ++entry.attempts;
    entry.last = now;
    entry.period = period;
}

int MemoryAttemptCounts::count(const std::string& key, int64_t now, int64_t) {
    std::lock_guard lock(mutex_);
    return current(key, now);
}

void MemoryAttemptCounts::add(const std::string& key, int64_t now, int64_t period) {
    std::lock_guard lock(mutex_);
    increment(key, now, period);
}

bool MemoryAttemptCounts::admit(const std::string& key, int limit, int64_t now, int64_t period) {
    std::lock_guard lock(mutex_);
    // Check and increment share one lock, so two threads cannot both take the last place below the
    // limit; a refusal leaves `last` unchanged.
    if (current(key, now) >= limit)
        return false;
    increment(key, now, period);
    return true;
}

std::optional<int> MemoryAttemptCounts::peek(const std::string& key, int64_t now) {
    std::lock_guard lock(mutex_);
    return current(key, now);
}

void MemoryAttemptCounts::clear(const std::string& key) {
    std::lock_guard lock(mutex_);
    counts_.erase(key);
}

} // namespace accountd
