/*
 * Wraps libpq: a connection with its prepared statements, the rows of a result, and a transaction
 * that rolls back unless committed. Every query passes through checked(), which separates two
 * kinds of failure. A lost connection throws StoreUnavailable, while a statement the server
 * refused comes back as rows whose ok() is false. After a loss the owner calls reconnect(), which
 * also prepares the statements anew.
 */
#include "PgConnection.h"

#include "AccountStore.h"
#include "Log.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace accountd {

namespace {
// libpq's messages run over several lines; the log keeps one line per event.
std::string oneLine(const char* text) {
    std::string line = text ? text : "";
    for (char& c : line)
        if (c == '\n' || c == '\t')
            c = ' ';
    // libpq ends its messages with a newline, by now a space: "a\nb\n" becomes "a b".
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
void dropNotice(void*, const char*) {}
} // namespace

// Takes ownership of the result, which may be null: libpq returns null when out of memory, and
// PQclear() accepts it.
PgRows::PgRows(pg_result* result) : result_(result) {}
PgRows::~PgRows() { PQclear(result_); }

bool PgRows::ok() const {
    const ExecStatusType status = result_ ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Empty when the error did not come from the server, as after a lost connection.
std::string PgRows::sqlState() const {
    const char* state = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

std::string PgRows::message() const {
    if (!result_)
        return "no result";
    // The primary message only: the detail lines may quote values of the row, e-mail addresses
    // among them, which the log keeps to info lines.
    const char* primary = PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY);
    return oneLine(primary ? primary : PQresultErrorMessage(result_)) + " (SQLSTATE " + sqlState() + ")";
}

// A failed query counts as no rows, so a loop over the rows does nothing.
int PgRows::count() const { return ok() ? PQntuples(result_) : 0; }

int64_t PgRows::affected() const {
    const char* text = result_ ? PQcmdTuples(result_) : nullptr;
    // libpq gives the number as text, and an empty string for commands such as BEGIN, which count
    // as 0.
    return text && *text ? std::strtoll(text, nullptr, 10) : 0;
}

// An SQL NULL reads as an empty string here and as 0 in number(); row and column must exist in the
// result.
std::string PgRows::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

// Results arrive in text format, so a bytea value is escaped and must be decoded. The length is
// passed on because the bytes may contain NUL.
std::string PgRows::blob(int row, int column) const {
    std::size_t length = 0;
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
    if (!bytes)
        throw StoreUnavailable("out of memory reading from the database");
    std::string value(reinterpret_cast<const char*>(bytes), length);
    // libpq allocated this buffer, so libpq's own function must free it.
    PQfreemem(bytes);
    return value;
}

int64_t PgRows::number(int row, int column) const { return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10); }

PgConnection::PgConnection(std::string conninfo, std::vector<PgStatement> statements)
    : conninfo_(std::move(conninfo)), statements_(std::move(statements)) {
    connect();
}

PgConnection::~PgConnection() { PQfinish(connection_); }

void PgConnection::connect() {
    // Drops the old connection when reconnecting; PQfinish() ignores null.
    PQfinish(connection_);
    connection_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The message belongs to the connection object, which exists even after a failure, so it
        // is copied before PQfinish() frees it.
        const std::string reason = oneLine(PQerrorMessage(connection_));
        PQfinish(connection_);
        // Makes healthy() false and keeps the destructor from freeing the connection twice.
        connection_ = nullptr;
        throw StoreUnavailable("cannot connect to the database: " + reason);
    }
    // Notices ("table exists, skipping") are no events worth a log line.
    PQsetNoticeProcessor(connection_, dropNotice, nullptr);
    // Prepared statements belong to one database session, so every new connection needs them
    // again.
    for (const PgStatement& statement : statements_) {
        PgRows prepared(PQprepare(connection_, statement.name, statement.sql, 0, nullptr));
        if (!prepared.ok())
            throw StoreUnavailable(std::string("cannot prepare the statement ") + statement.name + ": " +
                                   prepared.message());
    }
}

// Reads libpq's local state without asking the server, so a broken connection shows only after a
// query has failed on it.
bool PgConnection::healthy() const { return connection_ && PQstatus(connection_) == CONNECTION_OK; }

void PgConnection::reconnect() { connect(); }

// SQLSTATE class 23 is a violated constraint: 23505, a duplicate key, goes back unlogged, while
// 42P01, a missing table, is logged as well.
PgRows PgConnection::checked(pg_result* result) {
    PgRows rows(result);
    if (!rows.ok() && !healthy())
        throw StoreUnavailable("the database connection was lost: " + rows.message());
    // A refused statement is the caller's to read; anything but a constraint is logged here.
    if (!rows.ok() && rows.sqlState().rfind("23", 0) != 0)
        logError("database: %s", rows.message().c_str());
    return rows;
}

PgRows PgConnection::run(const char* statement, const std::vector<PgValue>& values) {
    if (!healthy())
        throw StoreUnavailable("no database connection");
    // The arrays point into the caller's values, which is enough because the call below waits for
    // the result. Values fill $1, $2 and so on in order.
    std::vector<const char*> data;
    std::vector<int> lengths, formats;
    for (const PgValue& value : values) {
        data.push_back(value.bytes.data());
        lengths.push_back(static_cast<int>(value.bytes.size()));
        formats.push_back(value.binary ? 1 : 0);
    }
    // The final 0 asks for results in text format, which number() and blob() rely on.
    return checked(PQexecPrepared(connection_, statement, static_cast<int>(values.size()), data.data(), lengths.data(),
                                  formats.data(), 0));
}

PgRows PgConnection::exec(const char* sql) {
    if (!healthy())
        throw StoreUnavailable("no database connection");
    return checked(PQexec(connection_, sql));
}

// If BEGIN fails the constructor throws, so the destructor never sends a ROLLBACK for it.
PgTransaction::PgTransaction(PgConnection& connection) : connection_(connection) {
    if (!connection_.exec("BEGIN").ok())
        throw StoreUnavailable("cannot begin a transaction");
}

PgTransaction::~PgTransaction() {
    if (open_ && connection_.healthy()) {
        // The destructor may run while another exception is passing through, and a second one
        // leaving it would end the process.
        try {
            connection_.exec("ROLLBACK");
        } catch (const StoreUnavailable&) {
            // The connection is gone, and the transaction with it.
        }
    }
}

void PgTransaction::commit() {
    // Cleared before COMMIT is sent, so that the destructor sends no ROLLBACK after it even if
    // COMMIT throws.
    open_ = false;
    if (!connection_.exec("COMMIT").ok())
        throw StoreUnavailable("the database did not commit");
}

} // namespace accountd
