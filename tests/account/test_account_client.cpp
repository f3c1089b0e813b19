// The account client against the real account server on a loopback port: a whole account's life,
// values with reserved characters, the session guard's re-login, one login at a time, failures
// that must read as failures (server gone, server silent, cancelled), and local mode.

#include "AccountThread.h"
#include "GuiTestSupport.h"
#include "LocalDeviceList.h"
#include "SettingsPaths.h"

#include <QFile>
#include <QSettings>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// Each test makes its signal spies first, calls the account client, and then runs the event loop
// until the answers have arrived as signals. The result code is the first argument of those
// signals and the request id, where there is one, the second; the camera list signal carries a
// record pointer and a count instead. Throughout, 0 stands for success, -2 for a refusal such as
// an unknown camera, and kConnectionFailed for an answer that never came or could not be used.
// Most tests share a fixture with a server of their own, while those that need special server
// switches or local mode set up their own objects. This constant is the upper limit of a wait in
// milliseconds; a wait returns as soon as its condition holds, so the full time passes only when
// something is missing.
constexpr int kWaitMs = 10000;

// A camera held by value, so that a received list can be compared as a whole with an expected one.
struct Camera {
    QString name;
    QString uid;
    QString password;
    // Compares name, uid and password, so a list check also notices a password that came back
    // altered.
    bool operator==(const Camera&) const = default;
};

// Turns the arguments of one list signal into values. Argument 0 points to the first record and
// argument 1 is the count: a pointer and 2 give two cameras. The spy keeps the pointer and not the
// records, so the records must still exist when this is called.
QList<Camera> Cameras(const QList<QVariant>& arguments) {
    QList<Camera> cameras;
    const auto* records = arguments.at(0).value<const DeviceAttribute*>();
    const int count = arguments.at(1).toInt();
    // A failed list has a null pointer and an error code where the count would be; testing the
    // pointer first keeps that code from being used as a length.
    for (int i = 0; records && i < count; ++i) {
        // The name is decoded as local 8-bit text because it may hold characters beyond Latin-1,
        // as the first test's camera does; uid and password are Latin-1, one byte per character.
        cameras.append({QString::fromLocal8Bit(records[i].name), QString::fromLatin1(records[i].uid),
                        QString::fromLatin1(records[i].password)});
    }
    return cameras;
}

// Waits for the next emission of a one-int signal and returns its value (or a marker).
int NextInt(QSignalSpy& spy, int timeoutMs = kWaitMs) {
    // The count is taken here, after the caller has made its request, so an emission from inside
    // that call would not be seen. Tests of results that come within the call look at the spy's
    // count directly instead.
    const int before = spy.count();
    // Runs the event loop while it waits; without that, no network answer would be handled and no
    // signal would arrive.
    if (!QTest::qWaitFor([&] { return spy.count() > before; }, timeoutMs)) {
        // This value is neither 0 nor -2, so a check for one of those codes fails when no answer
        // came.
        return 123456789;
    }
    // Takes the first new emission and not the last: with one old emission, before is 1 and at(1)
    // is read, even if a third came in during the wait.
    return spy.at(before).at(0).toInt();
}

// Every request after a login, all at once, and what each ended with: the guarded ones wait
// behind one session check and, when it fails, one re-login, and are sent whatever its outcome.
struct EveryRequest {
    // A spy records from its construction on, so this object has to exist before the requests are
    // sent. Login is left out, since the tests count the guard's logins with a spy of their own.
    explicit EveryRequest(AccountThread& client)
        : registered(&client, &AccountThread::RegisterResult), reset(&client, &AccountThread::ResetPasswordResult),
          changed(&client, &AccountThread::UpdatePasswordResult), list(&client, &AccountThread::QueryDeviceList),
          inserted(&client, &AccountThread::DeviceInsertResult), updated(&client, &AccountThread::DeviceUpdateResult),
          deleted(&client, &AccountThread::DeviceDeleteResult) {}

    // Sends them and waits for every answer; false when one never came.
    bool SendAndWait(AccountThread& client, const QString& user, const QString& password, const QString& uid) {
        // No wait stands between the seven calls, so the requests overlap and the guarded ones
        // meet the same session check.
        client.OnRegisterAccount(QStringLiteral("new@example.org"), AccountPassword(password));
        client.OnResetPassword(user);
        client.UpdatePassword(AccountPassword(password), AccountPassword(QStringLiteral("secret2")));
        client.RequestDeviceList();
        client.InsertDevice(QStringLiteral("n"), CameraUid(uid), CameraPassword(QStringLiteral("p")));
        client.UpdateDevice(QStringLiteral("n"), CameraUid(uid), CameraPassword(QStringLiteral("p")));
        client.DeleteDevice(CameraUid(uid));
        // The limit is 4 * 10000 ms because the waits can add up: with a silent server the session
        // check, the re-login and the request itself may each run into the transfer time-out in
        // turn.
        return QTest::qWaitFor(
            [&] {
                const auto spies = results();
                // Asks for exactly one answer per request. A signal that came twice before the
                // others were complete would leave its count at 2, and the wait would end as
                // false.
                return list.count() == 1 &&
                       std::all_of(spies.begin(), spies.end(), [](QSignalSpy* spy) { return spy->count() == 1; });
            },
            4 * kWaitMs);
    }

