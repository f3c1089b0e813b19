/*
 * Brings the database's tables to the version this server needs and holds the SQL that the stores
 * run by name. The migration reads the recorded version, applies the later entries of kMigrations
 * in order and records the newest, all in one transaction on the caller's connection. The
 * statements name tables and columns that the migrations make, so a connection can prepare them
 * only once the schema is up to date. Callers pass their values by position, so a change to a
 * statement's $ numbers or column order has to be matched where it is run.
 */
#include "PostgresSchema.h"

#include "AccountStore.h"
#include "Log.h"

namespace accountd {

namespace {

// Each entry takes the schema from the version before it to its own; never edit one that has
// shipped, add the next.
const std::vector<const char*> kMigrations = {
    // 1: accounts, cameras and recovery links as in the SQLite store, plus what several servers
    // share: sessions and attempt counts.
    R"sql(
CREATE TABLE accounts (
  id bigserial PRIMARY KEY,
  email text NOT NULL,
  password_hash text NOT NULL,
  created bigint NOT NULL DEFAULT extract(epoch FROM now())::bigint
);
CREATE UNIQUE INDEX accounts_email ON accounts (lower(email));
CREATE TABLE cameras (
  id bigserial PRIMARY KEY,
  account_id bigint NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  uid text NOT NULL,
  name text NOT NULL,
  sealed_password bytea NOT NULL,
  UNIQUE (account_id, uid)
);
CREATE TABLE reset_tokens (
  digest bytea PRIMARY KEY,
  account_id bigint NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires_at bigint NOT NULL,
  used boolean NOT NULL DEFAULT false
);
CREATE TABLE sessions (
  digest bytea PRIMARY KEY,
  seq bigserial NOT NULL,
  account_id bigint NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  last_used bigint NOT NULL
);
CREATE INDEX sessions_account ON sessions (account_id, seq);
CREATE TABLE attempts (
  key text PRIMARY KEY,
  count integer NOT NULL,
  last bigint NOT NULL,
  period bigint NOT NULL
);
)sql",
    // 2: a per-account version of the camera list, moved by every change to it, so that a server
    // learns with the session look-up whether the list it read before is still the list.
    R"sql(
ALTER TABLE accounts ADD COLUMN cameras_version bigint NOT NULL DEFAULT 0;
CREATE FUNCTION cameras_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  UPDATE accounts SET cameras_version = cameras_version + 1
   WHERE id = CASE WHEN TG_OP = 'DELETE' THEN OLD.account_id ELSE NEW.account_id END;
  RETURN NULL;
END $$;
CREATE TRIGGER cameras_changed AFTER INSERT OR UPDATE OR DELETE ON cameras
  FOR EACH ROW EXECUTE FUNCTION cameras_changed();
)sql",
};

// Any number, the same in every server: it makes starting servers migrate one after the other.
constexpr const char* kLockMigrations = "SELECT pg_advisory_xact_lock(5142019731)";

// Takes the key, the present time and the period. The count starts again at 1 when the period
// stored by the previous attempt has passed since that attempt; otherwise it grows by one. Each
// counted attempt moves last, so the time runs from the latest one: with a period of 900, attempts
// at 0, 600 and 1200 count to 3, and one at 2100 is 1 again. The text ends after the SET list so
// that a WHERE can be appended.
const char* kAttemptUpsert = "INSERT INTO attempts (key, count, last, period) VALUES ($1, 1, $2, $3) "
                             "ON CONFLICT (key) DO UPDATE SET "
                             "count = CASE WHEN $2 - attempts.last >= attempts.period THEN 1 ELSE attempts.count + 1 END, "
                             "last = $2, period = $3";

} // namespace

bool migratePostgresSchema(PgConnection& connection, std::string& error) {
    try {
        PgTransaction transaction(connection);
        // The lock lasts until the transaction ends and is taken before anything else, since two
        // sessions running CREATE TABLE IF NOT EXISTS at once can still collide. A server that
        // waited here reads the version only after the other has committed, and finds nothing left
        // to do.
        if (!connection.exec(kLockMigrations).ok() ||
            !connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)").ok()) {
            error = "cannot lock the schema for its migration";
            return false;
        }
        const PgRows current = connection.exec("SELECT version FROM schema_version");
        // No row means a database that was never migrated: version 0, so every entry is applied.
        const int64_t version = current.count() > 0 ? current.number(0, 0) : 0;
        const auto newest = static_cast<int64_t>(kMigrations.size());
        if (version > newest) {
            error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
                    std::to_string(newest) + "; run a newer server";
            return false;
        }
        // Version n is entry n - 1 of the list. With two entries, a database at version 1 runs
        // only kMigrations[1], and one at version 2 skips the loop. A failure returns without a
        // commit, which takes back the earlier steps of this run too.
        for (int64_t next = version + 1; next <= newest; ++next) {
            const PgRows applied = connection.exec(kMigrations[static_cast<std::size_t>(next - 1)]);
            if (!applied.ok()) {
                error = "schema migration to version " + std::to_string(next) + " failed: " + applied.message();
                return false;
            }
            logInfo("database schema migrated to version %lld", static_cast<long long>(next));
        }
        // The table holds a single row, inserted at the first migration and updated from then on,
        // which is why the UPDATE needs no WHERE. The number is joined into the text because exec
        // takes no values.
        const std::string record = current.count() > 0
                                       ? "UPDATE schema_version SET version = " + std::to_string(newest)
                                       : "INSERT INTO schema_version VALUES (" + std::to_string(newest) + ")";
        if (!connection.exec(record.c_str()).ok()) {
            error = "cannot record the schema version";
            return false;
        }
        transaction.commit();
        return true;
    } catch (const StoreUnavailable& unavailable) {
        error = unavailable.what();
        return false;
    }
}

