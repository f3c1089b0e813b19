#pragma once

// One libpq connection with the account server's prepared statements. Every statement goes by
// name with its parameters apart from its text, so no value ever becomes SQL. A failure throws
// StoreUnavailable when the connection is lost (the caller answers "try again", never a guess);
// a refused statement (a unique or foreign key violation) comes back as a result with its
// SQLSTATE.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace accountd {

struct PgValue {
    std::string bytes;
    bool binary = false; // bytea: sent as raw bytes
    static PgValue text(std::string value) { return {std::move(value), false}; }
    static PgValue number(int64_t value) { return {std::to_string(value), false}; }
    static PgValue blob(std::string value) { return {std::move(value), true}; }
};

class PgRows {
public:
    explicit PgRows(pg_result* result);
    ~PgRows();
    PgRows(PgRows&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;

    bool ok() const;             // the statement ran
    std::string sqlState() const; // of a refused statement, e.g. "23505"
    std::string message() const;
    int count() const;
    int64_t affected() const;
    std::string text(int row, int column) const;
    std::string blob(int row, int column) const; // a bytea column
    int64_t number(int row, int column) const;

private:
    pg_result* result_;
};

struct PgStatement {
    const char* name;
    const char* sql;
};

class PgConnection {
public:
    // Connects and prepares the statements; throws StoreUnavailable when it cannot.
    PgConnection(std::string conninfo, std::vector<PgStatement> statements);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgRows run(const char* statement, const std::vector<PgValue>& values = {});
    // Plain SQL without values (BEGIN, COMMIT, the schema).
    PgRows exec(const char* sql);
    // False once a statement found the connection lost; reconnect() makes a fresh one.
    bool healthy() const;
    void reconnect();

private:
    void connect();
    PgRows checked(pg_result* result);

    std::string conninfo_;
    std::vector<PgStatement> statements_;
    pg_conn* connection_ = nullptr;
};

// A transaction on one connection, rolled back unless committed.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

private:
    PgConnection& connection_;
    bool open_ = true;
};

} // namespace accountd
