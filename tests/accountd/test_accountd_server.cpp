// The account server program over HTTPS on a loopback port: the request set the program uses,
// values with reserved characters, sessions, throttling, the camera limit and password recovery,
// each with the SQLite store and with the PostgreSQL one (a private cluster per test program).

#include "AccountClient.h"
#include "AccountServerProcess.h"
#include "PostgresCluster.h"
#include "RawTlsExchange.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>

using namespace accounttest;

namespace {

// Starts a server process for each test and drives it through a client that turns replies into a
// status, a well-formed flag, result codes and a camera list. Tests in the fixture get a server
// with default options; those declared with TEST start their own, because they pass options or
// seed accounts before the start. An account must exist and be logged in before its cameras can be
// touched, and the cookie held by the client carries that login from request to request. Besides
// the replies, some tests read what the server leaves on disk: its log, its outbox of mails and
// its state folder.
std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string and no error, so a check that some text is absent needs a companion check that other
    // text is present.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Store { Sqlite, Postgres };

std::string storeName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "SQLite" : "PostgreSQL";
}

// One cluster for the whole test program, each server in a database of its own.
PostgresCluster& cluster() {
    static PostgresCluster instance;
    return instance;
}

// Points the server at a fresh database of the store under test (SQLite: its state folder).
void useStore(Store store, AccountServerProcess& server) {
    if (store != Store::Postgres)
        return;
    ASSERT_TRUE(cluster().start()) << cluster().error();
    const std::string url = cluster().createDatabase();
    ASSERT_FALSE(url.empty()) << cluster().error();
    server.setDatabase(url);
}

class AccountServerTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
        ASSERT_TRUE(server.start()) << server.error();
    }

    // The port and CA file are asked for at each call, so call this only once the server has
    // started. The new client has no session yet.
    AccountClient client() { return AccountClient(server.host(), server.port(), server.caFile()); }

    // A registered and logged-in client.
    AccountClient loggedIn(const std::string& email, const std::string& password) {
        AccountClient c = client();
        // EXPECT and not ASSERT, because GoogleTest's fatal checks need a function that returns
        // void. After a failed step the caller therefore goes on with a client that may have no
        // session. The address must be new to this server, or registration answers -2.
        EXPECT_EQ(c.registerAccount(email, password).code("registerRetValue"), 0);
        EXPECT_EQ(c.login(email, password).code("loginRetValue"), 0);
        return c;
    }

    // Lives as long as the fixture object and so outlasts the clients, which are locals of the
    // test bodies.
    AccountServerProcess server;
};

TEST_P(AccountServerTest, AccountAndCameraLifecycle) {
    AccountClient c = client();
    EXPECT_EQ(c.registerAccount("owner@example.com", "first-pass").code("registerRetValue"), 0);
    EXPECT_EQ(c.registerAccount("Owner@Example.com", "other-pass").code("registerRetValue"), -2);
    EXPECT_EQ(c.get("/UserAccount/getSession.php").code("sessionRet"), -1);

    const Reply login = c.login("owner@example.com", "first-pass");
    EXPECT_EQ(login.code("loginRetValue"), 0);
    EXPECT_NE(login.setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(login.setCookie.find("Secure"), std::string::npos);
    EXPECT_NE(login.setCookie.find("SameSite=Strict"), std::string::npos);
    // 256 random bits as hexadecimal.
    EXPECT_TRUE(std::regex_match(c.cookie(), std::regex("SBSESSION=[0-9a-f]{64}")));
    EXPECT_EQ(c.get("/UserAccount/getSession.php").code("sessionRet"), 0);

    const Reply empty = c.list();
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.wellFormed);
    EXPECT_EQ(empty.rootText, "0");
    EXPECT_TRUE(empty.cameras.empty());

    const Camera door{"Door", "AAAABBBBCCCCDDDDEEEE", "pw1"};
    const Camera yard{"Yard", "FFFFGGGGHHHHJJJJKKKK", "pw2"};
    EXPECT_EQ(c.edit("insert", door).code("insertRetValue"), 0);
    EXPECT_EQ(c.edit("insert", yard).code("insertRetValue"), 0);
    EXPECT_EQ(c.edit("insert", door).code("insertRetValue"), -2);
    EXPECT_EQ(c.edit("update", Camera{"Front door", door.uid, "pw1b"}).code("updateRetValue"), 0);
    EXPECT_EQ(c.edit("update", Camera{"Ghost", "MISSINGMISSINGMISSIN", "x"}).code("updateRetValue"), -2);
    EXPECT_EQ((c.list().cameras), (std::vector<Camera>{{"Front door", door.uid, "pw1b"}, yard}));

    EXPECT_EQ(c.edit("delete", yard).code("deleteRetValue"), 0);
    EXPECT_EQ(c.edit("delete", yard).code("deleteRetValue"), -2);
    EXPECT_EQ(c.list().cameras.size(), 1u);

    const auto change = [&](const std::string& user, const std::string& old, const std::string& fresh) {
        return c.get("/UserAccount/editPasswd.php",
                      query({{"userName", user}, {"oldPasswd", old}, {"newPasswd", fresh}}))
            .code("editPwdRetValue");
    };
    EXPECT_EQ(change("owner@example.com", "wrong-pass", "second-pass"), -2);
    EXPECT_EQ(change("someone@example.com", "first-pass", "second-pass"), -1);
    EXPECT_EQ(change("owner@example.com", "first-pass", "short"), -1);
    EXPECT_EQ(change("owner@example.com", "first-pass", "second-pass"), 0);
    EXPECT_EQ(c.get("/UserAccount/getSession.php").code("sessionRet"), 0) << "the changing session stays";

    const Reply logout = c.get("/UserAccount/logout.php");
    EXPECT_TRUE(logout.wellFormed);
    EXPECT_EQ(c.get("/UserAccount/getSession.php").code("sessionRet"), -1);
    EXPECT_EQ(c.list().status, 401);
    EXPECT_EQ(c.edit("insert", yard).code("insertRetValue"), -3);
    EXPECT_EQ(change("owner@example.com", "second-pass", "third-pass"), -3);

    EXPECT_EQ(c.login("owner@example.com", "first-pass").code("loginRetValue"), -1);
    EXPECT_EQ(c.login("owner@example.com", "second-pass").code("loginRetValue"), 0);
    EXPECT_EQ(c.list().cameras.size(), 1u) << "the list outlives the session";
}

