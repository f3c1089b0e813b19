/*
 * Answers the account store's calls with prepared statements on connections leased from the pool.
 * Single-row changes go through one helper that turns the outcome into a StoreResult, while work
 * that needs several statements to hold together runs in a transaction on one lease. In those
 * methods the lease is declared before the transaction, so the rollback or commit happens before
 * the connection goes back to the pool. A lost connection surfaces as StoreUnavailable, which open
 * alone turns into an error text.
 */
#include "PostgresStore.h"

#include "Log.h"
#include "PostgresSchema.h"

namespace accountd {

namespace {
constexpr const char* kUniqueViolation = "23505";
constexpr const char* kForeignKeyViolation = "23503";
} // namespace

PostgresStore::PostgresStore(const std::string& conninfo, std::size_t connections)
    : pool_(conninfo, postgresStatements(), connections) {}

// Constructing the store makes no connection yet, as the pool connects on demand. The schema is
// therefore migrated on a separate connection that prepares no statements, and it is closed when
// the block ends. The lease taken afterwards is dropped at once, which leaves a connected,
// prepared connection idle for the first request.
std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& conninfo, std::size_t connections,
                                                   std::string& error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore(conninfo, connections));
    try {
        // The migration runs before the statements are prepared: they need its tables.
        PgConnection schema(conninfo, {});
        if (!migratePostgresSchema(schema, error))
            return nullptr;
        store->lease(); // the first connection, to find a wrong address at start rather than at the first request
    } catch (const StoreUnavailable& unavailable) {
        error = unavailable.what();
        return nullptr;
    }
    return store;
}

// The statement must select id, email and password hash in that order. A refused read throws
// instead of returning nullopt, so that a database fault is not taken for an unknown account.
std::optional<Account> PostgresStore::accountFrom(const char* statement, const PgValue& key) {
    auto connection = lease();
    const PgRows rows = connection->run(statement, {key});
    if (!rows.ok())
        throw StoreUnavailable("cannot read an account");
    if (rows.count() == 0)
        return std::nullopt;
    return Account{rows.number(0, 0), rows.text(0, 1), rows.text(0, 2)};
}

std::optional<Account> PostgresStore::findAccount(const std::string& email) {
    return accountFrom("find_account", PgValue::text(email));
}

std::optional<Account> PostgresStore::accountById(int64_t id) { return accountFrom("account_by_id", PgValue::number(id)); }

// For statements meant to touch exactly one row. PostgreSQL counts the rows an UPDATE matched,
// even if the new values equal the old, so saving a camera unchanged is Ok and NotFound means that
// no row matched. The text in what only completes the log line.
StoreResult PostgresStore::changed(const char* statement, const std::vector<PgValue>& values, const char* what) {
    auto connection = lease();
    const PgRows rows = connection->run(statement, values);
    if (rows.ok())
        return rows.affected() == 1 ? StoreResult::Ok : StoreResult::NotFound;
    if (rows.sqlState() == kUniqueViolation)
        return StoreResult::Exists;
    if (rows.sqlState() == kForeignKeyViolation)
        return StoreResult::NotFound;
    logError("database: cannot %s", what);
    return StoreResult::Failed;
}

StoreResult PostgresStore::createAccount(const std::string& email, const std::string& passwordHash) {
    return changed("create_account", {PgValue::text(email), PgValue::text(passwordHash)}, "add an account");
}

StoreResult PostgresStore::setPasswordHash(int64_t accountId, const std::string& passwordHash) {
    return changed("set_password", {PgValue::number(accountId), PgValue::text(passwordHash)}, "change a password hash");
}

// An account without cameras gives an empty list; nullopt means that the read was refused.
std::optional<std::vector<StoredCamera>> PostgresStore::cameras(int64_t accountId) {
    auto connection = lease();
    const PgRows rows = connection->run("cameras", {PgValue::number(accountId)});
    if (!rows.ok())
        return std::nullopt;
    std::vector<StoredCamera> list;
    list.reserve(static_cast<std::size_t>(rows.count()));
    for (int row = 0; row < rows.count(); ++row)
        list.push_back({rows.text(row, 0), rows.text(row, 1), rows.blob(row, 2)});
    return list;
}

