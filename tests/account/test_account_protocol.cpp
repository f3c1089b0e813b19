// The account server's wire format as the client writes and reads it: every value escaped so it
// stays one value, the right bytes per field, URLs fit for a log, and replies from a server that
// may be broken or hostile.

#include "AccountReply.h"
#include "AccountRequest.h"
#include "EmailRule.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

const QString kBase = QStringLiteral("https://127.0.0.1:8443");

// Values that would change the request if they were inserted as they are.
TEST(AccountRequest, EveryValueStaysOneValue) {
    const struct {
        const char* value; // UTF-8
        const char* latin1Form;
    } cases[] = {
        {"a&b=c", "a%26b%3Dc"},
        {"ab#cd", "ab%23cd"},
        {"a+b", "a%2Bb"},
        {"100%41", "100%2541"},
        {"two words", "two%20words"},
        {"caf\xc3\xa9", "caf%E9"},
        {"a-b.c_d~e", "a-b.c_d~e"},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const AccountRequest::Request login = AccountRequest::LoginRequest(kBase, value, AccountPassword(value));
        EXPECT_TRUE(login.post);
        EXPECT_EQ(login.url.toEncoded(), QByteArray("https://127.0.0.1:8443/UserAccount/login.php")) << c.value;
        EXPECT_EQ(login.form, QByteArray("account=") + c.latin1Form + "&password=" + c.latin1Form) << c.value;
        const QUrl reset = AccountRequest::ResetPasswordUrl(kBase, value);
        EXPECT_EQ(reset.toEncoded(), QByteArray("https://127.0.0.1:8443/UserAccount/resetPasswd.php?email=") + c.latin1Form)
            << c.value;
        EXPECT_TRUE(reset.fragment().isEmpty()) << c.value;
    }
}

TEST(AccountRequest, CameraNameTravelsAsUtf8AndTheOtherFieldsAsLatin1) {
    // Requests that carry a password send it in the form body, never in the address.
    const AccountRequest::Request insert = AccountRequest::DeviceEditRequest(
        kBase + QLatin1Char('/'), "insert", QString::fromUtf8("Cam\xc3\xa9ra \xe6\x97\xa5&"),
        CameraUid(QStringLiteral("ABCD-123456-EFGHI")), CameraPassword(QString::fromUtf8("p\xc3\xa9#")));
    EXPECT_TRUE(insert.post);
    EXPECT_EQ(insert.url.toEncoded(), QByteArray("https://127.0.0.1:8443/UserAccount/deviceEdit.php?cmd=insert"));
    EXPECT_EQ(insert.form, QByteArray("deviceName=Cam%C3%A9ra%20%E6%97%A5%26&deviceUID=ABCD-123456-EFGHI"
                                      "&devicePwd=p%E9%23"));
    EXPECT_EQ(AccountRequest::DeviceDeleteUrl(kBase, CameraUid(QStringLiteral("A&cmd=insert"))).toEncoded(),
              QByteArray("https://127.0.0.1:8443/UserAccount/deviceEdit.php?cmd=delete&deviceUID=A%26cmd%3Dinsert"));
    const AccountRequest::Request change =
        AccountRequest::EditPasswordRequest(kBase, QStringLiteral("bob"), AccountPassword(QStringLiteral("o ld")),
                                            AccountPassword(QStringLiteral("n=w")));
    EXPECT_EQ(change.url.toEncoded(), QByteArray("https://127.0.0.1:8443/UserAccount/editPasswd.php"));
    EXPECT_EQ(change.form, QByteArray("userName=bob&oldPasswd=o%20ld&newPasswd=n%3Dw"));
    const AccountRequest::Request registration =
        AccountRequest::RegisterRequest(kBase, QStringLiteral("a@b.c"), AccountPassword(QStringLiteral("p&w")));
    EXPECT_EQ(registration.url.toEncoded(), QByteArray("https://127.0.0.1:8443/UserAccount/register.php"));
    EXPECT_EQ(registration.form, QByteArray("email=a%40b.c&password=p%26w"));
    EXPECT_EQ(AccountRequest::ResetPasswordUrl(kBase, QStringLiteral("a@b.c&email=x@y.z")).toEncoded(),
              QByteArray("https://127.0.0.1:8443/UserAccount/resetPasswd.php?email=a%40b.c%26email%3Dx%40y.z"));
    EXPECT_EQ(AccountRequest::DeviceListUrl(kBase).toEncoded(),
              QByteArray("https://127.0.0.1:8443/UserAccount/deviceList.php"));
}