    // Each one ended as the connection failure, the list without records.
    void ExpectAllFailed() {
        // Reads last() of every spy, which needs at least one emission; call this after
        // SendAndWait has returned true.
        for (QSignalSpy* spy : results()) {
            // The signal's signature is printed on a failure, since the loop would otherwise not
            // tell which request went wrong.
            EXPECT_EQ(spy->last().at(0).toInt(), AccountThread::kConnectionFailed) << spy->signal().constData();
        }
        EXPECT_EQ(list.last().at(0).value<const DeviceAttribute*>(), nullptr);
        // In the list signal the code stands in argument 1, the place of the camera count, so it
        // has to differ from a count of 0, which means an account without cameras.
        EXPECT_EQ(list.last().at(1).toInt(), AccountThread::kConnectionFailed);
    }

    // The spies whose first argument is the result code. The list spy is missing because its
    // arguments are laid out differently, so callers check it separately. The pointers refer to
    // members and are valid as long as this object is.
    std::array<QSignalSpy*, 6> results() { return {&registered, &reset, &changed, &inserted, &updated, &deleted}; }

    QSignalSpy registered;
    QSignalSpy reset;
    QSignalSpy changed;
    QSignalSpy list;
    QSignalSpy inserted;
    QSignalSpy updated;
    QSignalSpy deleted;
};