StoreResult PostgresStore::insertCamera(int64_t accountId, const StoredCamera& camera, std::size_t maxCameras) {
    auto connection = lease();
    // The account's row is locked for the count and the insert, so that two servers adding at
    // once cannot pass the limit together.
    PgTransaction transaction(*connection);
    const PgRows account = connection->run("lock_account", {PgValue::number(accountId)});
    if (!account.ok())
        return StoreResult::Failed;
    if (account.count() == 0)
        return StoreResult::NotFound;
    // One row with two numbers: all cameras of the account, and those with this uid. The uid is
    // tested first, so adding a camera again to a full list of 10 gives Exists and not
    // LimitReached.
    const PgRows counted = connection->run("count_cameras", {PgValue::number(accountId), PgValue::text(camera.uid)});
    if (!counted.ok() || counted.count() != 1)
        return StoreResult::Failed;
    if (counted.number(0, 1) > 0)
        return StoreResult::Exists;
    if (static_cast<std::size_t>(counted.number(0, 0)) >= maxCameras)
        return StoreResult::LimitReached;
    const PgRows inserted = connection->run("insert_camera", {PgValue::number(accountId), PgValue::text(camera.uid),
                                                              PgValue::text(camera.name),
                                                              PgValue::blob(camera.sealedPassword)});
    if (!inserted.ok())
        return inserted.sqlState() == kUniqueViolation ? StoreResult::Exists : StoreResult::Failed;
    transaction.commit();
    return StoreResult::Ok;
}

StoreResult PostgresStore::updateCamera(int64_t accountId, const StoredCamera& camera) {
    return changed("update_camera",
                   {PgValue::number(accountId), PgValue::text(camera.uid), PgValue::text(camera.name),
                    PgValue::blob(camera.sealedPassword)},
                   "change a camera");
}

StoreResult PostgresStore::deleteCamera(int64_t accountId, const std::string& uid) {
    return changed("delete_camera", {PgValue::number(accountId), PgValue::text(uid)}, "remove a camera");
}

// The present time is not passed in, so the purge takes a day before the new link's expiry as its
// cutoff. That is never later than now as long as links last at most 24 hours, a limit callers
// have to keep or links still valid would be deleted. With links of one hour, an unused one goes
// at the first purge from 23 hours after its expiry.
StoreResult PostgresStore::addResetToken(const std::string& tokenDigest, int64_t accountId, int64_t expiresAt) {
    auto connection = lease();
    // Expired and used links are of no further use; they go whenever a new one is made.
    connection->run("purge_tokens", {PgValue::number(expiresAt - 24 * 3600)});
    const PgRows added = connection->run(
        "add_token", {PgValue::blob(tokenDigest), PgValue::number(accountId), PgValue::number(expiresAt)});
    return added.ok() ? StoreResult::Ok : StoreResult::Failed;
}

// Only reads, so a link can be looked at any number of times before redeemResetToken uses it up.
std::optional<int64_t> PostgresStore::peekResetToken(const std::string& tokenDigest, int64_t now) {
    auto connection = lease();
    const PgRows rows = connection->run("peek_token", {PgValue::blob(tokenDigest), PgValue::number(now)});
    if (!rows.ok())
        throw StoreUnavailable("cannot read a recovery link");
    if (rows.count() == 0)
        return std::nullopt;
    return rows.number(0, 0);
}

StoreResult PostgresStore::redeemResetToken(const std::string& tokenDigest, int64_t now,
                                            const std::string& newPasswordHash, int64_t* accountId) {
    auto connection = lease();
    // The link is used up and the password set in one transaction: both or neither.
    PgTransaction transaction(*connection);
    // The update locks the link's row until the transaction ends. A second request with the same
    // link waits here, then finds it used and gets NotFound; if the first one rolled back, the
    // link is still good and the second can use it.
    const PgRows used = connection->run("use_token", {PgValue::blob(tokenDigest), PgValue::number(now)});
    if (!used.ok())
        return StoreResult::Failed;
    if (used.count() == 0)
        return StoreResult::NotFound;
    const int64_t id = used.number(0, 0);
    const PgRows set = connection->run("set_password", {PgValue::number(id), PgValue::text(newPasswordHash)});
    if (!set.ok() || set.affected() != 1)
        return StoreResult::Failed;
    transaction.commit();
    // The id is handed out only after the commit, so on any other result the caller's variable is
    // left as it was. Null is allowed when the id is not wanted.
    if (accountId)
        *accountId = id;
    return StoreResult::Ok;
}

} // namespace accountd
