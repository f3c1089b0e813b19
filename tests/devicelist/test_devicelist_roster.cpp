// The camera roster without a window, against the real session library, emulated cameras on
// loopback, the user's device_list.ini and the account server: a long list answer announces every
// camera at once and registers the rest a few at a time, a camera leaving while it waits never
// gets a session, a later answer or a dialog changes a camera without adding it twice, and a new
// password is kept where the list lives or reported as lost.

#include "CameraRoster.h"

#include "GuiTestSupport.h"
#include "Linkvane.h"
#include "LocalDeviceList.h"
#include "PasswordForm.h"
#include "SessionThread.h"
#include "SettingsPaths.h"
#include "records/TextQt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 10000;
// Two more than one batch. The first turn registers indexes 0 to kSessionBatch - 1 and leaves two
// cameras waiting, so one can be removed while it waits and the other can still take its turn.
constexpr int kCameras = CameraRoster::kSessionBatch + 2;
const QString kUser = QStringLiteral("roster-user");

// Takes the first argument of each recorded emission, in the order emitted, so it suits only
// signals whose first argument is a CameraUid. For another type value() would give a default
// CameraUid and no error.
QList<CameraUid> UidsOf(const QSignalSpy& spy) {
    QList<CameraUid> uids;
    for (const QList<QVariant>& args : spy)
        uids << args.at(0).value<CameraUid>();
    return uids;
}

class Roster : public ::testing::Test {
protected:
    void SetUp() override {
        // QSignalSpy keeps signal arguments as QVariants, so both types are registered before a
        // spy is made.
        qRegisterMetaType<CameraUid>();
        qRegisterMetaType<CameraRoster::StoreFailure>();
        ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
        ASSERT_TRUE(program.Started());
    }

    Linkvane& Session() { return program.Session(); }
    CameraUid Uid(int i) const { return CameraUid(cameras.Uid(std::size_t(i))); }
    static QString ListPath() { return SettingsPaths::DeviceListPath(kUser); }

    // Saves cameras 0 to count - 1 into the user's list file. The folder is made first, and the
    // QSettings object ends with the function, which writes the entries to disk before StartLocal
    // opens the same path.
    void SeedLocalList(int count) {
        QDir().mkpath(QFileInfo(ListPath()).path());
        QSettings settings(ListPath(), QSettings::IniFormat);
        for (int i = 0; i < count; ++i)
            LocalDeviceList::Save(settings, Uid(i), cameras.Name(std::size_t(i)),
                                  CameraPassword(cameras.Password(std::size_t(i))));
    }

    // The account client in local mode and a roster over the user's list, wired as the window
    // wires them.
    void StartLocal(const QString& listPath) {
        account = std::make_unique<AccountThread>(QStringLiteral("https://127.0.0.1:1"));
        // The last argument selects local mode. No LoginResult is awaited here, unlike the server
        // test, which passes false and must wait for the answer.
        account->Login(kUser, AccountPassword(QString()), true);
        StartRoster(listPath);
    }
    // Needs account to be set. The list file is opened before the roster, which gets a plain
    // pointer to it, and the spies are attached before a list is requested so that no signal is
    // missed. A second call brings new spies, whose counts start again at zero.
    void StartRoster(const QString& listPath) {
        localList = std::make_unique<QSettings>(listPath, QSettings::IniFormat);
        roster = std::make_unique<CameraRoster>(account.get(), &Session(), localList.get());
        QObject::connect(account.get(), &AccountThread::QueryDeviceList, roster.get(), &CameraRoster::ApplyList);
        added = std::make_unique<QSignalSpy>(roster.get(), &CameraRoster::CameraAdded);
        started = std::make_unique<QSignalSpy>(roster.get(), &CameraRoster::SessionStarted);
        changed = std::make_unique<QSignalSpy>(roster.get(), &CameraRoster::CameraChanged);
        notStored = std::make_unique<QSignalSpy>(roster.get(), &CameraRoster::PasswordNotStored);
    }

    DeviceAttribute Record(int i, const QString& name, const QString& password) const {
        // Value-initialised, so the fields not filled below are zero and not left-over memory.
        DeviceAttribute record{};
        records::SetLocal8BitText(record.name, name);
        records::SetLocal8BitText(record.uid, Uid(i).text());
        records::SetLocal8BitText(record.password, password);
        return record;
    }

    // Reads the list through its own QSettings object, not through the roster, so it shows what
    // was stored and not what the roster remembers. The marker text returned for an absent camera
    // keeps that case apart from a camera listed with an empty password.
    QString StoredPassword(const CameraUid& uid) {
        QSettings settings(ListPath(), QSettings::IniFormat);
        std::vector<DeviceAttribute> records(LocalDeviceList::kMaxCameras);
        const int count = LocalDeviceList::Read(settings, records.data(), int(records.size()));
        for (int i = 0; i < count; ++i)
            if (UidOf(records[std::size_t(i)]) == uid)
                return PasswordOf(records[std::size_t(i)]).text();
        return QStringLiteral("<not listed>");
    }