TEST(AccountRequest, LogFormHasNoQueryOrUserInformation) {
    const QUrl url = AccountRequest::Build(QStringLiteral("https://user:pw@127.0.0.1:8443"), "login.php",
                                           {{"account", QStringLiteral("bob")}, {"password", QStringLiteral("secret")}});
    const QString logged = AccountRequest::ForLog(url);
    EXPECT_EQ(logged, QStringLiteral("https://127.0.0.1:8443/UserAccount/login.php"));
}

TEST(AccountRequest, Latin1CheckRefusesWhatWouldBecomeQuestionMarks) {
    EXPECT_TRUE(AccountRequest::IsLatin1(QString::fromUtf8("caf\xc3\xa9 \xc3\xbf")));
    EXPECT_TRUE(AccountRequest::IsLatin1(QString()));
    EXPECT_FALSE(AccountRequest::IsLatin1(QString::fromUtf8("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c")));
    EXPECT_FALSE(AccountRequest::IsLatin1(QString::fromUtf8("ab\xe6\x97\xa5")));
    EXPECT_FALSE(AccountRequest::IsLatin1(QString::fromUtf8("\xe2\x82\xac"))); // the euro sign is not Latin-1
}

TEST(AccountReply, ResultCodesOnlyFromAWellFormedAnswer) {
    const struct {
        const char* body;
        int expected;
    } cases[] = {
        {"<root><loginRetValue>0</loginRetValue></root>", 0},
        {"<?xml version=\"1.0\"?>\n<root>\n <loginRetValue> -2 </loginRetValue>\n</root>\n", -2},
        {"<root><other>1</other><loginRetValue>7</loginRetValue></root>", 7},
        {"<root><loginRetValue>abc</loginRetValue></root>", AccountReply::kFailed},
        {"<root><loginRetValue></loginRetValue></root>", AccountReply::kFailed},
        {"<root><other>0</other></root>", AccountReply::kFailed},
        {"<root>0</root>", AccountReply::kFailed},
        {"<html><loginRetValue>0</loginRetValue></html>", AccountReply::kFailed},
        {"<root><loginRetValue>0</loginRetValue>", AccountReply::kFailed},
        {"<root><loginRetValue>0</loginRetValue></root><root/>", AccountReply::kFailed},
        {"<root><loginRetValue><b>0</b></loginRetValue></root>", AccountReply::kFailed},
        {"<root><x><loginRetValue>0</loginRetValue></x></root>", AccountReply::kFailed},
        {"<root><loginRetValue>99999999999</loginRetValue></root>", AccountReply::kFailed},
        {"<root><loginRetValue>0x10</loginRetValue></root>", AccountReply::kFailed},
        {"", AccountReply::kFailed},
        {"not xml at all", AccountReply::kFailed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AccountReply::ParseResult(QByteArray(c.body), "loginRetValue"), c.expected) << c.body;
    }
}

QByteArray DeviceXml(const QString& name, const QString& uid, const QString& password) {
    return "<device><deviceName>" + name.toHtmlEscaped().toUtf8() + "</deviceName><deviceUID>" +
           uid.toHtmlEscaped().toUtf8() + "</deviceUID><devicePwd>" + password.toHtmlEscaped().toUtf8() +
           "</devicePwd></device>";
}

