#pragma once

// The account store in PostgreSQL, for deployments where several servers share one database:
// accounts, cameras and recovery links, and also the sessions and the attempt counts, so that
// any server answers any request. The server makes and migrates its schema itself (a version
// number in the database; servers starting at once take turns through an advisory lock).

#include "AccountStore.h"
#include "PgPool.h"

#include <atomic>
#include <memory>
#include <string>

namespace accountd {

class PostgresStore final : public AccountStore {
public:
    // Connects (a libpq connection string or postgresql:// URL) and brings the schema up to date;
    // nullptr with the reason in error. `connections`: at most this many at once.
    static std::unique_ptr<PostgresStore> open(const std::string& conninfo, std::size_t connections, std::string& error);

    std::optional<Account> findAccount(const std::string& email) override;
    std::optional<Account> accountById(int64_t id) override;
    StoreResult createAccount(const std::string& email, const std::string& passwordHash) override;
    StoreResult setPasswordHash(int64_t accountId, const std::string& passwordHash) override;
    std::optional<std::vector<StoredCamera>> cameras(int64_t accountId) override;
    StoreResult insertCamera(int64_t accountId, const StoredCamera& camera, std::size_t maxCameras) override;
    StoreResult updateCamera(int64_t accountId, const StoredCamera& camera) override;
    StoreResult deleteCamera(int64_t accountId, const std::string& uid) override;
    StoreResult addResetToken(const std::string& tokenDigest, int64_t accountId, int64_t expiresAt) override;
    std::optional<int64_t> peekResetToken(const std::string& tokenDigest, int64_t now) override;
    StoreResult redeemResetToken(const std::string& tokenDigest, int64_t now, const std::string& newPasswordHash,
                                 int64_t* accountId) override;
    // Another server may change the data at any time without this one hearing of it: no answer
    // built from the data is kept on this stamp. (A camera list is kept on its own version, which
    // the session look-up reads; see PostgresSessions::touchForList.)
    uint64_t changeStamp() override { return ++stamp_; }
    std::unique_ptr<SessionStore> makeSessionStore(SessionLimits limits) override;
    std::unique_ptr<AttemptCounts> makeAttemptCounts() override;

    PgPool::Lease lease() { return pool_.lease(); }

private:
    explicit PostgresStore(const std::string& conninfo, std::size_t connections);
    std::optional<Account> accountFrom(const char* statement, const PgValue& key);
    StoreResult changed(const char* statement, const std::vector<PgValue>& values, const char* what);

    PgPool pool_;
    std::atomic<uint64_t> stamp_{0};
};

} // namespace accountd
