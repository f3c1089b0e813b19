#pragma once

// The account store in one SQLite file (write-ahead log, readable by this user only). One
// connection serialised by a mutex: every statement is short, and it keeps the camera-count
// limit and the one-time recovery links free of races.

#include "AccountStore.h"

#include <memory>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace accountd {

class SqliteStore final : public AccountStore {
public:
    // Opens (creating when missing) the database; nullptr with the reason in error.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string& error);
    ~SqliteStore() override;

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
    uint64_t changeStamp() override;

private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    std::optional<Account> accountWhere(const char* sql, const std::string* text, int64_t number);
    bool exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_;
    sqlite3_stmt* dataVersion_ = nullptr; // PRAGMA data_version, prepared once: asked on every list
    uint64_t ownWrites_ = 0;               // guarded by mutex_
};

} // namespace accountd
