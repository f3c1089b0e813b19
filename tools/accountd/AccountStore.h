#pragma once

// What the account server keeps, behind one small interface: the HTTP layer and the request
// handlers see only this, so another database can take SQLite's place without touching them.

#include "AttemptCounts.h"
#include "SessionStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace accountd {

struct Account {
    int64_t id = 0;
    std::string email;        // also the account name the client logs in with
    std::string passwordHash; // crypto_pwhash_str text, never the password
};

struct StoredCamera {
    std::string uid;
    std::string name;           // UTF-8
    std::string sealedPassword; // nonce + ciphertext, opened only to answer the owner
};

// The database cannot be reached (a lost connection, a server restarting): the request in
// flight is answered "try again later" rather than with anything read or guessed.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class StoreResult { Ok, Exists, NotFound, LimitReached, Failed };

class AccountStore {
public:
    virtual ~AccountStore() = default;

    virtual std::optional<Account> findAccount(const std::string& email) = 0;
    virtual std::optional<Account> accountById(int64_t id) = 0;
    virtual StoreResult createAccount(const std::string& email, const std::string& passwordHash) = 0;
    virtual StoreResult setPasswordHash(int64_t accountId, const std::string& passwordHash) = 0;

    // The account's cameras in the order they were added.
    virtual std::optional<std::vector<StoredCamera>> cameras(int64_t accountId) = 0;
    // Exists when the UID is already in this account's list; LimitReached at maxCameras.
    virtual StoreResult insertCamera(int64_t accountId, const StoredCamera& camera, std::size_t maxCameras) = 0;
    virtual StoreResult updateCamera(int64_t accountId, const StoredCamera& camera) = 0;
    virtual StoreResult deleteCamera(int64_t accountId, const std::string& uid) = 0;

    // Password recovery links are kept by the digest of their token only.
    virtual StoreResult addResetToken(const std::string& tokenDigest, int64_t accountId, int64_t expiresAt) = 0;
    // The account of a link that is unused and not expired at `now`, without using it up.
    virtual std::optional<int64_t> peekResetToken(const std::string& tokenDigest, int64_t now) = 0;
    // Sets the new password and uses the link up in one step; NotFound for a used, expired or
    // unknown link.
    virtual StoreResult redeemResetToken(const std::string& tokenDigest, int64_t now,
                                         const std::string& newPasswordHash, int64_t* accountId) = 0;

    // A value that changes whenever stored data may have changed, through this store or through
    // another writer of the same database (a seeding command): answers built from the data can be
    // kept while it stays the same.
    virtual uint64_t changeStamp() = 0;

    // Where sessions and attempt counts live: in this process's memory for a database that one
    // server uses; in the database when several servers share it, so that any of them can answer
    // any request.
    virtual std::unique_ptr<SessionStore> makeSessionStore(SessionLimits limits);
    virtual std::unique_ptr<AttemptCounts> makeAttemptCounts();
};

} // namespace accountd
