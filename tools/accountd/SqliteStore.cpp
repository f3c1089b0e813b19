/*
 * Keeps accounts, cameras and recovery links in SQLite through one connection. open prepares the
 * file and its tables; after that the account, camera and link operations take mutex_, build a
 * Statement, bind the values and step it, so an error text or change count read afterwards belongs
 * to that same work. Writes raise ownWrites_ before they touch the database, and changeStamp joins
 * that count with SQLite's counter for other connections, so a caller can notice that data may
 * have changed. insertCamera and redeemResetToken need several statements to act as one and use a
 * transaction.
 */
#include "SqliteStore.h"

#include "Log.h"

#include <sqlite3.h>

namespace accountd {

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare is logged here and leaves stmt_ null. Binding to it then has no effect and
    // step answers SQLITE_ERROR, so callers need only look at the result of step.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            logError("database: cannot prepare a statement: %s", sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes) {
        sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t number) {
        sqlite3_bind_int64(stmt_, index, number);
        return *this;
    }
    int step() { return ok() ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    // The text call comes before the byte count, because it may convert the value and the count
    // must describe the converted form. The pointer lasts only until the next step or the
    // finalise, hence the copy. NULL reads as an empty string.
    std::string text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::string blob(int column) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    int64_t number(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// IF NOT EXISTS lets the schema run at each open without touching existing tables. NOCASE makes
// emails that differ only in the case of ASCII letters one account, for the UNIQUE rule and for
// lookups alike.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  created INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE IF NOT EXISTS cameras (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  uid TEXT NOT NULL,
  name TEXT NOT NULL,
  sealed_password BLOB NOT NULL,
  UNIQUE (account_id, uid)
);
CREATE TABLE IF NOT EXISTS reset_tokens (
  digest BLOB PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
)sql";

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns db, so the early returns below close it through the destructor. The
    // busy timeout makes a locked database wait up to five seconds, and is set first so that the
    // statements below have it too.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    sqlite3_busy_timeout(db, 5000);
    // foreign_keys belongs to the connection, not the file, so it is set at each open. Without it
    // a camera could be inserted for a missing account, and the cascades would do nothing.
    if (!store->exec("PRAGMA journal_mode=WAL;") || !store->exec("PRAGMA foreign_keys=ON;") ||
        !store->exec("PRAGMA synchronous=NORMAL;") || !store->exec(kSchema)) {
        error = "cannot prepare the database " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    if (sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &store->dataVersion_, nullptr) !=
        SQLITE_OK) {
        error = "cannot prepare the database " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    return store;
}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(dataVersion_);
    sqlite3_close(db_);
}

uint64_t SqliteStore::changeStamp() {
    std::lock_guard lock(mutex_);
    // data_version moves only for commits of other connections; this one's are counted here.
    uint64_t external = 0;
    if (sqlite3_step(dataVersion_) == SQLITE_ROW)
        external = static_cast<uint64_t>(sqlite3_column_int64(dataVersion_, 0));
    else
        ++ownWrites_; // unknown: whatever was built from the data is not trusted
    // Without the reset, the next step would run on to the end of this result and get no row
    // instead of asking again.
    sqlite3_reset(dataVersion_);
    // The counter for other connections fills the upper 32 bits and ownWrites_ the lower: 3 and 5
    // give 3 * 4294967296 + 5 = 12884901893.
    return (external << 32) + ownWrites_;
}

