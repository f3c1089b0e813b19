/*
 * Implements SessionStore with two maps behind one mutex: digest to session for the look-up by
 * cookie, and account to digests for the limit per account and for ending an account's sessions
 * together.
 */
#pragma once

// Sessions in this process's memory: they end with it.

#include "SessionStore.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace accountd {

class SessionTable final : public SessionStore {
public:
    explicit SessionTable(SessionLimits limits) : limits_(limits) {}

    std::string create(int64_t accountId, int64_t now) override;
    std::optional<int64_t> touch(const std::string& cookieValue, int64_t now) override;
    void end(const std::string& cookieValue) override;
    void endAllOf(int64_t accountId, const std::string& keepCookieValue = {}) override;
    std::size_t size();

private:
    struct Session {
        int64_t accountId;
        int64_t lastUsed;
    };
    // Neither helper locks: the caller must hold mutex_, which cannot be locked twice by one
    // thread.
    void erase(const std::string& digest);
    void purgeIdle(int64_t now);

    const SessionLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Session> sessions_;
    // Ordered by creation; touch() does not move a digest.
    std::unordered_map<int64_t, std::deque<std::string>> byAccount_; // digests, oldest first
    std::size_t createdSincePurge_ = 0;
};

} // namespace accountd