// The server keeps lists it has read; a change by another writer of its database must show in
// the very next list, as a change through the server does.
TEST_P(AccountServerTest, ACameraSeededWhileTheServerRunsIsListedAtOnce) {
    AccountClient c = loggedIn("seeded@example.com", "seed-pass");
    const Camera door{"Door", "AAAABBBBCCCCDDDDEEEE", "pw1"};
    ASSERT_EQ(c.edit("insert", door).code("insertRetValue"), 0);
    ASSERT_EQ(c.list().cameras, std::vector<Camera>{door});
    ASSERT_EQ(c.list().cameras, std::vector<Camera>{door});

    ASSERT_TRUE(server.addCamera("seeded@example.com", "FFFFGGGGHHHHJJJJKKKK", "Yard", "pw2")) << server.error();
    const Camera yard{"Yard", "FFFFGGGGHHHHJJJJKKKK", "pw2"};
    EXPECT_EQ(c.list().cameras, (std::vector<Camera>{door, yard}));

    EXPECT_EQ(c.edit("delete", door).code("deleteRetValue"), 0);
    EXPECT_EQ(c.list().cameras, std::vector<Camera>{yard});
}

TEST_P(AccountServerTest, ReservedAndNonAsciiCharactersArriveIntact) {
    struct Case {
        std::string password; // account password (as the program sends it: Latin-1 bytes)
        std::string name;     // camera name, UTF-8
        std::string cameraPassword;
    };
    const std::vector<Case> cases = {
        {"a&b=c1", "Hall & stairs", "x&y=z"},
        {"ab#cd12", "Garage #2", "ab#cd"},
        {"a+b c12", "Front + back", "a+b c"},
        {"100%41zz", "100%41", "100%41"},
        {"caf\xE9" "pass", "Caméra 日本", "p\xE4ss"},             // é and ä as Latin-1 bytes
        {"<x>'\"&amp;", "<b>bold</b> \"q\" 'a'", "</devicePwd>"},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE("case " + std::to_string(number));
        const std::string email = "user" + std::to_string(number++) + "@example.com";
        AccountClient c = loggedIn(email, test.password);
        const Camera camera{test.name, "UID" + std::to_string(number), test.cameraPassword};
        EXPECT_EQ(c.edit("insert", camera).code("insertRetValue"), 0);
        const Reply list = c.list();
        ASSERT_TRUE(list.wellFormed) << list.body;
        ASSERT_EQ(list.cameras.size(), 1u);
        EXPECT_EQ(list.cameras[0].name, test.name);
        EXPECT_EQ(list.cameras[0].uid, camera.uid);
        // Latin-1 bytes come back as the same characters in UTF-8, which the program reads as Latin-1.
        EXPECT_EQ(QString::fromStdString(list.cameras[0].password).toLatin1().toStdString(), test.cameraPassword);
    }
    // The server logs no password, query or cookie.
    const std::string log = readFile(server.logFile());
    EXPECT_NE(log.find("login: user0@example.com"), std::string::npos);
    for (const Case& test : cases)
        EXPECT_EQ(log.find(test.password), std::string::npos) << test.password;
    EXPECT_EQ(log.find("password="), std::string::npos);
    EXPECT_EQ(log.find("SBSESSION"), std::string::npos);
}

