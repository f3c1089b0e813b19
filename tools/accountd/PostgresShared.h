#pragma once

// Sessions and attempt counts in PostgreSQL, shared by every server on the database.

#include "AttemptCounts.h"
#include "SessionStore.h"

#include <atomic>

namespace accountd {

class PostgresStore;

class PostgresSessions final : public SessionStore {
public:
    PostgresSessions(PostgresStore& store, SessionLimits limits);

    std::string create(int64_t accountId, int64_t now) override;
    std::optional<int64_t> touch(const std::string& cookieValue, int64_t now) override;
    std::optional<Touched> touchForList(const std::string& cookieValue, int64_t now) override;
    void end(const std::string& cookieValue) override;
    void endAllOf(int64_t accountId, const std::string& keepCookieValue = {}) override;

private:
    PostgresStore& store_;
    const SessionLimits limits_;
    // A session's time of last use is written only when it moved on by this much, so that most
    // requests only read: a session may end this much before its idle time.
    const int64_t touchGranularity_;
    std::atomic<unsigned> createdSincePurge_{0};
};

class PostgresAttemptCounts final : public AttemptCounts {
public:
    explicit PostgresAttemptCounts(PostgresStore& store) : store_(store) {}

    int count(const std::string& key, int64_t now, int64_t period) override;
    void add(const std::string& key, int64_t now, int64_t period) override;
    bool admit(const std::string& key, int limit, int64_t now, int64_t period) override;
    void clear(const std::string& key) override;

private:
    void purgeNowAndThen(int64_t now);

    PostgresStore& store_;
    std::atomic<unsigned> addedSincePurge_{0};
};

} // namespace accountd
