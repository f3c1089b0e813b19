/*
 * Keeps sessions under the digest of their cookie value; the value itself goes only to the caller
 * of create(). Digests are computed before mutex_ is taken, which keeps the locked part short.
 * Removal goes through erase(), which holds sessions_ and byAccount_ in step: a digest is in both
 * or in neither.
 */
#include "SessionTable.h"

#include "Secrets.h"

#include <algorithm>
#include <vector>

namespace accountd {

std::string SessionTable::create(int64_t accountId, int64_t now) {
    std::string cookieValue = randomToken();
    const std::string digest = tokenDigest(cookieValue);
    std::lock_guard lock(mutex_);
    // touch() drops an idle session only when its cookie comes back; this sweep at each 1024th
    // creation removes the others.
    if (++createdSincePurge_ >= 1024)
        purgeIdle(now);
    // The account's oldest sessions make room; erase() drops the account's entry with its last one.
    for (auto own = byAccount_.find(accountId); own != byAccount_.end() && own->second.size() >= limits_.perAccount;
         own = byAccount_.find(accountId))
        erase(own->second.front());
    sessions_[digest] = Session{accountId, now};
    byAccount_[accountId].push_back(digest);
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
    // The limit itself already counts as idle: with 1800 seconds, a session last used at 1000 is
    // live at 2799 and ended at 2800.
    if (now - found->second.lastUsed >= limits_.idleSeconds) {
        erase(key);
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
    erase(key);
}

void SessionTable::endAllOf(int64_t accountId, const std::string& keepCookieValue) {
    const std::string keep = keepCookieValue.empty() ? std::string() : tokenDigest(keepCookieValue);
    std::lock_guard lock(mutex_);
    const auto own = byAccount_.find(accountId);
    if (own == byAccount_.end())
        return;
    // A copy, because erase() changes the account's deque and removes it with its last digest.
    const std::deque<std::string> digests = own->second;
    for (const std::string& digest : digests)
        if (digest != keep)
            erase(digest);
}

std::size_t SessionTable::size() {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

void SessionTable::erase(const std::string& digest) {
    const auto found = sessions_.find(digest);
    if (found == sessions_.end())
        return;
    const auto own = byAccount_.find(found->second.accountId);
    if (own != byAccount_.end()) {
        std::erase(own->second, digest);
        if (own->second.empty())
            byAccount_.erase(own);
    }
    // Goes by the iterator, not by digest: create() passes a reference into the deque, and that
    // element is gone by now.
    sessions_.erase(found);
}

void SessionTable::purgeIdle(int64_t now) {
    createdSincePurge_ = 0;
    // Collected first, since erasing inside the loop would invalidate its iterator.
    std::vector<std::string> idle;
    for (const auto& [digest, session] : sessions_)
        if (now - session.lastUsed >= limits_.idleSeconds)
            idle.push_back(digest);
    for (const std::string& digest : idle)
        erase(digest);
}

} // namespace accountd