bool SqliteStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        logError("database: %s", message ? message : "error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Binds text when it is not null, otherwise number. The SQL must select id, email and
// password_hash in that order. A database error gives the same empty result as no match.
std::optional<Account> SqliteStore::accountWhere(const char* sql, const std::string* text, int64_t number) {
    std::lock_guard lock(mutex_);
    Statement select(db_, sql);
    if (text)
        select.bind(1, *text);
    else
        select.bind(1, number);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return Account{select.number(0), select.text(1), select.text(2)};
}

std::optional<Account> SqliteStore::findAccount(const std::string& email) {
    return accountWhere("SELECT id, email, password_hash FROM accounts WHERE email = ?1", &email, 0);
}

std::optional<Account> SqliteStore::accountById(int64_t id) {
    return accountWhere("SELECT id, email, password_hash FROM accounts WHERE id = ?1", nullptr, id);
}

StoreResult SqliteStore::createAccount(const std::string& email, const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    Statement insert(db_, "INSERT INTO accounts (email, password_hash) VALUES (?1, ?2)");
    insert.bind(1, email).bind(2, passwordHash);
    const int rc = insert.step();
    if (rc == SQLITE_DONE)
        return StoreResult::Ok;
    // The insert itself tests for a duplicate through the UNIQUE email, so there is no gap between
    // a check and the write.
    if (rc == SQLITE_CONSTRAINT)
        return StoreResult::Exists;
    logError("database: cannot add an account: %s", sqlite3_errmsg(db_));
    return StoreResult::Failed;
}

StoreResult SqliteStore::setPasswordHash(int64_t accountId, const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    Statement update(db_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
    update.bind(1, accountId).bind(2, passwordHash);
    if (update.step() != SQLITE_DONE) {
        logError("database: cannot change a password hash: %s", sqlite3_errmsg(db_));
        return StoreResult::Failed;
    }
    // A matching row counts as changed even when it gets the value it already had, so 0 means
    // there is no such account.
    return sqlite3_changes(db_) == 1 ? StoreResult::Ok : StoreResult::NotFound;
}

std::optional<std::vector<StoredCamera>> SqliteStore::cameras(int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT uid, name, sealed_password FROM cameras WHERE account_id = ?1 ORDER BY id");
    select.bind(1, accountId);
    std::vector<StoredCamera> list;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW)
        list.push_back({select.text(0), select.text(1), select.blob(2)});
    // Any other code means the list was cut short. nullopt keeps that apart from an account
    // without cameras, which gets an empty list.
    if (rc != SQLITE_DONE) {
        logError("database: cannot read a camera list: %s", sqlite3_errmsg(db_));
        return std::nullopt;
    }
    return list;
}

StoreResult SqliteStore::insertCamera(int64_t accountId, const StoredCamera& camera, std::size_t maxCameras) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    // The mutex makes count-then-insert one step for this process; the transaction keeps it one
    // step for a seeding command writing the same file.
    if (!exec("BEGIN IMMEDIATE"))
        return StoreResult::Failed;
    StoreResult result = StoreResult::Failed;
    {
        // One row comes back even for an account without cameras; the sum is then NULL, which
        // reads as 0. The duplicate test goes before the limit: with maxCameras 2 and two stored,
        // a known uid gives Exists and a new one LimitReached.
        Statement count(db_, "SELECT count(*), sum(uid = ?2) FROM cameras WHERE account_id = ?1");
        count.bind(1, accountId).bind(2, camera.uid);
        if (count.step() == SQLITE_ROW) {
            if (count.number(1) > 0) {
                result = StoreResult::Exists;
            } else if (static_cast<std::size_t>(count.number(0)) >= maxCameras) {
                result = StoreResult::LimitReached;
            } else {
                Statement insert(db_, "INSERT INTO cameras (account_id, uid, name, sealed_password) "
                                      "VALUES (?1, ?2, ?3, ?4)");
                insert.bind(1, accountId).bind(2, camera.uid).bind(3, camera.name).bindBlob(4, camera.sealedPassword);
                const int rc = insert.step();
                if (rc == SQLITE_DONE)
                    result = StoreResult::Ok;
                else if (rc == SQLITE_CONSTRAINT)
                    result = StoreResult::NotFound; // the account itself is gone
                else
                    logError("database: cannot add a camera: %s", sqlite3_errmsg(db_));
            }
        }
    }
    // The inner block has ended, so its statements are finalised before the transaction closes. A
    // refusal rolls back too, which releases the write lock that BEGIN IMMEDIATE took.
    exec(result == StoreResult::Ok ? "COMMIT" : "ROLLBACK");
    return result;
}