TEST_P(AccountServerTest, MalformedRequestsAreRefusedWithoutSideEffects) {
    AccountClient c = loggedIn("strict@example.com", "secret-1");
    // Values the program failed to encode: a "#" cuts the target, a second "password" key
    // could override the first, a bad escape cannot be decoded.
    EXPECT_EQ(c.get("/UserAccount/deviceEdit.php", "cmd=insert&deviceName=a&deviceUID=B&devicePwd=1&deviceUID=C").status, 400);
    EXPECT_EQ(c.get("/UserAccount/login.php", "account=strict%40example.com&password=secret-1&password=x").status, 400);
    EXPECT_EQ(c.get("/UserAccount/login.php", "account=strict%40example.com&password=%zz").status, 400);
    EXPECT_EQ(c.get("/UserAccount/nothing.php").status, 404);
    EXPECT_EQ(c.get("/UserAccount/deviceEdit.php", "cmd=drop").status, 400);
    EXPECT_EQ(c.get("/UserAccount/deviceList.php", "x=" + std::string(5000, 'a')).status, 414);

    const struct {
        Camera camera;
        int expected;
    } inserts[] = {
        {{"ok", "GOOD-UID_1", "pw"}, 0},
        {{"bad uid", "AB&C", "pw"}, -1},
        {{"bad uid", "AB/../C", "pw"}, -1},
        {{"bad uid", "", "pw"}, -1},
        {{"bad uid", std::string(65, 'A'), "pw"}, -1},
        {{std::string(256, 'n'), "LONGNAMEOK", "pw"}, 0},
        {{std::string(257, 'n'), "LONGNAMEBAD", "pw"}, -1},
        {{"\xC3\x28 broken UTF-8", "BADUTF8", "pw"}, -1},
        {{"tab\tname", "CONTROL", "pw"}, -1},
        {{"long password", "LONGPWD", std::string(257, 'p')}, -1},
    };
    for (const auto& insert : inserts)
        EXPECT_EQ(c.edit("insert", insert.camera).code("insertRetValue"), insert.expected) << insert.camera.uid;
    EXPECT_EQ(c.list().cameras.size(), 2u);

    EXPECT_EQ(c.registerAccount("not-an-address", "secret-1").code("registerRetValue"), -3);
    EXPECT_EQ(c.registerAccount("a@b.c&email=x@y.z", "secret-1").code("registerRetValue"), -3);
    EXPECT_EQ(c.registerAccount("short@example.com", "12345").code("registerRetValue"), -3);
}

// The program sends passwords in a form body; older programs send them in the address. Both are
// read, but a key may come only once across the two.
TEST_P(AccountServerTest, ValuesArriveInAFormBodyOrInTheAddress) {
    AccountClient c = client();
    const std::string account = query({{"email", "form@example.com"}, {"password", "form-pass"}});
    EXPECT_EQ(c.post("/UserAccount/register.php", account).code("registerRetValue"), 0);
    EXPECT_EQ(c.post("/UserAccount/login.php", query({{"account", "form@example.com"}, {"password", "form-pass"}}))
                  .code("loginRetValue"),
              0);
    const std::string camera = query({{"deviceName", "Door & hall"}, {"deviceUID", "FORMCAM1"}, {"devicePwd", "p&w=1"}});
    EXPECT_EQ(c.post("/UserAccount/deviceEdit.php?cmd=insert", camera).code("insertRetValue"), 0);
    EXPECT_EQ(c.list().cameras, (std::vector<Camera>{{"Door & hall", "FORMCAM1", "p&w=1"}}));
    const struct {
        std::string target;
        std::string form;
    } ambiguous[] = {
        {"/UserAccount/login.php?password=x", query({{"account", "form@example.com"}, {"password", "form-pass"}})},
        {"/UserAccount/deviceEdit.php?cmd=update", "cmd=delete&deviceUID=FORMCAM1"},
    };
    for (const auto& test : ambiguous)
        EXPECT_EQ(c.post(test.target, test.form).status, 400) << test.target;
    EXPECT_EQ(c.list().cameras.size(), 1u);
    EXPECT_EQ(c.post("/UserAccount/editPasswd.php",
                     query({{"userName", "form@example.com"}, {"oldPasswd", "form-pass"}, {"newPasswd", "form-pass-2"}}))
                  .code("editPwdRetValue"),
              0);
    EXPECT_EQ(c.login("form@example.com", "form-pass-2").code("loginRetValue"), 0) << "and through the address";
}