// The test framework builds a new fixture for every test, so each starts with a server of its own
// and accounts made in one test are not seen in another.
class AccountClient : public testing::Test {
protected:
    void SetUp() override {
        // A spy can record an argument only if its type is known to the meta-object system, so the
        // pointer type of the list signal is registered before any test makes its spies.
        qRegisterMetaType<const DeviceAttribute*>("const DeviceAttribute*");
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported once with its reason and not as a row of failed requests.
        ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
    }
    // Makes a client that has not logged in. The address and the certificate file are read at the
    // time of the call, so tests that restart the server do so before they call this.
    std::unique_ptr<AccountThread> Client() {
        return std::make_unique<AccountThread>(server.BaseUrl(), server.CaFile());
    }
    // A port nothing listens on.
    static quint16 ClosedPort() {
        // Listening on port 0 lets the system choose a free port. The number is read before the
        // probe is destroyed, and its destructor closes the port again.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // The fixture outlives the local variables of a test body, so the clients are destroyed before
    // their server is.
    guitest::AccountServer server;
};

TEST_F(AccountClient, AccountLifeWithReservedCharactersInEveryValue) {
    const QString email = QStringLiteral("o.brien-cams_1@example.org");
    // Each special character would change the value if it were sent unescaped in a form: & and =
    // would split it into other fields, + would be read as a space and %41 as the letter A.
    const QString password = QString::fromUtf8("a&b=c#d+e%41 \xc3\xa9");
    auto client = Client();
    QSignalSpy registered(client.get(), &AccountThread::RegisterResult);
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    QSignalSpy inserted(client.get(), &AccountThread::DeviceInsertResult);
    QSignalSpy updated(client.get(), &AccountThread::DeviceUpdateResult);
    QSignalSpy deleted(client.get(), &AccountThread::DeviceDeleteResult);
    QSignalSpy list(client.get(), &AccountThread::QueryDeviceList);
    QSignalSpy passwordChanged(client.get(), &AccountThread::UpdatePasswordResult);

    client->OnRegisterAccount(email, AccountPassword(password));
    ASSERT_EQ(NextInt(registered), 0);
    // The same address again must be refused. The test relies only on the code being negative, not
    // on a particular number.
    client->OnRegisterAccount(email, AccountPassword(password));
    EXPECT_LT(NextInt(registered), 0);

    // The last argument chooses between a login at the server (false) and local mode (true).
    client->Login(email, AccountPassword(QStringLiteral("wrong")), false);
    EXPECT_NE(NextInt(login), 0);
    client->Login(email, AccountPassword(password), false);
    ASSERT_EQ(NextInt(login), 0);
    EXPECT_EQ(client->GetUserName(), email);
    EXPECT_FALSE(client->IsLocalMode());

    client->RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    // A new account has no cameras: a count of 0 is a successful answer here.
    EXPECT_EQ(list.last().at(1).toInt(), 0);

    // Name and password hold the reserved characters as well, so that the edit requests and the
    // list answer are both checked for exact round trips.
    const Camera first{QString::fromUtf8("Cam\xc3\xa9ra \xe6\x97\xa5\xe6\x9c\xac &=#+%41"), QStringLiteral("ABCD-123456-EFGHI"),
                       QString::fromUtf8("p&w=d#+%41\xc3\xa9")};
    const Camera second{QStringLiteral("Garage"), QStringLiteral("WXYZ-654321-KLMNO"), QStringLiteral("x")};
    client->InsertDevice(first.name, CameraUid(first.uid), CameraPassword(first.password));
    ASSERT_EQ(NextInt(inserted), 0);
    client->InsertDevice(second.name, CameraUid(second.uid), CameraPassword(second.password));
    ASSERT_EQ(NextInt(inserted), 0);
    // The uid identifies a camera within the account, so adding the same one again is refused with
    // -2.
    client->InsertDevice(second.name, CameraUid(second.uid), CameraPassword(second.password));
    EXPECT_EQ(NextInt(inserted), -2);
    client->RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    // List comparison includes the order: the cameras must come back in the order in which they
    // were added.
    EXPECT_EQ(Cameras(list.last()), (QList<Camera>{first, second}));

    // The uid stays the same while name and password change, because the update finds its camera
    // by the uid.
    const Camera renamed{QStringLiteral("Front door"), first.uid, QStringLiteral("new&pw")};
    client->UpdateDevice(renamed.name, CameraUid(renamed.uid), CameraPassword(renamed.password));
    EXPECT_EQ(NextInt(updated), 0);
    client->UpdateDevice(QStringLiteral("none"), CameraUid(QStringLiteral("NONE-000000-NONEE")), CameraPassword(QStringLiteral("x")));
    EXPECT_EQ(NextInt(updated), -2);
    client->DeleteDevice(CameraUid(second.uid));
    EXPECT_EQ(NextInt(deleted), 0);
    client->DeleteDevice(CameraUid(second.uid));
    EXPECT_EQ(NextInt(deleted), -2);
    client->RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    // One camera is left, with the new name and password: the refused update and the second delete
    // changed nothing.
    EXPECT_EQ(Cameras(list.last()), (QList<Camera>{renamed}));

    const QString newPassword = QStringLiteral("n#w&p=ss+");
    // A wrong old password is refused and must leave the account as it was; the next call shows
    // this by succeeding with the original password.
    client->UpdatePassword(AccountPassword(QStringLiteral("not the old one")), AccountPassword(newPassword));
    EXPECT_EQ(NextInt(passwordChanged), -2);
    client->UpdatePassword(AccountPassword(password), AccountPassword(newPassword));
    EXPECT_EQ(NextInt(passwordChanged), 0);
    EXPECT_TRUE(client->LogoutAndWait());

    // The session is gone: the guard logs in again with the new password and the list arrives.
    client->RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    EXPECT_EQ(Cameras(list.last()), (QList<Camera>{renamed}));
    EXPECT_EQ(login.last().at(0).toInt(), 0);

    auto other = Client();
    QSignalSpy otherLogin(other.get(), &AccountThread::LoginResult);
    // A second client knows nothing of the first one's state, so its two logins show that the
    // server itself has dropped the old password and taken the new one.
    other->Login(email, AccountPassword(password), false);
    EXPECT_NE(NextInt(otherLogin), 0);
    other->Login(email, AccountPassword(newPassword), false);
    EXPECT_EQ(NextInt(otherLogin), 0);
}

// Edits sent back to back are in flight together; each result names the request it answers, so a
// window that made one of them takes its own answer whatever the order they come back in.
TEST_F(AccountClient, OverlappingEditsEachCarryTheirOwnResult) {
    using RequestId = AccountThread::RequestId;
    const QString email = QStringLiteral("overlap@example.org");
    ASSERT_TRUE(server.AddUser(email, QStringLiteral("secret1")));
    ASSERT_TRUE(server.AddCamera(email, QStringLiteral("HELD-000001-AAAAA"), QStringLiteral("Hall"), QStringLiteral("pw")));
    auto client = Client();
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    client->Login(email, AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_EQ(NextInt(login), 0);
    QSignalSpy inserted(client.get(), &AccountThread::DeviceInsertResult);
    QSignalSpy updated(client.get(), &AccountThread::DeviceUpdateResult);
    QSignalSpy deleted(client.get(), &AccountThread::DeviceDeleteResult);

    // The expected results do not depend on the order in which the server handles the requests:
    // one camera is there from the start, one is never added, and the new one is touched by a
    // single request.
    const CameraUid held(QStringLiteral("HELD-000001-AAAAA"));
    const CameraUid unknown(QStringLiteral("NONE-000000-NONEE"));
    const CameraUid fresh(QStringLiteral("NEWC-000002-BBBBB"));
    const CameraPassword password(QStringLiteral("pw2"));
    struct Case {
        const char* what;
        RequestId id;
        QSignalSpy* spy;
        int expected;
    };
    // A braced list is evaluated from left to right, so building the table sends the five requests
    // in this order and stores each id next to the signal and the code expected for it.
    const Case cases[] = {
        {"update of a held camera", client->UpdateDevice(QStringLiteral("Hall"), held, password), &updated, 0},
        {"update of an unknown camera", client->UpdateDevice(QStringLiteral("x"), unknown, password), &updated, -2},
        {"insert of a held camera", client->InsertDevice(QStringLiteral("Again"), held, password), &inserted, -2},
        {"insert of a new camera", client->InsertDevice(QStringLiteral("Gate"), fresh, password), &inserted, 0},
        {"delete of an unknown camera", client->DeleteDevice(unknown), &deleted, -2},
    };
    // Two inserts, two updates and one delete make five answers. The sum is used because they may
    // arrive in any order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inserted.count() + updated.count() + deleted.count() == 5; }, kWaitMs));
    QHash<RequestId, int> results;
    // Gathers the results of the three signals under their request ids. A repeated id would
    // overwrite the earlier entry, which is why the emissions are counted again below.
    for (QSignalSpy* spy : {&inserted, &updated, &deleted})
        for (const QList<QVariant>& emission : std::as_const(*spy))
            results.insert(emission.at(1).value<RequestId>(), emission.at(0).toInt());
    for (const Case& c : cases) {
        ASSERT_TRUE(results.contains(c.id)) << c.what;
        EXPECT_EQ(results.value(c.id), c.expected) << c.what;
        // Looks in the spy of the expected signal only, so a result that came through another
        // signal counts as 0 and one reported twice as 2.
        const auto carried = std::count_if(c.spy->cbegin(), c.spy->cend(),
                                           [&](const QList<QVariant>& e) { return e.at(1).value<RequestId>() == c.id; });
        EXPECT_EQ(carried, 1) << c.what << ": by its own signal, once";
    }
}

// A camera list asked while a camera edit is unanswered goes out once the edit has its answer:
// read beside it, the list could come back older than the edit (a password just changed would be
// replaced by the old one). The server here never answers the update, so only its time-out ends it.
TEST(AccountClientOrder, CameraListWaitsForTheEditsSentBeforeIt) {
    // The switch silences the update endpoint alone; login and camera list are answered as usual,
    // so a list sent too early would come back at once.
    guitest::AccountServer server({QStringLiteral("--test-silent"), QStringLiteral("deviceEdit.php?cmd=update")});
    ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
    const QString email = QStringLiteral("order@example.org");
    ASSERT_TRUE(server.AddUser(email, QStringLiteral("secret1")));
    ASSERT_TRUE(server.AddCamera(email, QStringLiteral("ORDR-000001-AAAAA"), QStringLiteral("Hall"), QStringLiteral("pw")));
    AccountThread client(server.BaseUrl(), server.CaFile());
    QSignalSpy login(&client, &AccountThread::LoginResult);
    client.Login(email, AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_EQ(NextInt(login), 0);
    // Set after the login, so that the login still has the default limit. The update then ends
    // after about 500 ms, well within the 10000 ms of the wait below.
    client.SetTransferTimeout(500);
    QSignalSpy updated(&client, &AccountThread::DeviceUpdateResult);
    QSignalSpy list(&client, &AccountThread::QueryDeviceList);
    client.UpdateDevice(QStringLiteral("Hall"), CameraUid(QStringLiteral("ORDR-000001-AAAAA")),
                        CameraPassword(QStringLiteral("pw2")));
    client.RequestDeviceList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 1; }, kWaitMs));
    // Checked at the moment the list has arrived. Had the list gone out beside the update, it
    // would have been answered first and this count would still be 0.
    EXPECT_EQ(updated.count(), 1) << "the list was answered before the edit sent first";
    EXPECT_EQ(list.last().at(1).toInt(), 1) << "the list itself is answered";
}

