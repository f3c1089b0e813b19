/*
 * Tracks logins by cookie: create stores a session under the digest of a fresh token, touch renews
 * it on use, and end or endAllOf removes it. Digests are computed before mutex_ is taken, so the
 * lock covers only the map work. Callers pass the clock in as now, in the unit of idleSeconds_.
 */
#include "SessionTable.h"

#include "Secrets.h"

namespace accountd {

std::string SessionTable::create(int64_t accountId, int64_t now) {
    std::string cookieValue = randomToken();
    std::lock_guard lock(mutex_);
    if (++createdSincePurge_ >= 1024)
        purgeIdle(now);
    sessions_[tokenDigest(cookieValue)] = Session{accountId, now};
    return cookieValue;
}

std::optional<int64_t> SessionTable::touch(const std::string& cookieValue, int64_t now) {
    if (cookieValue.empty())
        return std::nullopt;
    const std::string key = tokenDigest(cookieValue);
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(key);
    if (found == sessions_.end())
        return std::nullopt;
    // With 1800 idle seconds, a session last used at 1000 still lives at 2799 and is erased at
    // 2800.
    if (now - found->second.lastUsed >= idleSeconds_) {
        sessions_.erase(found);
        return std::nullopt;
    }
    found->second.lastUsed = now;
    return found->second.accountId;
}

void SessionTable::end(const std::string& cookieValue) {
    if (cookieValue.empty())
        return;
    const std::string key = tokenDigest(cookieValue);
    std::lock_guard lock(mutex_);
    sessions_.erase(key);
}

void SessionTable::endAllOf(int64_t accountId, const std::string& keepCookieValue) {
    const std::string keep = keepCookieValue.empty() ? std::string() : tokenDigest(keepCookieValue);
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [&](const auto& entry) { return entry.second.accountId == accountId && entry.first != keep; });
}

std::size_t SessionTable::size() {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

// Needs mutex_ already held, as create holds it; taking it again here would lock a std::mutex
// twice in one thread.
void SessionTable::purgeIdle(int64_t now) {
    createdSincePurge_ = 0;
    std::erase_if(sessions_, [&](const auto& entry) { return now - entry.second.lastUsed >= idleSeconds_; });
}

} // namespace accountd