TEST_P(AccountServerTest, SessionOfOneAccountNeverReachesAnother) {
    AccountClient alice = loggedIn("alice@example.com", "alice-pw");
    AccountClient bob = loggedIn("bob@example.com", "bob-pw1");
    const Camera aliceCamera{"Alice cam", "ALICE0000000000000001", "a-secret"};
    ASSERT_EQ(alice.edit("insert", aliceCamera).code("insertRetValue"), 0);

    EXPECT_TRUE(bob.list().cameras.empty());
    EXPECT_EQ(bob.edit("update", aliceCamera).code("updateRetValue"), -2);
    EXPECT_EQ(bob.edit("delete", aliceCamera).code("deleteRetValue"), -2);
    // Bob may keep the same camera in his own list.
    EXPECT_EQ(bob.edit("insert", Camera{"Mine", aliceCamera.uid, "b"}).code("insertRetValue"), 0);
    EXPECT_EQ(alice.list().cameras, std::vector<Camera>{aliceCamera});

    AccountClient forged = client();
    forged.setCookie("SBSESSION=" + std::string(64, '0'));
    EXPECT_EQ(forged.list().status, 401);
    // A password change ends the account's other sessions.
    AccountClient aliceElsewhere = client();
    ASSERT_EQ(aliceElsewhere.login("alice@example.com", "alice-pw").code("loginRetValue"), 0);
    ASSERT_EQ(alice.get("/UserAccount/editPasswd.php",
                        query({{"userName", "alice@example.com"}, {"oldPasswd", "alice-pw"}, {"newPasswd", "alice-pw2"}}))
                  .code("editPwdRetValue"),
              0);
    EXPECT_EQ(aliceElsewhere.list().status, 401);
    EXPECT_EQ(alice.list().status, 200);
}

// Tests that start their servers with options of their own.
class AccountServerProgram : public ::testing::TestWithParam<Store> {};
class AccountdTestSwitches : public ::testing::TestWithParam<Store> {};

TEST_P(AccountServerProgram, RepeatedFailuresLockTheAccountNotOthers) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    // Two failures per account, eight per address.
    ASSERT_TRUE(server.start({"--max-login-failures", "2"})) << server.error();
    AccountClient c(server.host(), server.port(), server.caFile());
    ASSERT_EQ(c.registerAccount("bystander@example.com", "right-pw").code("registerRetValue"), 0);
    const auto change = [](AccountClient& client, const std::string& account, const std::string& old) {
        return client
            .get("/UserAccount/editPasswd.php", query({{"userName", account}, {"oldPasswd", old}, {"newPasswd", "taken-over"}}))
            .code("editPwdRetValue");
    };
    // A wrong password counts against the account's lock wherever it is tried: at the login, and
    // as the old password of a change through a valid session (which a stolen cookie would give).
    const struct {
        const char* name;
        std::string account;
        std::string otherCase; // the same account in other letters
        std::function<std::optional<int>(AccountClient&, const std::string&, const std::string&)> fail;
        int failedCode;
    } ways[] = {
        {"wrong password at the login", "target@example.com", "TARGET@example.com",
         [](AccountClient& client, const std::string& account, const std::string& wrong) {
             return client.login(account, wrong).code("loginRetValue");
         },
         -1},
        {"wrong old password in a password change", "changer@example.com", "Changer@Example.com", change, -2},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(c.registerAccount(way.account, "right-pw").code("registerRetValue"), 0);
        AccountClient attacker(server.host(), server.port(), server.caFile());
        ASSERT_EQ(attacker.login(way.account, "right-pw").code("loginRetValue"), 0);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(way.fail(attacker, way.account, "wrong-" + std::to_string(i)), way.failedCode) << "attempt " << i;
        EXPECT_EQ(c.login(way.account, "right-pw").code("loginRetValue"), -2);
        EXPECT_EQ(c.login(way.otherCase, "right-pw").code("loginRetValue"), -2);
        // Locked, the right old password changes nothing either.
        EXPECT_EQ(change(attacker, way.account, "right-pw"), -1);
        EXPECT_EQ(c.login("bystander@example.com", "right-pw").code("loginRetValue"), 0);
    }
    // The address limit: unknown names count too.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.login("nobody" + std::to_string(i) + "@example.com", "whatever").code("loginRetValue"), -1);
    EXPECT_EQ(c.login("bystander@example.com", "right-pw").code("loginRetValue"), -2);
}

TEST_P(AccountServerTest, RequestsThatCannotBeReadAreAnsweredAndEndTheConnection) {
    const std::string list = "GET /UserAccount/deviceList.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string answerStart;
    } cases[] = {
        {"not HTTP", "HELLO THERE\r\n\r\n", "HTTP/1.1 400 "},
        {"another method", "PUT /UserAccount/deviceList.php HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 405 "},
        {"huge header", list + "X-Filler: " + std::string(10000, 'a') + "\r\n\r\n", "HTTP/1.1 431 "},
        {"huge body", "POST /UserAccount/recover.php HTTP/1.1\r\nContent-Length: 100000\r\n\r\n", "HTTP/1.1 413 "},
        {"bad length", "POST /UserAccount/recover.php HTTP/1.1\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400 "},
    };
    for (const auto& test : cases) {
        const std::string answer = exchangeOverTls(server.port(), server.caFile(), test.bytes);
        EXPECT_EQ(answer.substr(0, test.answerStart.size()), test.answerStart) << test.name << ": " << answer;
    }
    // Kept alive: requests sent back to back are answered in turn until one asks to close.
    const std::string answers =
        exchangeOverTls(server.port(), server.caFile(), list + "\r\n" + list + "\r\n" + list + "Connection: close\r\n\r\n");
    std::size_t statusLines = 0;
    for (auto at = answers.find("HTTP/1.1 401 "); at != std::string::npos; at = answers.find("HTTP/1.1 401 ", at + 1))
        ++statusLines;
    EXPECT_EQ(statusLines, 3u) << answers;
    EXPECT_EQ(client().registerAccount("after@example.com", "secret-1").code("registerRetValue"), 0);
}