StoreResult SqliteStore::updateCamera(int64_t accountId, const StoredCamera& camera) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    Statement update(db_, "UPDATE cameras SET name = ?3, sealed_password = ?4 WHERE account_id = ?1 AND uid = ?2");
    update.bind(1, accountId).bind(2, camera.uid).bind(3, camera.name).bindBlob(4, camera.sealedPassword);
    if (update.step() != SQLITE_DONE) {
        logError("database: cannot change a camera: %s", sqlite3_errmsg(db_));
        return StoreResult::Failed;
    }
    return sqlite3_changes(db_) == 1 ? StoreResult::Ok : StoreResult::NotFound;
}

StoreResult SqliteStore::deleteCamera(int64_t accountId, const std::string& uid) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    Statement remove(db_, "DELETE FROM cameras WHERE account_id = ?1 AND uid = ?2");
    remove.bind(1, accountId).bind(2, uid);
    if (remove.step() != SQLITE_DONE) {
        logError("database: cannot remove a camera: %s", sqlite3_errmsg(db_));
        return StoreResult::Failed;
    }
    return sqlite3_changes(db_) == 1 ? StoreResult::Ok : StoreResult::NotFound;
}

StoreResult SqliteStore::addResetToken(const std::string& tokenDigest, int64_t accountId, int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    // Expired and used links are of no further use; they go whenever a new one is made.
    Statement purge(db_, "DELETE FROM reset_tokens WHERE used = 1 OR expires_at <= ?1");
    // The cutoff is a day before the new link's expiry. If that link expires in one hour, unused
    // rows go once they have been expired for 23 hours; used ones go at once.
    purge.bind(1, expiresAt - 24 * 3600);
    purge.step();
    Statement insert(db_, "INSERT INTO reset_tokens (digest, account_id, expires_at) VALUES (?1, ?2, ?3)");
    insert.bindBlob(1, tokenDigest).bind(2, accountId).bind(3, expiresAt);
    if (insert.step() != SQLITE_DONE) {
        logError("database: cannot keep a recovery link: %s", sqlite3_errmsg(db_));
        return StoreResult::Failed;
    }
    return StoreResult::Ok;
}

// Looks at a link without using it up. redeemResetToken repeats the conditions, since the link may
// be used or expire in between. With expires_at 5000 a link is live at 4999 and no longer at 5000.
std::optional<int64_t> SqliteStore::peekResetToken(const std::string& tokenDigest, int64_t now) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT account_id FROM reset_tokens WHERE digest = ?1 AND used = 0 AND expires_at > ?2");
    select.bindBlob(1, tokenDigest).bind(2, now);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return select.number(0);
}

StoreResult SqliteStore::redeemResetToken(const std::string& tokenDigest, int64_t now,
                                          const std::string& newPasswordHash, int64_t* accountId) {
    std::lock_guard lock(mutex_);
    ++ownWrites_;
    if (!exec("BEGIN IMMEDIATE"))
        return StoreResult::Failed;
    StoreResult result = StoreResult::NotFound;
    {
        // Test and mark are one UPDATE, so of two requests with the same link only one can get the
        // row back. An unknown, used or expired link gives no row and leaves the result at
        // NotFound.
        Statement use(db_, "UPDATE reset_tokens SET used = 1 WHERE digest = ?1 AND used = 0 AND expires_at > ?2 "
                           "RETURNING account_id");
        use.bindBlob(1, tokenDigest).bind(2, now);
        if (use.step() == SQLITE_ROW) {
            const int64_t id = use.number(0);
            // RETURNING hands out its row before the statement is finished; this step runs it to
            // the end ahead of the password update and COMMIT.
            use.step();
            Statement update(db_, "UPDATE accounts SET password_hash = ?2 WHERE id = ?1");
            update.bind(1, id).bind(2, newPasswordHash);
            if (update.step() == SQLITE_DONE && sqlite3_changes(db_) == 1) {
                result = StoreResult::Ok;
                if (accountId)
                    *accountId = id;
            } else {
                // Failed leads to ROLLBACK, which takes back the used mark, so the same link can
                // be tried again.
                result = StoreResult::Failed;
            }
        }
    }
    exec(result == StoreResult::Ok ? "COMMIT" : "ROLLBACK");
    return result;
}

} // namespace accountd
