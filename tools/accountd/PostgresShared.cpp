/*
 * Keeps login sessions and attempt counts in the database, so that every server sees the same
 * ones. A session is stored under the digest of its cookie value; the value itself goes only to
 * the caller of create. Methods lease a connection from the store for their statements, and the
 * database does the counting and comparing that has to hold between servers. The counters for
 * purging are per process and only decide when old rows are swept out.
 */
#include "PostgresShared.h"

#include "PostgresStore.h"
#include "Secrets.h"

#include <algorithm>

namespace accountd {

std::unique_ptr<SessionStore> PostgresStore::makeSessionStore(SessionLimits limits) {
    return std::make_unique<PostgresSessions>(*this, limits);
}

std::unique_ptr<AttemptCounts> PostgresStore::makeAttemptCounts() { return std::make_unique<PostgresAttemptCounts>(*this); }

// Idle limits of 3600 and 600 seconds give a granularity of 60 and 20. Below 30 seconds the
// division gives 0, which touchForList raises to 1.
PostgresSessions::PostgresSessions(PostgresStore& store, SessionLimits limits)
    : store_(store), limits_(limits), touchGranularity_(std::min<int64_t>(60, limits.idleSeconds / 30)) {}

std::string PostgresSessions::create(int64_t accountId, int64_t now) {
    std::string cookieValue = randomToken();
    auto connection = store_.lease();
    // The purge stays outside the transaction: in PostgreSQL a failed statement inside would abort
    // the whole transaction, while here its result can be ignored.
    if (++createdSincePurge_ % 1024 == 0)
        connection->run("session_purge", {PgValue::number(now - limits_.idleSeconds)});
    // The account's row is locked while its oldest sessions make room, so that logins through
    // several servers at once keep to the limit.
    PgTransaction transaction(*connection);
    const PgRows account = connection->run("lock_account", {PgValue::number(accountId)});
    if (!account.ok() || account.count() != 1)
        return {};
    // One place is left for the new session: with a limit of 5, the 4 newest stay.
    const int64_t keep = static_cast<int64_t>(limits_.perAccount) - 1;
    if (!connection->run("session_trim", {PgValue::number(accountId), PgValue::number(keep)}).ok() ||
        !connection
             ->run("session_insert",
                   {PgValue::blob(tokenDigest(cookieValue)), PgValue::number(accountId), PgValue::number(now)})
             .ok())
        return {};
    transaction.commit();
    return cookieValue;
}

std::optional<int64_t> PostgresSessions::touch(const std::string& cookieValue, int64_t now) {
    const std::optional<Touched> touched = touchForList(cookieValue, now);
    return touched ? std::optional<int64_t>(touched->accountId) : std::nullopt;
}

std::optional<SessionStore::Touched> PostgresSessions::touchForList(const std::string& cookieValue, int64_t now) {
    if (cookieValue.empty())
        return std::nullopt;
    const PgValue digest = PgValue::blob(tokenDigest(cookieValue));
    auto connection = store_.lease();
    const PgRows found = connection->run("session_find", {digest});
    if (!found.ok())
        throw StoreUnavailable("cannot read a session");
    if (found.count() == 0)
        return std::nullopt;
    const int64_t lastUsed = found.number(0, 1);
    // An idle session counts as ended even if its row is still there, so correctness does not
    // depend on the purge.
    if (now - lastUsed >= limits_.idleSeconds) {
        connection->run("session_end", {digest});
        return std::nullopt;
    }
    if (now - lastUsed >= std::max<int64_t>(1, touchGranularity_))
        connection->run("session_touch", {digest, PgValue::number(now)});
    return Touched{found.number(0, 0), static_cast<uint64_t>(found.number(0, 2))};
}

void PostgresSessions::end(const std::string& cookieValue) {
    if (cookieValue.empty())
        return;
    store_.lease()->run("session_end", {PgValue::blob(tokenDigest(cookieValue))});
}

void PostgresSessions::endAllOf(int64_t accountId, const std::string& keepCookieValue) {
    const std::string keep = keepCookieValue.empty() ? std::string() : tokenDigest(keepCookieValue);
    store_.lease()->run("session_end_all", {PgValue::number(accountId), PgValue::blob(keep)});
}

void PostgresAttemptCounts::purgeNowAndThen(int64_t now) {
    // This lease goes back at the end of the statement, before the caller takes its own. Holding
    // both would block forever on a pool of one connection.
    if (++addedSincePurge_ % 1024 == 0)
        store_.lease()->run("attempt_purge", {PgValue::number(now)});
}

// The period argument is unused: the row carries the period given with its latest counted attempt,
// and the query compares against that.
int PostgresAttemptCounts::count(const std::string& key, int64_t now, int64_t) {
    const PgRows rows = store_.lease()->run("attempt_count", {PgValue::text(key), PgValue::number(now)});
    if (!rows.ok())
        throw StoreUnavailable("cannot read an attempt count");
    return rows.count() == 0 ? 0 : static_cast<int>(rows.number(0, 0));
}

void PostgresAttemptCounts::add(const std::string& key, int64_t now, int64_t period) {
    purgeNowAndThen(now);
    store_.lease()->run("attempt_add", {PgValue::text(key), PgValue::number(now), PgValue::number(period)});
}

bool PostgresAttemptCounts::admit(const std::string& key, int limit, int64_t now, int64_t period) {
    purgeNowAndThen(now);
    const PgRows rows = store_.lease()->run(
        "attempt_admit", {PgValue::text(key), PgValue::number(now), PgValue::number(period), PgValue::number(limit)});
    if (!rows.ok())
        throw StoreUnavailable("cannot count an attempt");
    // A row comes back only when the attempt was counted, so no row means the limit was reached.
    return rows.count() == 1;
}

void PostgresAttemptCounts::clear(const std::string& key) { store_.lease()->run("attempt_clear", {PgValue::text(key)}); }

} // namespace accountd