// Behind a load balancer that ends TLS every request comes from the balancer's address: with it
// trusted, the address it forwards is counted, so one client's failures lock out no other.
TEST_P(AccountServerProgram, AddressLimitsCountTheAddressATrustedProxyForwards) {
    const struct {
        std::vector<std::string> options;
        int otherClientGets; // after one forwarded address failed 4 times
    } cases[] = {
        {{"--max-login-failures", "1", "--trusted-proxy", "127.0.0.1"}, -1},
        {{"--max-login-failures", "1"}, -2}, // the header is not believed: one address for all
    };
    for (const auto& test : cases) {
        AccountServerProcess server;
        ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
        ASSERT_TRUE(server.start(test.options)) << server.error();
        AccountClient attacker(server.host(), server.port(), server.caFile());
        attacker.setHeader("X-Forwarded-For", "198.51.100.7");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(attacker.login("nobody" + std::to_string(i) + "@example.com", "whatever").code("loginRetValue"), -1);
        EXPECT_EQ(attacker.login("nobody9@example.com", "whatever").code("loginRetValue"), -2);
        AccountClient other(server.host(), server.port(), server.caFile());
        other.setHeader("X-Forwarded-For", "8.8.8.8, 198.51.100.8");
        EXPECT_EQ(other.login("someone@example.com", "whatever").code("loginRetValue"), test.otherClientGets);
    }
}

TEST_P(AccountServerProgram, WaitingConnectionsHoldNoRequestHandler) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    ASSERT_TRUE(server.start({"--threads", "1"})) << server.error();
    // Connections that never send a byte, and one stuck in the middle of its request.
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(connectToLoopback(server.port()));
    AccountClient c(server.host(), server.port(), server.caFile());
    EXPECT_EQ(c.registerAccount("busy@example.com", "secret-1").code("registerRetValue"), 0);
    EXPECT_EQ(c.login("busy@example.com", "secret-1").code("loginRetValue"), 0);
    EXPECT_EQ(c.list().status, 200);
    for (int fd : idle) {
        EXPECT_GE(fd, 0);
        if (fd >= 0)
            close(fd);
    }
}

TEST_P(AccountServerTest, CameraListStopsAt999) {
    AccountClient c = loggedIn("many@example.com", "many-pw");
    int added = 0, refused = 0;
    for (int i = 0; i < 1200; ++i) {
        const auto code = c.edit("insert", Camera{"Cam " + std::to_string(i), "CAM" + std::to_string(i), "pw"})
                              .code("insertRetValue");
        added += code == 0;
        refused += code == -4;
    }
    EXPECT_EQ(added, 999);
    EXPECT_EQ(refused, 201);
    const Reply list = c.list();
    ASSERT_TRUE(list.wellFormed);
    EXPECT_EQ(list.cameras.size(), 999u);
    EXPECT_EQ(list.cameras.back().uid, "CAM998");
}

std::size_t mailsIn(const std::string& outbox) {
    std::error_code ignored;
    std::size_t mails = 0;
    for (auto entry = std::filesystem::directory_iterator(outbox, ignored); entry != std::filesystem::directory_iterator();
         entry.increment(ignored))
        mails += entry->path().extension() == ".eml";
    return mails;
}

// The server writes recovery mails after it answered: waits until the outbox holds `count`.
bool waitForMails(const std::string& outbox, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mailsIn(outbox) < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The link in the newest mail of the outbox, once it holds `count` mails.
std::string linkInOutbox(const std::string& outbox, std::string* mailText = nullptr, std::size_t count = 1) {
    if (!waitForMails(outbox, count))
        return {};
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator(outbox))
        if (entry.path().extension() == ".eml" && entry.path().string() > newest)
            newest = entry.path().string();
    const std::string mail = newest.empty() ? std::string() : readFile(newest);
    if (mailText)
        *mailText = mail;
    std::smatch match;
    return std::regex_search(mail, match, std::regex("https://[^\\s]+token=[0-9a-f]{64}")) ? match.str() : std::string();
}

