#pragma once

// Logged-in sessions, kept by the digest of their cookie value. A session ends at logout, after
// the idle time without a request, when its account's password changes, or when the account
// opens one more than it may hold (the oldest goes first). SessionTable keeps them in this
// process's memory; a store shared by several processes keeps them in its database.

#include <cstdint>
#include <optional>
#include <string>

namespace accountd {

struct SessionLimits {
    int64_t idleSeconds = 1800;
    std::size_t perAccount = 20;
};

class SessionStore {
public:
    virtual ~SessionStore() = default;

    // A new session; returns the cookie value (256 random bits), empty when it cannot be kept.
    virtual std::string create(int64_t accountId, int64_t now) = 0;
    // The account of a live session, and marks it used now.
    virtual std::optional<int64_t> touch(const std::string& cookieValue, int64_t now) = 0;

    // touch(), and where the store can tell in the same look-up, a value that changes whenever
    // the account's camera list may have changed, through any server.
    struct Touched {
        int64_t accountId;
        std::optional<uint64_t> camerasStamp;
    };
    virtual std::optional<Touched> touchForList(const std::string& cookieValue, int64_t now) {
        const std::optional<int64_t> accountId = touch(cookieValue, now);
        return accountId ? std::optional<Touched>(Touched{*accountId, std::nullopt}) : std::nullopt;
    }
    virtual void end(const std::string& cookieValue) = 0;
    // Ends every session of the account except the one with the given cookie value.
    virtual void endAllOf(int64_t accountId, const std::string& keepCookieValue = {}) = 0;
};

} // namespace accountd
