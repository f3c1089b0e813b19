#pragma once

// Logged-in sessions, kept in memory by the digest of their cookie value. A session ends at
// logout, after the idle time without a request, or when its account's password changes.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace accountd {

class SessionTable {
public:
    explicit SessionTable(int64_t idleSeconds) : idleSeconds_(idleSeconds) {}

    // A new session; returns the cookie value (256 random bits).
    std::string create(int64_t accountId, int64_t now);
    // The account of a live session, and marks it used now.
    std::optional<int64_t> touch(const std::string& cookieValue, int64_t now);
    void end(const std::string& cookieValue);
    // Ends every session of the account except the one with the given cookie value.
    void endAllOf(int64_t accountId, const std::string& keepCookieValue = {});
    std::size_t size();

private:
    struct Session {
        int64_t accountId;
        int64_t lastUsed;
    };
    void purgeIdle(int64_t now);

    const int64_t idleSeconds_;
    std::mutex mutex_;
    std::unordered_map<std::string, Session> sessions_;
    std::size_t createdSincePurge_ = 0;
};

} // namespace accountd