    // Members are destroyed from the bottom up: the spies, then the roster, then the list file,
    // the account client and the program with its session. Keep this order, because the roster is
    // given plain pointers to the three objects it works with.
    guitest::EmulatedCameras cameras{kCameras};
    guitest::ProgramUnderTest program;
    std::unique_ptr<AccountThread> account;
    std::unique_ptr<QSettings> localList;
    std::unique_ptr<CameraRoster> roster;
    std::unique_ptr<QSignalSpy> added, started, changed, notStored;
};

TEST_F(Roster, ALongListAnnouncesEveryCameraAtOnceAndRegistersTheRestInLaterTurns) {
    // Camera 0 is saved first and so holds group0, the entry whose password is replaced next.
    SeedLocalList(kCameras);
    // One password in the legacy readable form (hexadecimal of its Base64), as set-up scripts write it.
    QSettings(ListPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("group0/password"), QString::fromLatin1(cameras.Password(0).toUtf8().toBase64().toHex()));
    StartLocal(ListPath());

    account->RequestDeviceList(); // local mode answers before returning
    QList<CameraUid> inOrder;
    for (int i = 0; i < kCameras; ++i)
        inOrder << Uid(i);
    EXPECT_EQ(UidsOf(*added), inOrder);
    // No event loop has run since the request, so this is the state after the first turn:
    // kSessionBatch + 2 cameras announced, but only the first kSessionBatch registered.
    EXPECT_EQ(UidsOf(*started), inOrder.mid(0, CameraRoster::kSessionBatch));
    QList<CameraUid> listed;
    for (const CameraRoster::Camera& camera : roster->Cameras())
        listed << camera.uid;
    EXPECT_EQ(listed, inOrder);
    // Index kSessionBatch is the first camera past the batch, and kCameras - 1 is the one after
    // it.
    const CameraUid waiting = Uid(CameraRoster::kSessionBatch);
    const CameraUid leaving = Uid(kCameras - 1);
    EXPECT_TRUE(roster->IsWaiting(waiting));
    EXPECT_EQ(Session().GetSession(waiting.text()), nullptr);

    // Deleted before its turn: it never gets a session, and leaves the local list.
    roster->Remove(leaving);
    // Waiting runs the event loop, which gives the later batches their turns. The removed camera
    // is not counted, hence kCameras - 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->count() == kCameras - 1; }, kWaitMs));
    EXPECT_FALSE(roster->IsWaiting(waiting));
    EXPECT_EQ(Session().GetSession(leaving.text()), nullptr);
    EXPECT_FALSE(UidsOf(*started).contains(leaving));
    EXPECT_EQ(StoredPassword(leaving), QStringLiteral("<not listed>"));
    // SessionStarted tells only that a camera was registered, so the connection is awaited
    // separately for the cameras that remain.
    for (int i = 0; i < kCameras - 1; ++i)
        EXPECT_TRUE(QTest::qWaitFor([&] { return Session().IsConnected(Uid(i).text()); }, kWaitMs)) << i;

    // The readable password was sealed in the file, and still reads as itself.
    const QString raw = QSettings(ListPath(), QSettings::IniFormat).value(QStringLiteral("group0/password")).toString();
    // The raw text shows the form kept in the file, while StoredPassword below goes through
    // LocalDeviceList::Read and shows the value a reader gets from it.
    EXPECT_TRUE(PasswordForm::IsSealed(raw));
    EXPECT_EQ(StoredPassword(Uid(0)), cameras.Password(0));
}

TEST_F(Roster, ALaterAnswerOrADialogChangesACameraWithoutAddingItTwice) {
    SeedLocalList(1);
    StartLocal(ListPath());
    account->RequestDeviceList();
    ASSERT_EQ(added->count(), 1);

    // The UID is already in the roster, so this record renames the camera: CameraAdded stays at
    // one emission and CameraChanged reports the UID.
    ASSERT_TRUE(roster->ApplyCamera(Record(0, QStringLiteral("Porch"), cameras.Password(0))));
    EXPECT_EQ(added->count(), 1);
    EXPECT_EQ(UidsOf(*changed).last(), Uid(0));
    EXPECT_EQ(roster->Find(Uid(0))->name, QStringLiteral("Porch"));
    // Camera 1 is not in the roster yet, so the refusal comes from the name alone, and from the
    // new name at that.
    EXPECT_EQ(roster->CheckDuplicate(Uid(1), QStringLiteral("Porch"), false), roster::Refusal::AlreadyAdded);

    // A camera from a dialog is registered at once and written to the local list.
    ASSERT_TRUE(roster->ApplyCamera(Record(1, QStringLiteral("Shed"), cameras.Password(1))));
    EXPECT_EQ(UidsOf(*started).last(), Uid(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Session().IsConnected(Uid(1).text()); }, kWaitMs));
    EXPECT_EQ(StoredPassword(Uid(1)), cameras.Password(1));
    QSettings settings(ListPath(), QSettings::IniFormat);
    // The rename was written over camera 0's own entry, and adding the second camera left it
    // there.
    EXPECT_EQ(settings.value(QStringLiteral("group0/name")).toString(), QStringLiteral("Porch"));
}

