// The account server's request rules without the network: query decoding, input limits, XML
// escaping, and the handlers with a clock the test moves (session idle time, link lifetime).

#include "AccountService.h"
#include "ForwardedFor.h"
#include "InputRules.h"
#include "QueryString.h"
#include "Secrets.h"
#include "ServerOptions.h"
#include "SqliteStore.h"
#include "XmlReply.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace accountd;

// Exercises the account server's rules by direct calls. The first tests run free functions over
// tables of inputs, so a new rule mostly means a new row. The later ones use a fixture that builds
// a store, secrets and a service, and pass each request straight to the service's handler. The
// service reads the time from one integer in the fixture, so a test ages a session or a link by
// adding seconds before its next request. Cookies and recovery tokens are picked out of what the
// service itself sent.
TEST(AccountdQuery, DecodesStrictlyAndRefusesAmbiguity) {
    const struct {
        const char* target;
        bool ok;
        // Null in the refused rows. The loop reads key and value only when ok is true.
        const char* key;
        const char* value;
    } cases[] = {
        {"/p?a=x%26y%3Dz", true, "a", "x&y=z"},
        {"/p?a=1%2B1+2", true, "a", "1+1 2"},
        {"/p?a=caf%C3%A9", true, "a", "caf\xC3\xA9"},
        {"/p?a=&b=2", true, "a", ""},
        {"/p?a", true, "a", ""},
        {"/p?a=1&&b=2", true, "b", "2"},
        {"/p?a=1#frag", false, nullptr, nullptr},
        {"/p?a=1&a=2", false, nullptr, nullptr},
        {"/p?a=%4", false, nullptr, nullptr},
        {"/p?a=%G1", false, nullptr, nullptr},
        {"/p?=1", false, nullptr, nullptr},
        {"/p%2Fq?a=1", false, nullptr, nullptr},
    };
    // Splitting has to come before decoding: in "a=x%26y%3Dz" the encoded & and = belong to the
    // value, which becomes "x&y=z". A plain + turns into a space while %2B stays a plus, so
    // "1%2B1+2" gives "1+1 2".
    for (const auto& test : cases) {
        SCOPED_TRACE(test.target);
        const auto parsed = parseTarget(test.target);
        // Must be fatal, because the lines below dereference the optional.
        ASSERT_EQ(parsed.has_value(), test.ok);
        if (test.ok) {
            EXPECT_EQ(parsed->path, "/p");
            EXPECT_EQ(parsed->values.at(test.key), test.value);
        }
    }
    // The round trip covers the separators, the percent sign, the plus, and a byte that is not
    // valid UTF-8 alone, so encoding has to work on bytes and not on characters.
    EXPECT_EQ(percentDecode(percentEncode("a&b=c #+%\xE9")), "a&b=c #+%\xE9");
}