TEST_P(AccountServerTest, RecoveryLinkSetsANewPasswordOnce) {
    AccountClient c = client();
    ASSERT_EQ(c.registerAccount("forgetful@example.com", "old-pass").code("registerRetValue"), 0);
    // An unknown address is answered as a known one, and gets no mail.
    EXPECT_EQ(c.get("/UserAccount/resetPasswd.php", query({{"email", "stranger@example.com"}})).code("RetValue"), 0);
    EXPECT_EQ(c.get("/UserAccount/resetPasswd.php", query({{"email", "forgetful@example.com"}})).code("RetValue"), 0);

    std::string mail;
    const std::string link = linkInOutbox(server.outboxFolder(), &mail);
    ASSERT_FALSE(link.empty()) << mail;
    EXPECT_NE(mail.find("To: <forgetful@example.com>"), std::string::npos);
    EXPECT_EQ(mailsIn(server.outboxFolder()), 1u);
    ASSERT_EQ(link.rfind(server.baseUrl() + "/UserAccount/recover.php?token=", 0), 0u) << link;
    const std::string target = link.substr(server.baseUrl().size());
    const std::string token = target.substr(target.find("token=") + 6);
    // A session opened with the old password, say on a lost laptop, and the account's camera.
    AccountClient before = client();
    ASSERT_EQ(before.login("forgetful@example.com", "old-pass").code("loginRetValue"), 0);
    const Camera camera{"Porch", "PORCH000000000000001", "porch-pw"};
    ASSERT_EQ(before.edit("insert", camera).code("insertRetValue"), 0);

    const Reply page = c.get(target);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<form method=\"post\""), std::string::npos);
    EXPECT_EQ(c.get(target).status, 200) << "opening the link does not use it up";

    const std::string path = "/UserAccount/recover.php";
    EXPECT_EQ(c.post(path, query({{"token", token}, {"password", "new-pass"}, {"confirm", "other"}})).status, 400);
    EXPECT_EQ(c.post(path, query({{"token", token}, {"password", "new"}, {"confirm", "new"}})).status, 400);
    const Reply set = c.post(path, query({{"token", token}, {"password", "new-pass&#"}, {"confirm", "new-pass&#"}}));
    EXPECT_EQ(set.status, 200);
    EXPECT_NE(set.body.find("Your password has been changed"), std::string::npos);

    EXPECT_EQ(c.post(path, query({{"token", token}, {"password", "third-pass"}, {"confirm", "third-pass"}})).status, 410);
    EXPECT_EQ(c.get(target).status, 410);
    EXPECT_EQ(c.login("forgetful@example.com", "old-pass").code("loginRetValue"), -1);
    EXPECT_EQ(c.login("forgetful@example.com", "new-pass&#").code("loginRetValue"), 0);
    // The reset ended the old session; the camera list stayed as it was.
    EXPECT_EQ(before.get("/UserAccount/getSession.php").code("sessionRet"), -1);
    EXPECT_EQ(before.list().status, 401);
    EXPECT_EQ(c.list().cameras, std::vector<Camera>{camera});
}

// Registrations and recovery requests cost a hash or a mail each: they are counted per e-mail
// address and per client address, and a refused one does none of its work.
TEST_P(AccountServerProgram, RegistrationAndRecoveryAreLimitedPerEmailAndPerAddress) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    // Per e-mail address 2 registrations and 1 recovery an hour; per client address 8 and 4.
    ASSERT_TRUE(server.start({"--max-registrations", "2", "--max-recoveries", "1"})) << server.error();
    AccountClient c(server.host(), server.port(), server.caFile());
    const auto reg = [&](const std::string& email) {
        return c.registerAccount(email, "secret-1").code("registerRetValue");
    };
    const auto recover = [&](const std::string& email) {
        return c.get("/UserAccount/resetPasswd.php", query({{"email", email}})).code("RetValue");
    };
    const struct {
        const char* email;
        int expected;
    } registrations[] = {
        {"taken@example.com", 0}, {"TAKEN@example.com", -2}, {"taken@example.com", -4}, // per e-mail
        {"r1@example.com", 0},    {"r2@example.com", 0},     {"r3@example.com", 0},
        {"r4@example.com", 0},    {"r5@example.com", 0},     {"r6@example.com", -4}, // per address
    };
    for (const auto& test : registrations)
        EXPECT_EQ(reg(test.email), test.expected) << test.email;
    EXPECT_EQ(c.login("r6@example.com", "secret-1").code("loginRetValue"), -1) << "a refused registration makes nothing";

    const struct {
        const char* email;
        int expected;
    } recoveries[] = {
        {"taken@example.com", 0}, {"Taken@example.com", -2}, // per e-mail (the address counts both)
        {"nobody@example.com", 0}, {"r1@example.com", 0},   {"r2@example.com", -2}, // per address
    };
    for (const auto& test : recoveries)
        EXPECT_EQ(recover(test.email), test.expected) << test.email;
    std::string mail;
    ASSERT_FALSE(linkInOutbox(server.outboxFolder(), &mail, 2).empty());
    server.stop(); // every mail asked for is written before the server ends
    EXPECT_EQ(mailsIn(server.outboxFolder()), 2u) << "one for taken@, one for r1@";
}