TEST_F(Roster, ANewPasswordIsKeptInTheLocalListOrReportedAsLost) {
    SeedLocalList(1);
    StartLocal(ListPath());
    account->RequestDeviceList();
    const CameraPassword fresh(QStringLiteral("n3w-Pass"));

    roster->StorePassword(Uid(0), fresh);
    // The new password must reach two places in the same call: the roster's record in memory and
    // the list file. Local mode needs no waiting for either.
    EXPECT_EQ(roster->Find(Uid(0))->password, fresh);
    EXPECT_EQ(StoredPassword(Uid(0)), fresh.text());
    EXPECT_EQ(notStored->count(), 0);

    // A camera not in the list: nothing is kept and nothing reported.
    roster->StorePassword(Uid(1), fresh);
    EXPECT_FALSE(roster->Contains(Uid(1)));
    EXPECT_EQ(notStored->count(), 0);

    // A list file that cannot be written (its path is a folder).
    const QString blocked = program.Path(QStringLiteral("conf/blocked.ini"));
    // A folder standing at the path makes the write fail even for a user whom read-only
    // permissions would not stop.
    ASSERT_TRUE(QDir().mkpath(blocked));
    StartRoster(blocked);
    // The camera has to be in this new roster first, because StorePassword ignores a UID that the
    // roster does not hold.
    ASSERT_TRUE(roster->ApplyCamera(Record(1, cameras.Name(1), cameras.Password(1))));
    roster->StorePassword(Uid(1), fresh);
    ASSERT_EQ(notStored->count(), 1);
    EXPECT_EQ(notStored->at(0).at(0).value<CameraUid>(), Uid(1));
    EXPECT_EQ(roster->Find(Uid(1))->password, fresh) << "the session still gets it for this run";
    EXPECT_EQ(notStored->at(0).at(1).value<CameraRoster::StoreFailure>(), CameraRoster::StoreFailure::OnThisComputer);
}

TEST_F(Roster, ANewPasswordIsKeptOnTheAccountServerOrReportedAsLost) {
    const QString email = QStringLiteral("roster@example.com");
    const QString secret = QStringLiteral("secret-1");
    guitest::AccountServer server;
    ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
    ASSERT_TRUE(server.AddUser(email, secret));
    ASSERT_TRUE(server.AddCamera(email, Uid(0).text(), QStringLiteral("Hall"), cameras.Password(0)));
    account = std::make_unique<AccountThread>(server.BaseUrl(), server.CaFile());
    QSignalSpy login(account.get(), &AccountThread::LoginResult);
    account->Login(email, AccountPassword(secret), false);
    // The result may already have arrived, and wait() sees only later emissions, so the count is
    // looked at first. Waiting alone could then run into the time limit.
    ASSERT_TRUE(login.count() > 0 || login.wait(kWaitMs));
    ASSERT_EQ(login.at(0).at(0).toInt(), 0);
    StartRoster(program.Path(QStringLiteral("conf/unused.ini")));
    // Requests a fresh list from the server and picks camera 0's password out of the answer. The
    // roster listens to the same signal, so the first call also fills the roster, which the
    // Contains check after it relies on.
    const auto serverPassword = [&] {
        QString password;
        bool answered = false;
        const auto connection = QObject::connect(account.get(), &AccountThread::QueryDeviceList,
                                                 [&](const DeviceAttribute* list, int count) {
                                                     for (int i = 0; list && i < count; ++i)
                                                         if (UidOf(list[i]) == Uid(0))
                                                             password = PasswordOf(list[i]).text();
                                                     answered = true;
                                                 });
        account->RequestDeviceList();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kWaitMs));
        // The handler refers to local variables of this lambda, so it must be gone before they
        // are.
        QObject::disconnect(connection);
        return password;
    };
    ASSERT_EQ(serverPassword(), cameras.Password(0));
    ASSERT_TRUE(roster->Contains(Uid(0)));

    roster->StorePassword(Uid(0), CameraPassword(QStringLiteral("n3w-Pass")));
    // StorePassword returns before the server has the new value, so the server is asked again
    // until it reports it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return serverPassword() == QStringLiteral("n3w-Pass"); }, kWaitMs));
    EXPECT_EQ(notStored->count(), 0);
    EXPECT_FALSE(QFileInfo::exists(program.Path(QStringLiteral("conf/unused.ini")))) << "the local list is left alone";

    // From here on the server answers camera updates with -1, which the roster has to report as a
    // password lost on the server.
    ASSERT_TRUE(server.RestartWith({QStringLiteral("--test-result"), QStringLiteral("deviceEdit.php?cmd=update=-1")}))
        << qPrintable(server.Error());
    roster->StorePassword(Uid(0), CameraPassword(QStringLiteral("0ther-Pass")));
    // The failure is known only once the server has answered, so the signal is awaited, unlike in
    // local mode, where it is there right after the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notStored->count() == 1; }, 3 * kWaitMs));
    EXPECT_EQ(notStored->at(0).at(1).value<CameraRoster::StoreFailure>(), CameraRoster::StoreFailure::OnTheAccountServer);
}

} // namespace