TEST(AccountdInput, Rules) {
    // The registration form's address rule.
    for (const char* good : {"a@b.c", "first.last-1_x@mail.example.org", "A@B.C0"})
        EXPECT_TRUE(isValidEmail(good)) << good;
    // A dot before the @ does not make up for one missing after it, as in "a.b@c". The row with
    // "&email=" would smuggle a second parameter into any query built from the address.
    for (const char* bad : {"", "@b.c", "a@b.", "a@.c", "a.b@c", "a@b..c", "a b@c.d", "a@b.c&email=x@y.z",
                            "a@b.c-", "a@@b.c", "\xC3\xA9@b.c"})
        EXPECT_FALSE(isValidEmail(bad)) << bad;
    // 250 + 5 = 255 bytes. The shape matches the accepted addresses, so the length is what refuses
    // it.
    EXPECT_FALSE(isValidEmail(std::string(250, 'a') + "@b.cd"));

    EXPECT_TRUE(isValidCameraName("Caméra 日本"));
    EXPECT_TRUE(isValidCameraName(""));
    EXPECT_FALSE(isValidCameraName("\xC3"));             // cut sequence
    EXPECT_FALSE(isValidCameraName("\xC0\xAF"));         // overlong "/"
    EXPECT_FALSE(isValidCameraName("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(isValidCameraName("line\nbreak"));
    std::string wide;
    for (int i = 0; i < 85; ++i)
        wide += "日"; // 255 bytes
    // Each character takes three bytes: 85 of them fill 255 bytes and pass, and one more makes 258
    // and fails.
    EXPECT_TRUE(isValidCameraName(wide));
    EXPECT_FALSE(isValidCameraName(wide + "日"));

    // A lone E9 is not valid UTF-8, so it is read as Latin-1 and becomes C3 A9. Text that is valid
    // UTF-8 already comes back unchanged, so it is not encoded twice.
    EXPECT_EQ(toUtf8FromUtf8OrLatin1("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(toUtf8FromUtf8OrLatin1("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_FALSE(isValidNewPassword("12345"));
    EXPECT_TRUE(isValidNewPassword("123456"));
    // The explicit length keeps the zero byte and what follows it. Without it the string would end
    // at "abc" and be refused for being too short, which is a different rule.
    EXPECT_FALSE(isValidNewPassword(std::string("abc\0def", 7)));
    EXPECT_FALSE(isPlausiblePassword(std::string(kMaxPasswordBytes + 1, 'p')));
}

// Only a trusted proxy's own entry in X-Forwarded-For counts: the entries before it are the
// client's to write.
TEST(AccountdForwardedFor, TakesTheTrustedProxysEntryOnly) {
    // One proxy of each address family, so both kinds of peer are matched against the list.
    const std::vector<std::string> proxies = {"10.0.0.5", "fd00::5"};
    const struct {
        const char* peer;
        const char* header;
        const char* expected;
    } cases[] = {
        {"10.0.0.5", "203.0.113.7", "203.0.113.7"},
        {"10.0.0.5", "1.2.3.4, 198.51.100.7", "198.51.100.7"},
        {"10.0.0.5", "198.51.100.7 ,", "10.0.0.5"},
        {"fd00::5", "2001:db8::1", "2001:db8::1"},
        {"10.0.0.5", "not-an-address", "10.0.0.5"},
        {"10.0.0.5", "203.0.113.7:4711", "10.0.0.5"},
        {"10.0.0.5", "", "10.0.0.5"},
        {"192.0.2.9", "203.0.113.7", "192.0.2.9"}, // not a proxy: its header is the client's word
    };
    for (const auto& test : cases)
        EXPECT_EQ(clientAddressOf(test.peer, test.header, proxies), test.expected) << test.peer << " " << test.header;
}

TEST(AccountdXml, EscapesEveryValue) {
    // The control character 01 cannot appear in XML 1.0 even as a reference, so it is replaced by
    // U+FFFD, the bytes EF BF BD, instead of being escaped.
    const std::string xml = cameraListXml({{"<a&b>", "U1", "\"'\x01"}});
    EXPECT_NE(xml.find("<deviceName>&lt;a&amp;b&gt;</deviceName>"), std::string::npos);
    EXPECT_NE(xml.find("<devicePwd>&quot;&apos;\xEF\xBF\xBD</devicePwd>"), std::string::npos);
    EXPECT_NE(cameraListXml({}).find("<root>0</root>"), std::string::npos);
}

// The test switches take only what the server can then do, and never off a loopback address.
TEST(AccountdTestSwitches, CommandLineTakesOnlyWhatCanBeAnswered) {
    const struct {
        std::vector<std::string> arguments;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {{"--test-result", "login.php=-1"}, nullptr},
        {{"--test-result", "/UserAccount/register.php=-2"}, nullptr},
        {{"--test-result", "deviceEdit.php?cmd=insert=-2", "--test-result", "deviceEdit.php?cmd=delete=7"}, nullptr},
        {{"--test-status", "deviceList.php=500", "--test-silent", "logout.php"}, nullptr},
        {{"--test-silent", "getSession.php", "--listen", "[::1]:0"}, nullptr},
        {{"--test-silent", "getSession.php", "--listen", "127.8.9.10:0"}, nullptr},
        {{"--test-silent", "getSession.php", "--listen", "localhost:8443", "serve"}, nullptr},
        {{"--test-malformed", "deviceList.php", "--test-malformed", "/UserAccount/login.php"}, nullptr},
        {{"--test-silent", "deviceEdit.php?cmd=update&deviceUID=AAAA-000001-BBBBB", "--test-silent",
          "deviceEdit.php?cmd=update"},
         nullptr},
        {{"--test-result", "/UserAccount/deviceEdit.php?cmd=delete&deviceUID=AAAA-000001-BBBBB=-2"}, nullptr},
        {{"--test-silent", "login.php&deviceUID=AAAA-000001-BBBBB"}, "only the camera edits"},
        {{"--test-silent", "deviceEdit.php?cmd=update&deviceUID="}, "only the camera edits"},
        {{"--test-silent", "deviceEdit.php?cmd=update&deviceUID=A", "--test-silent", "deviceEdit.php?cmd=update&deviceUID=A"},
         "has a test switch already"},
        {{"--test-malformed", "login.php=-1"}, "unknown endpoint"},
        {{"--test-malformed", "login.php", "--test-result", "login.php=0"}, "has a test switch already"},
        {{"--test-result", "nothing.php=1"}, "unknown endpoint"},
        {{"--test-result", "deviceEdit.php=1"}, "unknown endpoint"},
        {{"--test-silent", "/UserAccount/recover.php"}, "unknown endpoint"},
        {{"--test-result", "deviceList.php=0"}, "no result code"},
        {{"--test-result", "logout.php=0"}, "no result code"},
        {{"--test-result", "login.php=x"}, "whole number"},
        {{"--test-result", "login.php=99999999999"}, "whole number"},
        {{"--test-result", "login.php"}, "ENDPOINT=NUMBER"},
        {{"--test-status", "login.php=200"}, "300 to 599"},
        {{"--test-status", "login.php=600"}, "300 to 599"},
        {{"--test-silent"}, "needs a value"},
        {{"--test-result", "login.php=1", "--test-silent", "/UserAccount/login.php"}, "has a test switch already"},
        {{"--listen", "0.0.0.0:0", "--test-silent", "login.php"}, "loopback"},
        {{"--test-status", "login.php=500", "--listen", "192.168.1.5:8443"}, "loopback"},
        {{"--test-status", "login.php=500", "--listen", "[::]:8443"}, "loopback"},
        {{"--test-status", "login.php=500", "--listen", "localhost.example.org:8443"}, "loopback"},
        {{"--test-silent", "login.php", "add-user", "a@b.c"}, "serve only"},
        {{"--listen", "0.0.0.0:0", "--test-log-request-lines"}, "loopback"},
        {{"--database", "mysql://db/accounts"}, "postgresql://"},
        {{"--trusted-proxy", "proxy.example.com"}, "numeric address"},
    };
    // An endpoint may be written with or without its folder, and both spellings count as the same
    // one when duplicates are refused. The number comes after the last equals sign, so
    // "deviceEdit.php?cmd=insert=-2" means result -2 for cmd=insert. The loopback rule holds
    // whether --listen stands before or after the switch.
    for (const auto& test : cases) {
        std::string joined;
        for (const std::string& argument : test.arguments)
            joined += argument + " ";
        SCOPED_TRACE(joined);
        // Fresh for each row, so a switch from one row cannot count as a duplicate in the next.
        ServerOptions options;
        std::string error;
        const bool accepted = parseServerOptions(test.arguments, options, error);
        EXPECT_EQ(accepted, test.refusal == nullptr) << error;
        // Every accepted row sets at least one test answer, which the else branch relies on. A new
        // accepted row needs one too.
        if (test.refusal)
            EXPECT_NE(error.find(test.refusal), std::string::npos) << error;
        else
            EXPECT_FALSE(options.testAnswers.empty());
    }
    ServerOptions options;
    std::string error;
    ASSERT_TRUE(parseServerOptions({"--test-result", "deviceEdit.php?cmd=insert=-2", "--test-status",
                                    "/UserAccount/deviceList.php=503", "--test-silent", "editPasswd.php"},
                                   options, error));
    // The folder in front of deviceList.php is gone from the description, and each of the three
    // kinds of answer has its own wording.
    EXPECT_EQ(describeTestAnswers(options.testAnswers),
              "deviceEdit.php?cmd=insert: result -2, deviceList.php: HTTP 503, editPasswd.php: no answer");
}

// Gives each test a service over an empty database with one account, and a clock that stands still
// until the test moves it.
class AccountdServiceClock : public ::testing::Test {
protected:
    // The folder must exist before the store opens its file in it, and the store and secrets
    // before the service. A failed assertion here keeps the test body from running.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("accountd-unit-" + std::to_string(getpid()));
        // A database an earlier program of the same process id left behind would hold its users.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        store = SqliteStore::open((folder / "db.sqlite3").string(), error);
        ASSERT_TRUE(store) << error;
        secrets = Secrets::withRandomKey(cheapestHashCost());
        ServiceConfig config;
        config.sessionIdleSeconds = 600;
        config.resetLinkSeconds = 3600;
        config.outboxFolder = (folder / "outbox").string();
        // Captures the fixture and not the value, so a later change to now is seen by the service
        // at its next call.
        config.clock = [this] { return now; };
        // Small enough that a fourth login passes the limit.
        config.maxSessionsPerAccount = 3;
        service = std::make_unique<AccountService>(*store, *secrets, config);
        ASSERT_EQ(service->addUser("clock@example.com", "password-1"), 0);
    }
    // Runs before the members are destroyed, so the store still exists while its folder is
    // removed.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Sends one request in the calling thread and returns its reply. An empty cookie stands for a
    // client without a session.
    ServiceReply get(const std::string& target, const std::string& cookie = {}) {
        ServiceRequest request;
        request.target = target;
        request.cookieHeader = cookie;
        request.clientAddress = "127.0.0.1";
        return service->handle(request);
    }

    // In seconds, the unit of the idle and link limits.
    int64_t now = 1'000'000;
    std::filesystem::path folder;
    // Declared before the service, like the secrets, so both are destroyed after it.
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<Secrets> secrets;
    std::unique_ptr<AccountService> service;
};

TEST_F(AccountdServiceClock, SessionEndsAfterIdleTimeNotWhileUsed) {
    const ServiceReply login = get("/UserAccount/login.php?account=clock%40example.com&password=password-1");
    ASSERT_EQ(login.body.find("<loginRetValue>0<"), login.body.find("<loginRetValue>"));
    std::string cookie;
    // Only the part before the first semicolon goes back to the server; the rest of Set-Cookie is
    // attributes for the client.
    for (const auto& [name, value] : login.headers)
        if (name == "Set-Cookie")
            cookie = value.substr(0, value.find(';'));
    ASSERT_FALSE(cookie.empty());
    // Five steps of 599 make 2995 seconds, far beyond the limit of 600, so the session survives
    // only if each request restarts the idle time.
    for (int i = 0; i < 5; ++i) {
        now += 599; // used just in time, again and again
        EXPECT_NE(get("/UserAccount/getSession.php", cookie).body.find("<sessionRet>0<"), std::string::npos);
    }
    // The limit itself is already too late: 599 idle seconds pass, 600 do not.
    now += 600;
    EXPECT_NE(get("/UserAccount/getSession.php", cookie).body.find("<sessionRet>-1<"), std::string::npos);
    // The same ended session shows up differently here: getSession reports -1 in its body,
    // deviceList answers with status 401.
    EXPECT_EQ(get("/UserAccount/deviceList.php", "other=1; " + cookie).status, 401);
}

TEST_F(AccountdServiceClock, ALoginPastTheSessionLimitEndsTheOldestSession) {
    std::vector<std::string> cookies;
    for (int i = 0; i < 4; ++i) {
        // Gives each session its own creation time, so there is no tie over which is the oldest.
        now += 1;
        for (const auto& [name, value] : get("/UserAccount/login.php?account=clock%40example.com&password=password-1").headers)
            if (name == "Set-Cookie")
                cookies.push_back(value.substr(0, value.find(';')));
        // The oldest is the first made, even when it was used last.
        get("/UserAccount/getSession.php", cookies.front());
    }
    // The cookies index expectedAlive below, so there must be exactly one for each of its entries.
    ASSERT_EQ(cookies.size(), 4u);
    const bool expectedAlive[] = {false, true, true, true};
    for (std::size_t i = 0; i < cookies.size(); ++i)
        EXPECT_EQ(get("/UserAccount/getSession.php", cookies[i]).body.find("<sessionRet>0<") != std::string::npos,
                  expectedAlive[i])
            << i;
}

TEST_F(AccountdServiceClock, RecoveryLinkExpiresAfterAnHour) {
    ASSERT_NE(get("/UserAccount/resetPasswd.php?email=clock%40example.com").body.find("<RetValue>0<"), std::string::npos);
    // Has to come before the outbox is read, so that the recovery mail is there.
    service->drainMail();
    std::string token;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "outbox")) {
        std::ifstream mail(entry.path());
        std::string line;
        while (std::getline(mail, line))
            if (const auto at = line.find("token="); at != std::string::npos)
                token = line.substr(at + 6, 64);
    }
    // A missing token leaves this empty and a cut one leaves it shorter than 64.
    ASSERT_EQ(token.size(), 64u);
    now += 3599;
    EXPECT_EQ(get(std::string(kRecoveryPath) + "?token=" + token).status, 200);
    // Opening the page does not extend the link: 3600 seconds after the request it is gone, one
    // second after a successful visit.
    now += 1;
    EXPECT_EQ(get(std::string(kRecoveryPath) + "?token=" + token).status, 410);
}
