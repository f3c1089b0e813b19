// The account server on PostgreSQL where SQLite has no counterpart: several servers on one
// database answering for each other, a database that goes away and comes back, and the schema
// the server makes and versions itself. A lock on a table is also the way to keep a handler
// thread busy for as long as a test needs, with no switch in the server.

#include "AccountClient.h"
#include "AccountServerProcess.h"
#include "PostgresCluster.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

using namespace accounttest;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One value of a query on the database, or empty.
std::string queryValue(const std::string& url, const std::string& sql) {
    PGconn* connection = PQconnectdb(url.c_str());
    std::string value;
    if (PQstatus(connection) == CONNECTION_OK) {
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
            value = PQgetvalue(result, 0, 0);
        PQclear(result);
    }
    PQfinish(connection);
    return value;
}

// Polls `condition` until it holds or 20 s have passed; a condition wait, not a timed assertion.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A table locked against every reader in a transaction of its own, until release() or the end of
// this object: a request that reads the table waits in its handler thread meanwhile.
class TableLock {
public:
    TableLock(const std::string& url, const std::string& table) : connection_(PQconnectdb(url.c_str())) {
        held_ = PQstatus(connection_) == CONNECTION_OK && run("BEGIN") &&
                run("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE");
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    ~TableLock() { PQfinish(connection_); }

    bool held() const { return held_; }
    void release() {
        if (held_)
            run("ROLLBACK");
        held_ = false;
    }

private:
    bool run(const std::string& sql) {
        PGresult* result = PQexec(connection_, sql.c_str());
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return done;
    }

    PGconn* connection_;
    bool held_ = false;
};

class PostgresDeployment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cluster.start()) << cluster.error();
        database = cluster.createDatabase();
        ASSERT_FALSE(database.empty()) << cluster.error();
        first.setDatabase(database);
    }

    AccountClient clientOf(AccountServerProcess& server) {
        return AccountClient(server.host(), server.port(), server.caFile());
    }

    PostgresCluster cluster;
    std::string database;
    AccountServerProcess first;
};

// Behind a load balancer any request may reach either server: a session, the failed-login count
// and a recovery link made through one hold at the other.
TEST_F(PostgresDeployment, TwoServersOnOneDatabaseAnswerForEachOther) {
    ASSERT_TRUE(first.start({"--max-login-failures", "3"})) << first.error();
    AccountServerProcess second;
    second.shareDeploymentOf(first);
    ASSERT_TRUE(second.start({"--max-login-failures", "3"})) << second.error();

    AccountClient viaFirst = clientOf(first);
    ASSERT_EQ(viaFirst.registerAccount("shared@example.com", "shared-pass").code("registerRetValue"), 0);
    EXPECT_EQ(clientOf(second).registerAccount("SHARED@example.com", "other-pass").code("registerRetValue"), -2);
    ASSERT_EQ(viaFirst.login("shared@example.com", "shared-pass").code("loginRetValue"), 0);
    AccountClient viaSecond = clientOf(second);
    viaSecond.setCookie(viaFirst.cookie());
    const Camera door{"Door", "SHAREDCAM1", "cam-pass"};
    EXPECT_EQ(viaSecond.edit("insert", door).code("insertRetValue"), 0);
    EXPECT_EQ(viaFirst.list().cameras, std::vector<Camera>{door}) << "the camera password opens with the shared key";
    EXPECT_EQ(viaSecond.list().cameras, std::vector<Camera>{door});
    EXPECT_EQ(viaFirst.get("/UserAccount/logout.php").status, 200);
    EXPECT_EQ(viaSecond.list().status, 401) << "logged out through the other server";

    // Failures through both servers add up to one lock.
    AccountClient a = clientOf(first), b = clientOf(second);
    EXPECT_EQ(a.login("shared@example.com", "wrong-1").code("loginRetValue"), -1);
    EXPECT_EQ(b.login("shared@example.com", "wrong-2").code("loginRetValue"), -1);
    EXPECT_EQ(a.login("shared@example.com", "wrong-3").code("loginRetValue"), -1);
    EXPECT_EQ(b.login("shared@example.com", "shared-pass").code("loginRetValue"), -2);
    EXPECT_EQ(a.login("shared@example.com", "shared-pass").code("loginRetValue"), -2);

    // A link mailed through one server is redeemed at the other, once.
    ASSERT_EQ(a.get("/UserAccount/resetPasswd.php", query({{"email", "shared@example.com"}})).code("RetValue"), 0);
    first.stop(); // writes every mail asked for before it ends
    std::string token;
    for (const auto& entry : std::filesystem::directory_iterator(first.outboxFolder())) {
        std::smatch match;
        const std::string mail = readFile(entry.path());
        if (std::regex_search(mail, match, std::regex("token=([0-9a-f]{64})")))
            token = match[1];
    }
    ASSERT_EQ(token.size(), 64u);
    const std::string form = query({{"token", token}, {"password", "new-pass"}, {"confirm", "new-pass"}});
    EXPECT_EQ(b.post("/UserAccount/recover.php", form).status, 200);
    EXPECT_EQ(b.post("/UserAccount/recover.php", form).status, 410);
}