// Two camera edits in flight together, the first answered late: the server holds the answer for
// one camera until the client gives up on it, and answers the other at once. The early answer
// must end the edit it answers, not the one sent first, and the late one only its own: matched by
// send order, the first camera would be marked changed and the second failed.
TEST(AccountClientOrder, ALateAnswerEndsOnlyTheEditItAnswers) {
    const QString late = QStringLiteral("LATE-000001-AAAAA");
    const QString early = QStringLiteral("SOON-000002-BBBBB");
    // The uid is part of the request line, so the switch can be narrowed to one camera: its update
    // gets no answer, while the same request for the other camera does.
    guitest::AccountServer server(
        {QStringLiteral("--test-silent"), QStringLiteral("deviceEdit.php?cmd=update&deviceUID=") + late});
    ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
    const QString email = QStringLiteral("late@example.org");
    ASSERT_TRUE(server.AddUser(email, QStringLiteral("secret1")));
    ASSERT_TRUE(server.AddCamera(email, late, QStringLiteral("Hall"), QStringLiteral("old1")));
    ASSERT_TRUE(server.AddCamera(email, early, QStringLiteral("Porch"), QStringLiteral("old2")));
    AccountThread client(server.BaseUrl(), server.CaFile());
    QSignalSpy login(&client, &AccountThread::LoginResult);
    client.Login(email, AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_EQ(NextInt(login), 0);
    client.SetTransferTimeout(1000);
    QSignalSpy updated(&client, &AccountThread::DeviceUpdateResult);
    // The camera whose answer is held back has to be sent first; otherwise matching by send order
    // would give the right result by chance.
    const AccountThread::RequestId lateId =
        client.UpdateDevice(QStringLiteral("Hall"), CameraUid(late), CameraPassword(QStringLiteral("new1")));
    const AccountThread::RequestId earlyId =
        client.UpdateDevice(QStringLiteral("Porch"), CameraUid(early), CameraPassword(QStringLiteral("new2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.count() == 2; }, kWaitMs));
    // The spy lists emissions in order of arrival: the second request is answered at once, the
    // first ends after the time-out of 1000 ms.
    EXPECT_EQ(updated.at(0).at(1).value<AccountThread::RequestId>(), earlyId) << "answered first";
    EXPECT_EQ(updated.at(0).at(0).toInt(), 0);
    EXPECT_EQ(updated.at(1).at(1).value<AccountThread::RequestId>(), lateId);
    EXPECT_EQ(updated.at(1).at(0).toInt(), AccountThread::kConnectionFailed);

    // The server changed the camera it answered for, and only that one.
    QSignalSpy list(&client, &AccountThread::QueryDeviceList);
    client.RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    // The first camera keeps its old password, since the silenced update was not applied, and the
    // second has the new one. This matches what the two results told the client.
    EXPECT_EQ(Cameras(list.last()), (QList<Camera>{{QStringLiteral("Hall"), late, QStringLiteral("old1")},
                                                   {QStringLiteral("Porch"), early, QStringLiteral("new2")}}));
}

TEST_F(AccountClient, SessionGuardLogsInAgainOnceWhenTheSessionEnded) {
    ASSERT_TRUE(server.AddUser(QStringLiteral("guard@example.org"), QStringLiteral("secret1")));
    ASSERT_TRUE(server.AddCamera(QStringLiteral("guard@example.org"), QStringLiteral("GARD-111111-AAAAA"),
                                 QStringLiteral("Hall"), QStringLiteral("pw")));
    auto client = Client();
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    QSignalSpy list(client.get(), &AccountThread::QueryDeviceList);
    client->Login(QStringLiteral("guard@example.org"), AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_EQ(NextInt(login), 0);

    client->RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    // The count is still 1 from the login above, so the session check passed without a new one.
    EXPECT_EQ(login.count(), 1) << "a valid session needs no re-login";

    // Ends the session at the server, yet the client keeps what it needs to log in again; the
    // requests below depend on that.
    ASSERT_TRUE(client->LogoutAndWait());
    // Two requests while the session is gone: one re-login serves both.
    client->RequestDeviceList();
    client->RequestDeviceList();
    // One list from before the logout and the two just requested make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 3; }, kWaitMs));
    // The first login and one re-login. A count of 3 would mean that each of the two requests had
    // logged in for itself.
    EXPECT_EQ(login.count(), 2);
    EXPECT_EQ(login.last().at(0).toInt(), 0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(Cameras(list.at(i)).size(), 1);
    }
}

// What the client sends, as the server reads it in its test mode that logs request lines whole:
// every password travels in a form body, so no request line (which proxies and access logs keep)
// holds one.
TEST_F(AccountClient, NoPasswordTravelsInARequestLine) {
    // Restarted before the client is made, so every request of this test appears in the log.
    ASSERT_TRUE(server.RestartWith({QStringLiteral("--test-log-request-lines")})) << qPrintable(server.Error());
    const QString email = QStringLiteral("lines@example.org");
    // The secrets consist of plain letters and digits, which URL encoding leaves unchanged. With
    // special characters a leaked password could stand in the log in escaped form and the search
    // below would miss it.
    const QString password = QStringLiteral("AccountSecret4711");
    const QString newPassword = QStringLiteral("AccountSecret0815");
    const QString cameraPassword = QStringLiteral("CameraSecret2342");
    const QString newCameraPassword = QStringLiteral("CameraSecret9876");
    auto client = Client();
    QSignalSpy registered(client.get(), &AccountThread::RegisterResult);
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    QSignalSpy inserted(client.get(), &AccountThread::DeviceInsertResult);
    QSignalSpy updated(client.get(), &AccountThread::DeviceUpdateResult);
    QSignalSpy changed(client.get(), &AccountThread::UpdatePasswordResult);
    client->OnRegisterAccount(email, AccountPassword(password));
    ASSERT_EQ(NextInt(registered), 0);
    client->Login(email, AccountPassword(password), false);
    ASSERT_EQ(NextInt(login), 0);
    client->InsertDevice(QStringLiteral("Door"), CameraUid(QStringLiteral("LINESCAM1")), CameraPassword(cameraPassword));
    EXPECT_EQ(NextInt(inserted), 0);
    client->UpdateDevice(QStringLiteral("Door"), CameraUid(QStringLiteral("LINESCAM1")), CameraPassword(newCameraPassword));
    EXPECT_EQ(NextInt(updated), 0);
    client->UpdatePassword(AccountPassword(password), AccountPassword(newPassword));
    EXPECT_EQ(NextInt(changed), 0);

    // Read after the last answer has arrived, so the server has already received every request
    // that is looked for.
    QFile log(QString::fromStdString(server.Process().logFile()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // Shows first that the log does hold the request lines; in an empty log the search for
    // passwords would succeed without proving anything.
    for (const char* sent : {"POST /UserAccount/register.php", "POST /UserAccount/login.php",
                             "POST /UserAccount/deviceEdit.php?cmd=insert", "POST /UserAccount/deviceEdit.php?cmd=update",
                             "POST /UserAccount/editPasswd.php"}) {
        EXPECT_TRUE(lines.contains(QByteArray("request line: ") + sent)) << sent << "\n" << lines.constData();
    }
    for (const QString& secret : {password, newPassword, cameraPassword, newCameraPassword}) {
        EXPECT_FALSE(lines.contains(secret.toLatin1())) << qPrintable(secret);
    }
}

TEST_F(AccountClient, OneLoginAtATime) {
    ASSERT_TRUE(server.AddUser(QStringLiteral("one@example.org"), QStringLiteral("secret1")));
    auto client = Client();
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    QSignalSpy checked(client.get(), &AccountThread::SessionChecked);

    // The check occupies the client until its answer comes, so the login that follows meets a
    // client that is already waiting.
    client->CheckSession();
    EXPECT_TRUE(client->IsWaiting());
    client->Login(QStringLiteral("one@example.org"), AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_TRUE(checked.wait(kWaitMs));
    // Nobody has logged in yet, so there is no session to confirm.
    EXPECT_FALSE(checked.last().at(0).toBool());
    EXPECT_EQ(login.count(), 0) << "the login during the check was ignored";
    // The ignored login must not leave traces either: the user name stays empty until a login has
    // really been accepted.
    EXPECT_TRUE(client->GetUserName().isEmpty());

    client->Login(QStringLiteral("one@example.org"), AccountPassword(QStringLiteral("secret1")), false);
    // Sent while the first login is under way, with a wrong password: if it were not ignored, it
    // would show as a second result.
    client->Login(QStringLiteral("one@example.org"), AccountPassword(QStringLiteral("other")), false);
    ASSERT_EQ(NextInt(login), 0);
    // Also serves as a delay: its round trip to the server gives a second login result time to
    // arrive before the count is checked.
    client->CheckSession();
    ASSERT_TRUE(checked.wait(kWaitMs));
    EXPECT_TRUE(checked.last().at(0).toBool());
    EXPECT_EQ(login.count(), 1);
}

TEST_F(AccountClient, UnreachableServerGivesFailureEverywhere) {
    // The certificate file is a valid one, so the failures come from the refused connection and
    // not from a missing file.
    AccountThread client(QStringLiteral("https://127.0.0.1:%1").arg(ClosedPort()), server.CaFile());
    QSignalSpy login(&client, &AccountThread::LoginResult);
    QSignalSpy list(&client, &AccountThread::QueryDeviceList);
    QSignalSpy registered(&client, &AccountThread::RegisterResult);
    QSignalSpy reset(&client, &AccountThread::ResetPasswordResult);
    QSignalSpy inserted(&client, &AccountThread::DeviceInsertResult);
    QSignalSpy updated(&client, &AccountThread::DeviceUpdateResult);
    QSignalSpy deleted(&client, &AccountThread::DeviceDeleteResult);
    QSignalSpy password(&client, &AccountThread::UpdatePasswordResult);
    // Pairs each call with the signal that answers it, so one loop can check them all.
    const struct {
        const char* name;
        std::function<void()> call;
        QSignalSpy* spy;
    } cases[] = {
        {"login", [&] { client.Login(QStringLiteral("a@b.c"), AccountPassword(QStringLiteral("pw")), false); }, &login},
        {"register", [&] { client.OnRegisterAccount(QStringLiteral("a@b.c"), AccountPassword(QStringLiteral("pw"))); }, &registered},
        {"reset", [&] { client.OnResetPassword(QStringLiteral("a@b.c")); }, &reset},
        {"insert", [&] { client.InsertDevice(QStringLiteral("n"), CameraUid(QStringLiteral("U")), CameraPassword(QStringLiteral("p"))); }, &inserted},
        {"update", [&] { client.UpdateDevice(QStringLiteral("n"), CameraUid(QStringLiteral("U")), CameraPassword(QStringLiteral("p"))); }, &updated},
        {"delete", [&] { client.DeleteDevice(CameraUid(QStringLiteral("U"))); }, &deleted},
        {"password", [&] { client.UpdatePassword(AccountPassword(QStringLiteral("o")), AccountPassword(QStringLiteral("n"))); }, &password},
    };
    for (const auto& c : cases) {
        c.call();
        // NextInt starts counting after the call has returned, so this also requires that the
        // failure is reported later and not from inside the call.
        EXPECT_EQ(NextInt(*c.spy), AccountThread::kConnectionFailed) << c.name;
    }
    // The guarded requests above may have caused logins of their own, so the later check compares
    // with this number and not with a fixed one.
    const int loginsBefore = login.count();
    client.RequestDeviceList();
    ASSERT_TRUE(list.wait(kWaitMs));
    EXPECT_EQ(list.last().at(0).value<const DeviceAttribute*>(), nullptr);
    EXPECT_EQ(list.last().at(1).toInt(), AccountThread::kConnectionFailed);
    // The guard's re-login failed the same way before the list request was sent.
    EXPECT_GT(login.count(), loginsBefore);
    EXPECT_EQ(login.last().at(0).toInt(), AccountThread::kConnectionFailed);
}

// Each endpoint whose answer is an HTTP error status (with a body that reads as success) or never
// comes ends as the connection failure (an invalid session, an unconfirmed logout), never as a
// success or a hang.
TEST_F(AccountClient, FailingEndpointsEndAsConnectionFailures) {
    const QString user = QStringLiteral("fail@example.org");
    const QString password = QStringLiteral("secret1");
    ASSERT_TRUE(server.AddUser(user, password));
    // The login endpoint is left out because every round first needs a working session; it gets
    // its own turn at the end of the round.
    const QStringList allButLogin = {
        QStringLiteral("register.php"),   QStringLiteral("resetPasswd.php"),
        QStringLiteral("editPasswd.php"), QStringLiteral("deviceList.php"),
        QStringLiteral("deviceEdit.php?cmd=insert"), QStringLiteral("deviceEdit.php?cmd=update"),
        QStringLiteral("deviceEdit.php?cmd=delete"), QStringLiteral("getSession.php"),
        QStringLiteral("logout.php"),
    };
    // The suffix is added to the endpoint name: "register.php" with "=500" becomes the option
    // value "register.php=500", while the silent switch takes the bare name.
    const struct {
        const char* name;
        const char* option;
        const char* suffix; // after the endpoint
    } failures[] = {
        {"redirect without a target", "--test-status", "=302"},
        {"unauthorised", "--test-status", "=401"},
        {"server error", "--test-status", "=500"},
        {"no answer", "--test-silent", ""},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const bool silent = QLatin1String(failure.option) == QLatin1String("--test-silent");
        // Repeats the switch in front of each endpoint, so the nine endpoints above give eighteen
        // arguments.
        const auto switches = [&](const QStringList& endpoints) {
            QStringList options;
            for (const QString& endpoint : endpoints) {
                options << QLatin1String(failure.option) << endpoint + QLatin1String(failure.suffix);
            }
            return options;
        };
        // The restart must keep the account added above, because the login in this round uses it.
        ASSERT_TRUE(server.RestartWith(switches(allButLogin))) << qPrintable(server.Error());

        auto client = Client();
        QSignalSpy login(client.get(), &AccountThread::LoginResult);
        QSignalSpy checked(client.get(), &AccountThread::SessionChecked);
        EveryRequest requests(*client);
        client->Login(user, AccountPassword(password), false);
        ASSERT_EQ(NextInt(login), 0);
        // The rounds with a status code are answered at once and keep the default limit; a silent
        // endpoint ends by the time-out, which is shortened here after the login.
        if (silent) {
            // Only an inactivity limit: the server's hashing for the guard's re-login may take
            // longer on a busy machine, which ends that login the same way and changes nothing below.
            client->SetTransferTimeout(2000);
        }

        ASSERT_TRUE(requests.SendAndWait(*client, user, password, QStringLiteral("FAIL-000001-AAAAA")));
        requests.ExpectAllFailed();
        // The login above and one more. The session check fails too, so the guarded requests need
        // a re-login and have to share it.
        EXPECT_EQ(login.count(), 2) << "one re-login of the guard for all of them";

        // The session itself is valid, but a check that cannot be completed must count as no
        // session.
        client->CheckSession();
        ASSERT_TRUE(checked.wait(kWaitMs));
        EXPECT_FALSE(checked.last().at(0).toBool());
        EXPECT_FALSE(client->LogoutAndWait());

        // Now the other way round: the login endpoint alone fails, and a new client is used
        // because the old one has already logged in.
        ASSERT_TRUE(server.RestartWith(switches({QStringLiteral("login.php")}))) << qPrintable(server.Error());
        auto fresh = Client();
        // Takes over the limit of this round: 2000 ms for the silent one, the default for the
        // others.
        fresh->SetTransferTimeout(client->TransferTimeout());
        QSignalSpy freshLogin(fresh.get(), &AccountThread::LoginResult);
        fresh->Login(user, AccountPassword(password), false);
        EXPECT_EQ(NextInt(freshLogin), AccountThread::kConnectionFailed);
        // A failed login has to release the client again, since a login is ignored while it is
        // waiting.
        EXPECT_FALSE(fresh->IsWaiting());
    }
}

// A server that answers 200 without what the answer must hold (the result element, or a whole
// camera list): every endpoint ends as the connection failure, never as success or as zero
// cameras.
TEST_F(AccountClient, AnswersWithoutTheirContentEndAsConnectionFailures) {
    const QString user = QStringLiteral("broken@example.org");
    const QString password = QStringLiteral("secret1");
    ASSERT_TRUE(server.AddUser(user, password));
    QStringList options;
    for (const char* endpoint : {"register.php", "resetPasswd.php", "editPasswd.php", "deviceList.php",
                                 "deviceEdit.php?cmd=insert", "deviceEdit.php?cmd=update", "deviceEdit.php?cmd=delete",
                                 "getSession.php"}) {
        // Each endpoint needs the switch in front of it. The login endpoint is not in this list,
        // as the client must log in before the guarded requests can be tried.
        options << QStringLiteral("--test-malformed") << QLatin1String(endpoint);
    }
    ASSERT_TRUE(server.RestartWith(options)) << qPrintable(server.Error());

    auto client = Client();
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    QSignalSpy checked(client.get(), &AccountThread::SessionChecked);
    EveryRequest requests(*client);
    client->Login(user, AccountPassword(password), false);
    ASSERT_EQ(NextInt(login), 0);
    ASSERT_TRUE(requests.SendAndWait(*client, user, password, QStringLiteral("BROKEN-0001-AAAAA")));
    requests.ExpectAllFailed();
    client->CheckSession();
    ASSERT_TRUE(checked.wait(kWaitMs));
    // An answer without its result element must not be taken for a valid session, although its
    // HTTP status is a success.
    EXPECT_FALSE(checked.last().at(0).toBool());

    ASSERT_TRUE(server.RestartWith({QStringLiteral("--test-malformed"), QStringLiteral("login.php")}))
        << qPrintable(server.Error());
    auto fresh = Client();
    QSignalSpy freshLogin(fresh.get(), &AccountThread::LoginResult);
    fresh->Login(user, AccountPassword(password), false);
    EXPECT_EQ(NextInt(freshLogin), AccountThread::kConnectionFailed);
}

// A peer that accepts connections and never says anything: only the time-out ends the wait.
TEST_F(AccountClient, SilentServerTimesOutAndCloseCancelsAtOnce) {
    // The port accepts the TCP connection but nothing ever replies to the TLS handshake, so the
    // client meets neither a refusal nor an error.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    AccountThread client(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    client.SetTransferTimeout(300);
    QSignalSpy login(&client, &AccountThread::LoginResult);
    client.Login(QStringLiteral("a@b.c"), AccountPassword(QStringLiteral("pw")), false);
    EXPECT_EQ(NextInt(login), AccountThread::kConnectionFailed);
    EXPECT_FALSE(client.IsWaiting());
    // True means that nothing is left open at the server, which also holds when no login ever
    // succeeded.
    EXPECT_TRUE(client.LogoutAndWait(200)) << "no server login happened: nothing to end, no wait";

    // Back to the default limit, so that the end seen below comes from CancelWait and not from the
    // 300 ms time-out.
    client.SetTransferTimeout(AccountThread::kDefaultTransferTimeoutMs);
    client.Login(QStringLiteral("a@b.c"), AccountPassword(QStringLiteral("pw")), false);
    ASSERT_TRUE(client.IsWaiting());
    client.CancelWait();
    // Waits for a total of 2, the timed-out login and the cancelled one. Unlike NextInt, this also
    // accepts a result that was emitted inside CancelWait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return login.count() == 2; }, 2000));
    EXPECT_EQ(login.last().at(0).toInt(), AccountThread::kConnectionFailed);
    EXPECT_FALSE(client.IsWaiting());
}

TEST_F(AccountClient, LogoutAtExitIsBoundedWhenTheServerGoesSilent) {
    ASSERT_TRUE(server.AddUser(QStringLiteral("bye@example.org"), QStringLiteral("secret1")));
    auto client = Client();
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    client->Login(QStringLiteral("bye@example.org"), AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_EQ(NextInt(login), 0);
    // Frozen after the login, so there is a session to end but nobody to confirm it. The process
    // still exists, which makes this different from a refused connection.
    ASSERT_TRUE(server.Process().freeze());
    // False says that the logout was not confirmed within 300 ms. The check is not fatal, so the
    // server is resumed below even if it fails.
    EXPECT_FALSE(client->LogoutAndWait(300));
    server.Process().thaw();
}

TEST_F(AccountClient, ValuesOutsideLatin1AreRefusedWithoutARequest) {
    auto client = Client();
    QSignalSpy login(client.get(), &AccountThread::LoginResult);
    QSignalSpy registered(client.get(), &AccountThread::RegisterResult);
    client->Login(QStringLiteral("bob"), AccountPassword(QString::fromUtf8("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c")), false);
    client->OnRegisterAccount(QString::fromUtf8("\xe6\x97\xa5@b.c"), AccountPassword(QStringLiteral("secret1")));
    // No wait comes before this count: the refusal has to be reported within the call itself.
    ASSERT_EQ(login.count(), 1);
    EXPECT_EQ(login.last().at(0).toInt(), AccountThread::kRefusedInput);
    ASSERT_EQ(registered.count(), 1);
    EXPECT_EQ(registered.last().at(0).toInt(), AccountThread::kRefusedInput);
    // Shows that the values were checked before anything was sent, so they cannot reach the server
    // in a damaged form.
    EXPECT_EQ(client->RequestCount(), 0);
}

TEST(AccountClientLocalMode, AnswersAtOnceFromTheLocalListAndSendsNothing) {
    // This test does not use the fixture, so it registers the pointer type itself before making
    // the list spy.
    qRegisterMetaType<const DeviceAttribute*>("const DeviceAttribute*");
    guitest::ProgramUnderTest program;
    ASSERT_TRUE(program.Started());
    // The client belongs to the program object, so the reference is valid as long as that object
    // lives.
    AccountThread& client = *program.Init().GetAccountThread();
    const QString user = QStringLiteral("Local mode");
    {
        // The block matters: the destructor of QSettings writes pending changes to the file, so
        // the list is on disk before the client reads it.
        QSettings settings(SettingsPaths::DeviceListPath(user), QSettings::IniFormat);
        // The literal is split because a hex escape takes in every hex digit that follows; written
        // in one piece, the letter c would become part of the escape.
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("LOCL-000001-AAAAA")), QString::fromUtf8("K\xc3\xbc" "che"),
                              CameraPassword(QStringLiteral("pw1")));
        LocalDeviceList::Save(settings, CameraUid(QStringLiteral("LOCL-000002-BBBBB")), QStringLiteral("Hof"), CameraPassword(QStringLiteral("pw2")));
    }
    QSignalSpy login(&client, &AccountThread::LoginResult);
    QSignalSpy list(&client, &AccountThread::QueryDeviceList);
    QSignalSpy inserted(&client, &AccountThread::DeviceInsertResult);
    QSignalSpy updated(&client, &AccountThread::DeviceUpdateResult);
    QSignalSpy deleted(&client, &AccountThread::DeviceDeleteResult);
    QSignalSpy password(&client, &AccountThread::UpdatePasswordResult);

    client.Login(user, AccountPassword(QString()), true);
    // The local login is answered within the call, so the spy is checked without running the event
    // loop.
    ASSERT_EQ(login.count(), 1);
    EXPECT_EQ(login.last().at(0).toInt(), 0);
    EXPECT_TRUE(client.IsLocalMode());
    EXPECT_EQ(program.Init().GetUserName(), user);

    client.RequestDeviceList();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(Cameras(list.last()),
              (QList<Camera>{{QString::fromUtf8("K\xc3\xbc" "che"), QStringLiteral("LOCL-000001-AAAAA"), QStringLiteral("pw1")},
                             {QStringLiteral("Hof"), QStringLiteral("LOCL-000002-BBBBB"), QStringLiteral("pw2")}}));
    using RequestId = AccountThread::RequestId;
    // Evaluated from left to right, so the ids stand in the order in which the calls were made.
    const RequestId ids[] = {
        client.InsertDevice(QStringLiteral("n"), CameraUid(QStringLiteral("U")), CameraPassword(QStringLiteral("p"))),
        client.UpdateDevice(QStringLiteral("n"), CameraUid(QStringLiteral("U")), CameraPassword(QStringLiteral("p"))),
        client.DeleteDevice(CameraUid(QStringLiteral("U"))),
        client.UpdatePassword(AccountPassword(QStringLiteral("o")), AccountPassword(QStringLiteral("n"))),
    };
    // In the same order as the ids above, because the loop below pairs the two arrays by index.
    QSignalSpy* const spies[] = {&inserted, &updated, &deleted, &password};
    // Never inside the call: the caller holds the id before its result comes.
    for (QSignalSpy* spy : spies)
        EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(QSet<RequestId>(std::begin(ids), std::end(ids)).size(), 4) << "every request has its own id";
    for (std::size_t i = 0; i < std::size(spies); ++i) {
        // A result may already have arrived while an earlier spy was waiting. Calling wait() then
        // would look for a second emission and time out, so the count is tested first.
        ASSERT_TRUE(spies[i]->count() == 1 || spies[i]->wait(kWaitMs));
        EXPECT_EQ(spies[i]->last().at(0).toInt(), 0);
        EXPECT_EQ(spies[i]->last().at(1).value<RequestId>(), ids[i]);
        EXPECT_NE(ids[i], RequestId::None);
    }
    client.CheckSession();
    EXPECT_TRUE(client.LogoutAndWait());
    // Checked last, so that it covers the session check and the logout as well as the edits: none
    // of them may contact a server in local mode.
    EXPECT_EQ(client.RequestCount(), 0);
}

} // namespace