const std::vector<PgStatement>& postgresStatements() {
    // The condition makes the upsert refuse at the limit. With a limit of 5, a stored count of 4
    // becomes 5 and comes back as a row; at 5 within the period nothing is updated and no row
    // returns, so a refused attempt does not lengthen the wait either. The string is static
    // because the list below keeps a pointer to its characters.
    static const std::string admit = std::string(kAttemptUpsert) +
                                     " WHERE $2 - attempts.last >= attempts.period OR attempts.count < $4 RETURNING count";
    // Some statements do their check and their change in one step: use_token marks a link only
    // while it is unused, so of two requests with the same link one gets a row. session_trim keeps
    // the $2 sessions with the highest seq, that is the latest made, not the latest used.
    // lock_account holds its row only as long as the surrounding transaction, so it has no use
    // outside one.
    static const std::vector<PgStatement> statements = {
        {"find_account", "SELECT id, email, password_hash FROM accounts WHERE lower(email) = lower($1)"},
        {"account_by_id", "SELECT id, email, password_hash FROM accounts WHERE id = $1"},
        {"create_account", "INSERT INTO accounts (email, password_hash) VALUES ($1, $2)"},
        {"set_password", "UPDATE accounts SET password_hash = $2 WHERE id = $1"},
        {"lock_account", "SELECT id FROM accounts WHERE id = $1 FOR UPDATE"},
        {"cameras", "SELECT uid, name, sealed_password FROM cameras WHERE account_id = $1 ORDER BY id"},
        {"count_cameras", "SELECT count(*), count(*) FILTER (WHERE uid = $2) FROM cameras WHERE account_id = $1"},
        {"insert_camera", "INSERT INTO cameras (account_id, uid, name, sealed_password) VALUES ($1, $2, $3, $4)"},
        {"update_camera", "UPDATE cameras SET name = $3, sealed_password = $4 WHERE account_id = $1 AND uid = $2"},
        {"delete_camera", "DELETE FROM cameras WHERE account_id = $1 AND uid = $2"},
        {"purge_tokens", "DELETE FROM reset_tokens WHERE used OR expires_at <= $1"},
        {"add_token", "INSERT INTO reset_tokens (digest, account_id, expires_at) VALUES ($1, $2, $3)"},
        {"peek_token", "SELECT account_id FROM reset_tokens WHERE digest = $1 AND NOT used AND expires_at > $2"},
        {"use_token",
         "UPDATE reset_tokens SET used = true WHERE digest = $1 AND NOT used AND expires_at > $2 RETURNING account_id"},
        {"session_find", "SELECT s.account_id, s.last_used, a.cameras_version FROM sessions s "
                         "JOIN accounts a ON a.id = s.account_id WHERE s.digest = $1"},
        {"session_touch", "UPDATE sessions SET last_used = $2 WHERE digest = $1"},
        {"session_end", "DELETE FROM sessions WHERE digest = $1"},
        {"session_end_all", "DELETE FROM sessions WHERE account_id = $1 AND digest <> $2"},
        {"session_trim", "DELETE FROM sessions WHERE digest IN "
                         "(SELECT digest FROM sessions WHERE account_id = $1 ORDER BY seq DESC OFFSET $2)"},
        {"session_insert", "INSERT INTO sessions (digest, account_id, last_used) VALUES ($1, $2, $3)"},
        {"session_purge", "DELETE FROM sessions WHERE last_used <= $1"},
        {"attempt_count", "SELECT count FROM attempts WHERE key = $1 AND $2 - last < period"},
        {"attempt_add", kAttemptUpsert},
        {"attempt_admit", admit.c_str()},
        {"attempt_clear", "DELETE FROM attempts WHERE key = $1"},
        {"attempt_purge", "DELETE FROM attempts WHERE $1 - last >= period"},
    };
    return statements;
}

} // namespace accountd