TEST_P(AccountServerProgram, ConnectionsPastTheLimitAreRefusedClearly) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    ASSERT_TRUE(server.start({"--max-connections", "3"})) << server.error();
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(connectToLoopback(server.port()));
    AccountClient c(server.host(), server.port(), server.caFile());
    const Reply refused = c.registerAccount("full@example.com", "secret-1");
    EXPECT_EQ(refused.status, 503);
    for (int fd : idle)
        if (fd >= 0)
            close(fd);
    // The server notices the closed connections by itself; until then it keeps refusing.
    Reply served;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((served = c.registerAccount("full@example.com", "secret-1")).status == 503 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(served.code("registerRetValue"), 0);
}

TEST_P(AccountServerProgram, ExpiredRecoveryLinkIsRefused) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    ASSERT_TRUE(server.start({"--reset-link-lifetime", "0"})) << server.error();
    ASSERT_TRUE(server.addUser("late@example.com", "old-pass"));
    AccountClient c(server.host(), server.port(), server.caFile());
    ASSERT_EQ(c.get("/UserAccount/resetPasswd.php", query({{"email", "late@example.com"}})).code("RetValue"), 0);
    const std::string link = linkInOutbox(server.outboxFolder());
    ASSERT_FALSE(link.empty());
    const std::string target = link.substr(server.baseUrl().size());
    EXPECT_EQ(c.get(target).status, 410);
    const std::string token = target.substr(target.find("token=") + 6);
    EXPECT_EQ(c.post("/UserAccount/recover.php", query({{"token", token}, {"password", "new-pass"}, {"confirm", "new-pass"}})).status,
              410);
    EXPECT_EQ(c.login("late@example.com", "old-pass").code("loginRetValue"), 0);
}

TEST_P(AccountServerProgram, SeedsAndKeepsSecretsOutOfItsFiles) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    ASSERT_TRUE(server.addUser("seed@example.com", "seed-password-1"));
    EXPECT_FALSE(server.addUser("seed@example.com", "seed-password-2"));
    EXPECT_FALSE(server.addUser("seed@example.com", "short"));
    ASSERT_TRUE(server.addCamera("seed@example.com", "SEEDCAM0000000000001", "Seeded", "camera-secret-42"));
    EXPECT_FALSE(server.addCamera("nobody@example.com", "SEEDCAM0000000000002", "x", "y"));
    ASSERT_TRUE(server.start()) << server.error();

    AccountClient c(server.host(), server.port(), server.caFile());
    ASSERT_EQ(c.login("seed@example.com", "seed-password-1").code("loginRetValue"), 0);
    EXPECT_EQ(c.list().cameras, (std::vector<Camera>{{"Seeded", "SEEDCAM0000000000001", "camera-secret-42"}}));
    // Restarted with the same state on the same port: same certificate, same accounts. Sessions
    // in memory end; sessions in a shared database outlive any one server.
    const int port = server.port();
    ASSERT_TRUE(server.restart()) << server.error();
    EXPECT_EQ(server.port(), port);
    AccountClient again(server.host(), server.port(), server.caFile());
    again.setCookie(c.cookie());
    EXPECT_EQ(again.list().status, GetParam() == Store::Sqlite ? 401 : 200);
    EXPECT_EQ(again.login("seed@example.com", "seed-password-1").code("loginRetValue"), 0);
    server.stop();

    for (const auto& entry : std::filesystem::recursive_directory_iterator(server.stateFolder())) {
        if (!entry.is_regular_file())
            continue;
        struct stat status {};
        ASSERT_EQ(stat(entry.path().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0077, 0u) << entry.path();
        const std::string bytes = readFile(entry.path());
        EXPECT_EQ(bytes.find("seed-password-1"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("camera-secret-42"), std::string::npos) << entry.path();
    }
    if (GetParam() == Store::Sqlite) {
        EXPECT_NE(readFile(server.stateFolder() + "/accounts.sqlite3").find("$argon2id$"), std::string::npos);
    }
}


// Test switches: each switched endpoint answers as told and does none of its work, the others work
// as ever, and a request that is never answered holds neither other connections nor the stop.
TEST_P(AccountdTestSwitches, SwitchedEndpointsAnswerAsToldAndDoNoWork) {
    AccountServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useStore(GetParam(), server));
    ASSERT_TRUE(server.addUser("switch@example.com", "secret-1"));
    ASSERT_TRUE(server.addCamera("switch@example.com", "KEPT-CAMERA", "Kept", "pw"));
    ASSERT_TRUE(server.start({"--test-result", "register.php=-1", "--test-result", "deviceEdit.php?cmd=insert=-2",
                              "--test-result", "/UserAccount/getSession.php=-1", "--test-status", "deviceList.php=503",
                              "--test-status", "resetPasswd.php=302", "--test-status", "logout.php=500",
                              "--test-silent", "editPasswd.php"}))
        << server.error();
    AccountClient c(server.host(), server.port(), server.caFile());
    ASSERT_EQ(c.login("switch@example.com", "secret-1").code("loginRetValue"), 0) << "login has no switch";

    const struct {
        std::string target;
        int status;
        const char* element; // nullptr: the camera list, whose text of "root" must be "0"
        int code;
    } cases[] = {
        {"/UserAccount/register.php?" + query({{"email", "new@example.com"}, {"password", "secret-2"}}), 200,
         "registerRetValue", -1},
        {"/UserAccount/deviceEdit.php?cmd=insert&" +
             query({{"deviceName", "New"}, {"deviceUID", "NEW-CAMERA"}, {"devicePwd", "pw"}}),
         200, "insertRetValue", -2},
        {"/UserAccount/getSession.php", 200, "sessionRet", -1},
        // An error status comes with the body of a success: a client that reads the body anyway
        // sees a success and is caught.
        {"/UserAccount/deviceList.php", 503, nullptr, 0},
        {"/UserAccount/resetPasswd.php?" + query({{"email", "switch@example.com"}}), 302, "RetValue", 0},
        {"/UserAccount/logout.php", 500, "logoutRetValue", 0},
        // Without a switch: the real answers.
        {"/UserAccount/deviceEdit.php?cmd=delete&" + query({{"deviceUID", "NEW-CAMERA"}}), 200, "deleteRetValue", -2},
        {"/UserAccount/deviceEdit.php?cmd=update&" +
             query({{"deviceName", "Renamed"}, {"deviceUID", "KEPT-CAMERA"}, {"devicePwd", "pw"}}),
         200, "updateRetValue", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.target);
        const Reply reply = c.get(test.target);
        EXPECT_EQ(reply.status, test.status);
        ASSERT_TRUE(reply.wellFormed) << reply.body;
        if (test.element)
            EXPECT_EQ(reply.code(test.element), test.code);
        else
            EXPECT_EQ(reply.rootText, "0");
    }
    // No account was made, no mail written, and the session outlived the logout (the update
    // above needed it).
    EXPECT_EQ(c.login("new@example.com", "secret-2").code("loginRetValue"), -1);
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::is_empty(server.outboxFolder(), ignored) || !std::filesystem::exists(server.outboxFolder()));

    // The silent endpoint never answers its connection, while another one is served.
    AccountClient waiting(server.host(), server.port(), server.caFile());
    waiting.setCookie(c.cookie());
    waiting.setReadTimeout(1);
    EXPECT_EQ(waiting.get("/UserAccount/editPasswd.php",
                          query({{"userName", "switch@example.com"}, {"oldPasswd", "secret-1"}, {"newPasswd", "secret-3"}}))
                  .status,
              0);
    EXPECT_EQ(c.edit("delete", Camera{"", "KEPT-CAMERA", ""}).code("deleteRetValue"), 0);
    EXPECT_EQ(c.login("switch@example.com", "secret-1").code("loginRetValue"), 0) << "the password stayed";

    // The held request does not keep the server from stopping cleanly.
    server.stop();
    EXPECT_EQ(server.exitCode(), 0);
    const std::string log = readFile(server.logFile());
    EXPECT_NE(log.find("warning: test switches are on"), std::string::npos) << log;
    EXPECT_NE(log.find("editPasswd.php: no answer"), std::string::npos) << log;
}