// The session limit holds across servers: a login through either ends the account's oldest
// session, wherever it was made.
TEST_F(PostgresDeployment, TheSessionLimitCountsTheSessionsOfEveryServer) {
    ASSERT_TRUE(first.addUser("many@example.com", "many-pass")) << first.error();
    ASSERT_TRUE(first.start({"--max-sessions-per-account", "2"})) << first.error();
    AccountServerProcess second;
    second.shareDeploymentOf(first);
    ASSERT_TRUE(second.start({"--max-sessions-per-account", "2"})) << second.error();
    std::vector<AccountClient> clients;
    for (AccountServerProcess* server : {&first, &second, &first}) {
        clients.push_back(clientOf(*server));
        ASSERT_EQ(clients.back().login("many@example.com", "many-pass").code("loginRetValue"), 0);
    }
    const int expected[] = {401, 200, 200};
    for (std::size_t i = 0; i < clients.size(); ++i) {
        AccountClient atSecond = clientOf(second);
        atSecond.setCookie(clients[i].cookie());
        EXPECT_EQ(atSecond.list().status, expected[i]) << "session " << i;
    }
}

// A lost database is a clear error for the requests in flight, never a made-up answer (a login
// is not "wrong password" because the account could not be read), and the server reconnects by
// itself once the database is back.
TEST_F(PostgresDeployment, ALostDatabaseIsAnErrorUntilItIsBack) {
    ASSERT_TRUE(first.addUser("steady@example.com", "steady-pass")) << first.error();
    ASSERT_TRUE(first.start()) << first.error();
    AccountClient c = clientOf(first);
    ASSERT_EQ(c.login("steady@example.com", "steady-pass").code("loginRetValue"), 0);

    cluster.stop();
    AccountClient other = clientOf(first);
    const Reply login = other.login("steady@example.com", "steady-pass");
    EXPECT_EQ(login.status, 503);
    EXPECT_FALSE(login.code("loginRetValue").has_value());
    EXPECT_EQ(c.list().status, 503);
    EXPECT_EQ(other.registerAccount("new@example.com", "new-pass").status, 503);

    ASSERT_TRUE(cluster.start()) << cluster.error();
    EXPECT_EQ(c.list().status, 200) << "the session outlived the outage";
    EXPECT_EQ(other.login("steady@example.com", "steady-pass").code("loginRetValue"), 0);

    // A restart behind the server's back: the connections it holds are dead; only the request
    // that finds that out fails.
    ASSERT_TRUE(cluster.restart()) << cluster.error();
    EXPECT_EQ(c.list().status, 503);
    EXPECT_EQ(c.list().status, 200);
    EXPECT_EQ(other.list().status, 200);
    first.stop();
    EXPECT_NE(readFile(first.logFile()).find("the database connection was lost"), std::string::npos);
}

// Past --max-queued-requests a request is answered 503 at once instead of waiting behind the
// others, and the server answers normally once its handler is free again. The one handler thread
// is held by a login waiting for a locked table; of the two logins sent next, whichever the
// server reads first waits in the queue and the other finds it full.
TEST_F(PostgresDeployment, ARequestPastTheQueueCapIsRefusedAtOnce) {
    ASSERT_TRUE(first.addUser("queue@example.com", "queue-pass")) << first.error();
    ASSERT_TRUE(first.start({"--threads", "1", "--max-queued-requests", "1"})) << first.error();
    auto login = [this] {
        return std::async(std::launch::async, [this] {
            return clientOf(first).login("queue@example.com", "queue-pass");
        });
    };
    TableLock lock(database, "accounts");
    ASSERT_TRUE(lock.held());
    std::future<Reply> handled = login();
    ASSERT_TRUE(waitFor([&] { return queryValue(database, "SELECT count(*) FROM pg_locks WHERE NOT granted") == "1"; }))
        << "the first login never reached the locked table";

    std::future<Reply> racing[] = {login(), login()};
    auto ready = [](std::future<Reply>& reply) {
        return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    ASSERT_TRUE(waitFor([&] { return ready(racing[0]) || ready(racing[1]); }))
        << "neither login was refused while the handler was busy";
    const int refusedIndex = ready(racing[0]) ? 0 : 1;
    std::future<Reply>& queued = racing[1 - refusedIndex];
    EXPECT_FALSE(ready(queued)) << "the queued login was answered while the handler was still busy";
    EXPECT_FALSE(ready(handled));
    const Reply refused = racing[refusedIndex].get();
    EXPECT_EQ(refused.status, 503);
    EXPECT_FALSE(refused.code("loginRetValue").has_value());

    lock.release();
    EXPECT_EQ(handled.get().code("loginRetValue"), 0);
    EXPECT_EQ(queued.get().code("loginRetValue"), 0);
    EXPECT_EQ(login().get().code("loginRetValue"), 0) << "the server answers normally again";
    first.stop();
    EXPECT_NE(readFile(first.logFile()).find("too many requests waiting for a handler"), std::string::npos);
}

TEST_F(PostgresDeployment, TheServerMakesAndVersionsItsSchema) {
    ASSERT_TRUE(first.addUser("schema@example.com", "schema-pass")) << first.error();
    EXPECT_EQ(queryValue(database, "SELECT version FROM schema_version"), "2");
    EXPECT_EQ(queryValue(database, "SELECT count(*) FROM schema_version"), "1");
    ASSERT_TRUE(first.start()) << first.error() << "a second start finds the schema made";
    first.stop();
    EXPECT_EQ(queryValue(database, "SELECT count(*) FROM accounts"), "1");

    // A database a newer server has migrated is left alone.
    queryValue(database, "UPDATE schema_version SET version = 99 RETURNING version");
    EXPECT_FALSE(first.start());
    EXPECT_NE(readFile(first.logFile()).find("schema version 99, newer than this server's"), std::string::npos);
    EXPECT_EQ(queryValue(database, "SELECT version FROM schema_version"), "99");
}

} // namespace