class DeviceListParsing : public testing::Test {
protected:
    std::vector<DeviceAttribute> records = std::vector<DeviceAttribute>(999);
    AccountReply::DeviceListOutcome Parse(const QByteArray& body) {
        return AccountReply::ParseDeviceList(body, records.data(), static_cast<int>(records.size()));
    }
};

TEST_F(DeviceListParsing, NoCamerasReadsAsZero) {
    EXPECT_EQ(Parse("<root>0</root>").count, 0);
    EXPECT_EQ(Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root/>").count, 0);
}

TEST_F(DeviceListParsing, BrokenAnswersFail) {
    for (const char* body : {"", "<root><device>", "<list><device/></list>", "<root></root>junk", "\xff\xfe<"}) {
        EXPECT_EQ(Parse(QByteArray(body)).count, AccountReply::kFailed) << body;
    }
}

TEST_F(DeviceListParsing, FillsTheFieldsInTheirEncodings) {
    const QString name = QString::fromUtf8("Caf\xc3\xa9 \xe6\x97\xa5 & <door>");
    const QByteArray body = "<root>" + DeviceXml(name, QStringLiteral("UID-1"), QString::fromUtf8("p\xc3\xa9")) +
                            "<unknown>x</unknown>" +
                            "<device><deviceUID>UID-2</deviceUID><extra><deep/></extra></device></root>";
    const auto outcome = Parse(body);
    ASSERT_EQ(outcome.count, 2);
    EXPECT_EQ(QString::fromLocal8Bit(records[0].name), name);
    EXPECT_STREQ(records[0].uid, "UID-1");
    EXPECT_STREQ(records[0].password, "p\xe9");
    EXPECT_STREQ(records[1].name, "");
    EXPECT_STREQ(records[1].uid, "UID-2");
    EXPECT_STREQ(records[1].password, "");
}

TEST_F(DeviceListParsing, EntriesWithoutUidAreLeftOut) {
    const QByteArray body = "<root>" + DeviceXml("a", "", "x") + DeviceXml("b", "UID-B", "y") +
                            "<device><deviceName>c</deviceName></device></root>";
    const auto outcome = Parse(body);
    EXPECT_EQ(outcome.count, 1);
    EXPECT_EQ(outcome.skipped, 2);
    EXPECT_STREQ(records[0].uid, "UID-B");
}

TEST_F(DeviceListParsing, KeepsAtMost999AndCutsLongTextsAtACharacterBoundary) {
    QByteArray body = "<root>";
    for (int i = 0; i < 1200; ++i) {
        body += DeviceXml(QStringLiteral("cam %1").arg(i), QStringLiteral("UID-%1").arg(i), QStringLiteral("pw"));
    }
    body += "</root>";
    const auto outcome = Parse(body);
    EXPECT_EQ(outcome.count, 999);
    EXPECT_EQ(outcome.dropped, 201);
    EXPECT_STREQ(records[998].uid, "UID-998");

    // 150 two-byte letters: 300 bytes, cut to 256 without splitting one.
    const QString longName(150, QChar(0xE9));
    ASSERT_EQ(Parse("<root>" + DeviceXml(longName, QString(300, QLatin1Char('U')), QStringLiteral("p")) + "</root>").count, 1);
    EXPECT_EQ(std::strlen(records[0].name), 256u);
    EXPECT_EQ(QString::fromUtf8(records[0].name), QString(128, QChar(0xE9)));
    EXPECT_EQ(std::strlen(records[0].uid), 256u);
}

TEST(EmailRule, LastAtBeforeLastDotWithTextAroundBoth) {
    const struct {
        const char* email;
        bool accepted;
    } cases[] = {
        {"a@b.c", true},  {"first.last@mail.example.org", true}, {"a@b.", false}, {"@b.c", false},
        {"a.b@c", false}, {"", false},                          {"abc", false},  {"a@.c", true},
        {"a.@b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlausibleEmail(QString::fromLatin1(c.email)), c.accepted) << c.email;
    }
}

} // namespace