// A test process killed outright (a crash, ctest's time-out) runs no destructor; the server it
// started must end with it rather than keep its port and folder. The killed "test" is a forked
// helper; this process becomes the reaper of the helper's orphans, so it sees the server end.
TEST(AccountServerChild, EndsWhenTheProcessThatStartedItIsKilled) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Unreaper {
        ~Unreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } unreaper;
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const pid_t helper = fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        close(report[0]);
        AccountServerProcess server;
        const bool started = server.start();
        const std::string said = started ? std::to_string(server.pid()) + " " + server.stateFolder() + "\n"
                                         : "0 " + server.error() + "\n";
        if (write(report[1], said.data(), said.size()) != static_cast<ssize_t>(said.size()) || !started)
            _exit(1);
        for (;;)
            pause();
    }
    close(report[1]);
    std::string said;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n')
        said.push_back(c);
    close(report[0]);
    const pid_t server = static_cast<pid_t>(std::atoi(said.c_str()));
    const std::string stateFolder = said.substr(said.find(' ') + 1);

    ASSERT_EQ(kill(helper, SIGKILL), 0);
    ASSERT_EQ(waitpid(helper, nullptr, 0), helper);
    ASSERT_GT(server, 0) << "the helper could not start a server: " << said;
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ended = waitpid(server, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended != server) { // leave nothing behind for the next test
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(stateFolder, ignored);
    ASSERT_EQ(ended, server) << "the server outlived the process that started it";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "it was asked to stop (SIGTERM) and stopped in order; status " << status;
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountServerTest, ::testing::Values(Store::Sqlite, Store::Postgres), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, AccountServerProgram, ::testing::Values(Store::Sqlite, Store::Postgres), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, AccountdTestSwitches, ::testing::Values(Store::Sqlite, Store::Postgres), storeName);

} // namespace
