// The login, registration and recovery dialogs offscreen, against the real account server: the
// remembered settings and the automatic login, the check-box coupling, local mode, every check
// and message, Close during a login, and a later re-login of the session guard reaching the hidden
// login dialog.

#include "AccountThread.h"
#include "DeviceAttribute.h"
#include "LocalDeviceList.h"
#include "GuiTestSupport.h"
#include "LoginDlg.h"
#include "PasswordForm.h"
#include "RegisterAccountDlg.h"
#include "RetrievePasswordDlg.h"
#include "SettingsPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Upper bound in milliseconds for the waits on the real server. The waits end as soon as the
// awaited signal or box arrives, so the full ten seconds pass only when a test is about to fail.
constexpr int kWaitMs = 10000;
const QString kUser = QStringLiteral("dlg@example.org");
const QString kPassword = QStringLiteral("secret1");

// Finds a check box by its visible text. The caller passes the English source text and the lookup
// translates it, so the language installed now must be the one the dialog was built in. Returns
// null when no box matches.
QCheckBox* CheckBox(QWidget* dialog, const char* text) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        if (box->text() == LoginDlg::tr(text)) {
            return box;
        }
    }
    return nullptr;
}

// Unlike CheckBox, this compares the text as given, so callers pass it through LoginDlg::tr first.
// Returns null when no button carries it.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Looks up by object name, so it works in every language. Returns null when the dialog has no such
// line edit.
QLineEdit* Edit(QWidget* dialog, const char* objectName) {
    return dialog->findChild<QLineEdit*>(QLatin1String(objectName));
}

// Opens the settings afresh on each call. QSettings objects on the same file share their values
// within a process, so a value the dialog has just set is seen here at once. A missing key reads
// as false, so an expected false also passes when the key was never written.
bool LoginIniBool(const char* key) {
    return QSettings(SettingsPaths::LoginPath(), QSettings::IniFormat).value(QLatin1String(key), false).toBool();
}

// Gives each test its own server, program, box responder and at most one login dialog at a time.
// Tests reach the client through Account() and build the dialog with MakeLogin(), after writing
// any settings or installing any language it should start with.
class AccountDialogs : public testing::Test {
protected:
    // The server must be pointed to before the program is built. That is why the program is a
    // pointer filled in the body: a plain member would be constructed before the body runs.
    AccountDialogs() {
        server.PointProgramAtIt();
        program = std::make_unique<guitest::ProgramUnderTest>();
    }
    // The checks sit here and not in the constructor because a fatal assertion returns from its
    // function, which a constructor does not allow. If one fails, the test body is skipped but
    // TearDown still runs, with a null dialog to delete.
    void SetUp() override {
        ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
        ASSERT_TRUE(program->Started());
        ASSERT_TRUE(server.AddUser(kUser, kPassword));
    }
    // Runs before the members are destroyed, so the dialog goes while the program's client it
    // points to still exists. A test that deletes the dialog itself must set the pointer to null
    // or replace it, or it would be deleted twice here.
    void TearDown() override {
        delete dialog;
    }
    AccountThread* Account() { return program->Init().GetAccountThread(); }

    // Without an argument the dialog works on the program's own client. A client passed in must
    // outlive the dialog. The previous pointer is overwritten without a delete, so a test that
    // needs a second dialog deletes the first one beforehand.
    LoginDlg* MakeLogin(AccountThread* account = nullptr) {
        dialog = new LoginDlg(account ? account : Account());
        dialog->InitWindow();
        dialog->show();
        return dialog;
    }

    // Runs `inside` once the sub-dialog opened by `open` runs modally; returns when it closed.
    template <typename Dialog>
    void WithSubDialog(void (LoginDlg::*open)(), Dialog* (LoginDlg::*latest)() const,
                       const std::function<void(Dialog*)>& inside) {
        // Queued before `open` is called, because `open` blocks in the modal loop of the
        // sub-dialog and the zero timer fires from inside that loop. With the login dialog as
        // context, the timer is dropped if that dialog is destroyed first.
        QTimer::singleShot(0, dialog, [this, latest, inside] {
            Dialog* sub = (dialog->*latest)();
            // A failed assertion leaves the lambda alone, not the test: the code after
            // WithSubDialog still runs.
            ASSERT_NE(sub, nullptr);
            inside(sub);
            // A submit that passes the checks has already closed the sub-dialog. A refused one
            // leaves it open, and `open` would then never return, so it is rejected here.
            if (sub->isVisible()) {
                sub->reject();
            }
        });
        (dialog->*open)();
    }

    // Members are destroyed in reverse order: the box responder, then the program, then the
    // server. The server therefore outlives the program that talks to it, and it must stay
    // declared first.
    guitest::AccountServer server;
    std::unique_ptr<guitest::ProgramUnderTest> program;
    guitest::MessageBoxResponder boxes;
    LoginDlg* dialog = nullptr;
};

TEST_F(AccountDialogs, RemembersAndLogsInByItselfWithoutAClick) {
    {
        // The inner block ends the QSettings object, which writes the values out before the dialog
        // is built and reads them.
        QSettings ini(SettingsPaths::LoginPath(), QSettings::IniFormat);
        ini.setValue(LoginKeys::kUserName, kUser);
        // The file holds the encoded form, while the password field must show the plain text
        // again, as checked below.
        ini.setValue(LoginKeys::kPassword, PasswordForm::Encode(kPassword));
        ini.setValue(LoginKeys::kRememberPassword, true);
        ini.setValue(LoginKeys::kAutoLogin, true);
    }
    // The spy is attached once the dialog is already shown, so the automatic login must be
    // accepted later, from the event loop. An acceptance inside MakeLogin would be missed and the
    // wait would run out.
    QSignalSpy accepted(MakeLogin(), &QDialog::accepted);
    EXPECT_EQ(Edit(dialog, "user_name")->text(), kUser);
    EXPECT_EQ(Edit(dialog, "password")->text(), kPassword);
    ASSERT_TRUE(accepted.wait(kWaitMs));
    EXPECT_TRUE(dialog->IsLoggedIn());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Account()->GetUserName(), kUser);
    EXPECT_EQ(program->Init().GetUserName(), kUser);
}

TEST_F(AccountDialogs, CheckBoxesFollowEachOtherAndAutoLoginIsStoredAtOnce) {
    MakeLogin();
    QCheckBox* remember = CheckBox(dialog, "Remember me");
    QCheckBox* automatic = CheckBox(dialog, "Auto login");
    ASSERT_TRUE(remember && automatic);
    // The coupling is one-sided. Checking the automatic login also checks "Remember me", and
    // clearing "Remember me" clears the automatic login, but checking "Remember me" again does not
    // bring the automatic login back.
    automatic->setChecked(true);
    EXPECT_TRUE(remember->isChecked());
    EXPECT_TRUE(LoginIniBool(LoginKeys::kAutoLogin));
    remember->setChecked(false);
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_FALSE(LoginIniBool(LoginKeys::kAutoLogin));
    remember->setChecked(true);
    EXPECT_FALSE(automatic->isChecked());

    // Still stored when the login is then closed.
    automatic->setChecked(true);
    dialog->OnClickedCancel();
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_TRUE(LoginIniBool(LoginKeys::kAutoLogin));
}

TEST_F(AccountDialogs, LocalModeNeedsNoPasswordAndShowsItsLabelInTheLanguage) {
    // Installed before the dialog is built, so that its texts come out in German.
    guitest::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.Loaded());
    MakeLogin();
    QLineEdit* user = Edit(dialog, "user_name");
    QLineEdit* password = Edit(dialog, "password");
    user->setText(QStringLiteral("someone"));
    // The user name is filled in before the password throughout these tests, because a changed
    // user name empties the password field. The next line shows this: "typed" is gone once the
    // name becomes "someone else".
    password->setText(QStringLiteral("typed"));
    user->setText(QStringLiteral("someone else"));
    EXPECT_TRUE(password->text().isEmpty()) << "a new user name clears the password";

    QSignalSpy accepted(dialog, &QDialog::accepted);
    CheckBox(dialog, "Local mode")->setChecked(true);
    EXPECT_EQ(user->text(), QStringLiteral("Lokaler Modus"));
    EXPECT_FALSE(user->isEnabled());
    EXPECT_FALSE(password->isEnabled());
    dialog->OnClickedLogin();
    // The count is read without a wait, so the signal must have been emitted inside
    // OnClickedLogin. No server is asked in this mode, which the request count of 0 at the end
    // confirms.
    EXPECT_EQ(accepted.count(), 1) << "local mode logs in before the call returns";
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(Account()->IsLocalMode());
    // Only shown: the settings stay in one folder whatever the language.
    EXPECT_EQ(program->Init().GetUserName(), QStringLiteral("Local mode"));
    EXPECT_EQ(program->Init().GetDeviceListPath(), QStringLiteral("../conf/Local mode/device_list.ini"));
    EXPECT_TRUE(LoginIniBool(LoginKeys::kLocalMode));
    EXPECT_EQ(Account()->RequestCount(), 0);
}

// The cameras of the local list, as the account client hands them to the device list.
QStringList LocalListUids(AccountThread* account) {
    QStringList uids;
    // Receiver of the connection below. It is destroyed when the function returns, which
    // disconnects the lambda before it could touch the local list in a later emission.
    QObject context;
    QObject::connect(account, &AccountThread::QueryDeviceList, &context, [&](const DeviceAttribute* list, int count) {
        // The array is read during the signal and its uids are copied out. A count of zero or
        // less, which the client also uses to report failures, adds nothing.
        for (int i = 0; i < count; ++i) {
            uids.append(QString::fromLatin1(list[i].uid));
        }
    });
    // The result is returned directly after this call, so the list must be delivered within it. An
    // answer that came later would leave the returned list empty.
    account->RequestDeviceList();
    return uids;
}

// The German run comes first and must bring the German folder's camera and system settings into
// the folder local mode uses in any language. The four later runs must then find the same camera
// and save folder, whatever other lists lie in the folders named by their own labels.
TEST_F(AccountDialogs, ALocalListInTheFolderOfATranslatedLabelSurvivesLanguageChanges) {
    // An earlier version, started in German, kept the list in the folder named by the label.
    {
        // Again in a block of its own, so that both files are written before anything reads them.
        QSettings german(SettingsPaths::DeviceListPath(QStringLiteral("Lokaler Modus")), QSettings::IniFormat);
        LocalDeviceList::Save(german, CameraUid(QStringLiteral("LOCL-000001-KUECH")), QStringLiteral("Küche"),
                              CameraPassword(QStringLiteral("pw1")));
        QSettings system(SettingsPaths::SystemSetPath(QStringLiteral("Lokaler Modus")), QSettings::IniFormat);
        system.setValue(QLatin1String(SystemSetKeys::kSaveDir), QStringLiteral("/tmp/kept"));
    }
    // An emptied list in one language's folder does not stand in the way of the one with cameras.
    QSettings(SettingsPaths::DeviceListPath(QString::fromUtf8("本地模式")), QSettings::IniFormat)
        .setValue(QStringLiteral("groups"), 0);
    // A list left in another language's folder is not the one taken, and is never overwritten.
    {
        QSettings french(SettingsPaths::DeviceListPath(QStringLiteral("Mode local")), QSettings::IniFormat);
        LocalDeviceList::Save(french, CameraUid(QStringLiteral("LOCL-000002-JARDN")), QStringLiteral("Jardin"),
                              CameraPassword(QStringLiteral("pw2")));
    }
    // Raw bytes, kept for the comparison at the end, which thereby notices any rewrite that
    // changes the file, not just changed cameras. A file that cannot be opened gives an empty
    // array, and the assertion below stops the test before empty would be compared with empty.
    const QByteArray frenchList = [] {
        QFile file(SettingsPaths::DeviceListPath(QStringLiteral("Mode local")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(frenchList.isEmpty());

    for (const char* language : {"de", "fr", "en", "ru", "zh"}) {
        SCOPED_TRACE(language);
        // Stays null for English, where tr() returns the source text. For the others the
        // translation lasts until the end of this pass.
        std::unique_ptr<guitest::LanguageScope> scope;
        if (QString::fromLatin1(language) != QLatin1String("en")) {
            scope = std::make_unique<guitest::LanguageScope>(QString::fromLatin1(language));
            ASSERT_TRUE(scope->Loaded());
        }
        // A login dialog of its own each time, as at a new start in that language.
        delete dialog;
        MakeLogin();
        CheckBox(dialog, "Local mode")->setChecked(true);
        EXPECT_EQ(Edit(dialog, "user_name")->text(), LoginDlg::tr("Local mode"));
        QTest::mouseClick(Button(dialog, LoginDlg::tr("Login")), Qt::LeftButton);
        ASSERT_TRUE(Account()->IsLocalMode());
        EXPECT_EQ(LocalListUids(Account()), QStringList{QStringLiteral("LOCL-000001-KUECH")});
        // The system settings must move along with the camera list, not just the list itself.
        EXPECT_EQ(QSettings(program->Init().GetSystemSetPath(), QSettings::IniFormat)
                      .value(QLatin1String(SystemSetKeys::kSaveDir))
                      .toString(),
                  QStringLiteral("/tmp/kept"));
    }
    EXPECT_FALSE(QFileInfo::exists(SettingsPaths::UserDir(QStringLiteral("Lokaler Modus")))) << "taken over, not copied";
    QFile french(SettingsPaths::DeviceListPath(QStringLiteral("Mode local")));
    ASSERT_TRUE(french.open(QIODevice::ReadOnly));
    EXPECT_EQ(french.readAll(), frenchList);
}

TEST_F(AccountDialogs, RefusedAndFailedLoginsKeepTheDialogOpen) {
    MakeLogin();
    QLineEdit* user = Edit(dialog, "user_name");
    QLineEdit* password = Edit(dialog, "password");
    QPushButton* login = Button(dialog, LoginDlg::tr("Login"));
    ASSERT_NE(login, nullptr);
    // These inputs are refused before anything is sent. A user name of blanks counts as empty, and
    // with a valid user name the Latin-1 check puts the focus on the password, although its
    // message speaks of both fields.
    const struct {
        QString user;
        QString password;
        QString message;
        QLineEdit* focus;
    } cases[] = {
        {QStringLiteral("   "), QString(), LoginDlg::tr("Please enter the user name."), user},
        {kUser, QString(), LoginDlg::tr("Please enter the password."), password},
        {kUser, QString::fromUtf8("\xe5\xaf\x86\xe7\xa0\x81"),
         LoginDlg::tr("The user name and password can only hold Western European (Latin-1) characters."), password},
    };
    for (const auto& c : cases) {
        user->setText(c.user);
        password->setText(c.password);
        dialog->OnClickedLogin();
        EXPECT_EQ(boxes.LastText(), c.message);
        // For a window, focusWidget() names the child that would get the focus once the window is
        // active, so the check does not depend on the offscreen window being active.
        EXPECT_EQ(dialog->focusWidget(), c.focus) << qPrintable(c.message);
    }
    EXPECT_EQ(Account()->RequestCount(), 0);

    user->setText(kUser);
    password->setText(QStringLiteral("wrong1"));
    // The refusals above have already raised three boxes. Without this reset the wait for one box
    // would succeed at once and the text of an old box would be compared.
    boxes.Clear();
    login->click();
    // Checked before any event is processed, so the server's answer cannot have re-enabled the
    // button yet.
    EXPECT_FALSE(login->isEnabled());
    ASSERT_TRUE(boxes.WaitForCount(1, kWaitMs));
    EXPECT_EQ(boxes.LastText(), LoginDlg::tr("User name or password error."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(login->isEnabled());
}

TEST_F(AccountDialogs, CloseDuringALoginEndsItWithoutABox) {
    // Listens but never answers, so the https connection cannot be completed and the login stays
    // pending until Close ends it. Port 0 lets the system choose a free port, which is read back
    // for the address.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    AccountThread account(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    QSignalSpy result(&account, &AccountThread::LoginResult);
    MakeLogin(&account);
    Edit(dialog, "user_name")->setText(kUser);
    Edit(dialog, "password")->setText(kPassword);
    dialog->OnClickedLogin();
    ASSERT_TRUE(account.IsWaiting());
    Button(dialog, LoginDlg::tr("Close"))->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->IsCancelled());
    // The client must still report the ended login, once and as a connection failure. It is the
    // dialog that has to keep quiet about it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.count() == 1; }, 2000));
    EXPECT_EQ(result.last().at(0).toInt(), AccountThread::kConnectionFailed);
    // Runs the pending events once more, so that a box queued behind the result would have shown
    // up before the count is checked.
    QTest::qWait(0);
    EXPECT_EQ(boxes.Count(), 0);
    delete dialog; // before the client it points to
    // Keeps TearDown from deleting it again. The deletion could not be left to TearDown, because
    // the local client is destroyed as soon as this test returns.
    dialog = nullptr;
}

TEST_F(AccountDialogs, RegistrationChecksInOrderThenReportsTheServersAnswer) {
    MakeLogin();
    const QString email = QStringLiteral("new.user@example.org");
    // The edits are addressed by their order among the dialog's children: 0 is the e-mail, 1 the
    // password, 2 its confirmation. They are returned so that the caller can check the focus with
    // the same index.
    const auto fill = [](RegisterAccountDlg* sub, const QString& mail, const QString& pw, const QString& confirm) {
        const QList<QLineEdit*> edits = sub->findChildren<QLineEdit*>();
        edits[0]->setText(mail);
        edits[1]->setText(pw);
        edits[2]->setText(confirm);
        return edits;
    };
    WithSubDialog<RegisterAccountDlg>(&LoginDlg::OnClickedRegisterAccount, &LoginDlg::GetRegisterDlg, [&](RegisterAccountDlg* sub) {
        // Each row breaks one rule and meets the others. "12345" has 5 characters where 6 are
        // needed; "123456" and "123457" are long enough but differ. The password with the two euro
        // signs has 6 characters, though 11 bytes in UTF-8, so it passes the length check; its ä
        // is Latin-1 and the euro sign is not. "ab.c@d" has its dot before the @ only.
        const struct {
            const char* mail;
            const char* password;
            const char* confirm;
            const char* message;
            int focus; // index of the edit
        } cases[] = {
            {"a@b.c", "", "", "Please fill in registered password.", 1},
            {"a@b.c", "12345", "12345", "Password too short(6~16 characters).", 1},
            {"a@b.c", "123456", "123457", "The two passwords are different, please check and fill the details again.", 1},
            {"a@b.c", "p\xc3\xa4ss\xe2\x82\xac\xe2\x82\xac", "p\xc3\xa4ss\xe2\x82\xac\xe2\x82\xac",
             "The password can only hold Western European (Latin-1) characters.", 1},
            {"", "123456", "123456", "Please fill in the registered email.", 0},
            {"ab.c@d", "123456", "123456", "Invalid email.", 0},
        };
        for (const auto& c : cases) {
            const QList<QLineEdit*> edits =
                fill(sub, QString::fromUtf8(c.mail), QString::fromUtf8(c.password), QString::fromUtf8(c.confirm));
            sub->OnClickedSubmit();
            EXPECT_EQ(boxes.LastText(), RegisterAccountDlg::tr(c.message));
            EXPECT_EQ(sub->focusWidget(), edits[c.focus]) << c.message;
            EXPECT_TRUE(sub->isVisible());
        }
        boxes.Clear();
        // The & and = are separators in form data, so they would break the password apart if it
        // were sent without escaping. The login at the end proves that it arrived whole.
        fill(sub, email, QStringLiteral("s&cret=1"), QStringLiteral("s&cret=1"));
        sub->OnClickedSubmit();
    });
    // Waited for outside the sub-dialog: the submit closes it, and the login dialog reports the
    // server's answer afterwards.
    ASSERT_TRUE(boxes.WaitForCount(1, kWaitMs));
    EXPECT_EQ(boxes.LastText(), LoginDlg::tr("Registration successful."));
    EXPECT_EQ(dialog->GetRegisterDlg(), nullptr) << "an accepted registration dialog is gone";

    // Registers the same address again with another password. The boxes are not cleared in
    // between, so the answer to this one is box number 2.
    WithSubDialog<RegisterAccountDlg>(&LoginDlg::OnClickedRegisterAccount, &LoginDlg::GetRegisterDlg, [&](RegisterAccountDlg* sub) {
        fill(sub, email, QStringLiteral("another1"), QStringLiteral("another1"));
        sub->OnClickedSubmit();
    });
    ASSERT_TRUE(boxes.WaitForCount(2, kWaitMs));
    // The address also serves as the user name, so the server may name either one as taken.
    EXPECT_TRUE(boxes.LastText() == LoginDlg::tr("The account already exists.") ||
                boxes.LastText() == LoginDlg::tr("The email already exists."))
        << qPrintable(boxes.LastText());

    // The new account works with its reserved characters.
    Edit(dialog, "user_name")->setText(email);
    // The password of the first registration. That it still works also shows that the refused
    // second one, with "another1", changed nothing.
    Edit(dialog, "password")->setText(QStringLiteral("s&cret=1"));
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->OnClickedLogin();
    EXPECT_TRUE(accepted.wait(kWaitMs));
}

// The answer is the same for an unknown address as for a known one; only the known one gets a mail.
TEST_F(AccountDialogs, RecoveryMailsTheKnownAddressOnly) {
    MakeLogin();
    const auto submit = [&](const QString& email) {
        WithSubDialog<RetrievePasswordDlg>(&LoginDlg::OnClickedRetrievePassword, &LoginDlg::GetRetrievePasswordDlg,
                                           [&](RetrievePasswordDlg* sub) {
                                               sub->findChild<QLineEdit*>()->setText(email);
                                               sub->OnClickedSubmit();
                                           });
    };
    // Empty, nothing after the dot, nothing before the @, and a dot before the @ only. These are
    // refused on the spot, so the sub-dialog stays open and WithSubDialog closes it.
    for (const char* invalid : {"", "a@b.", "@b.c", "a.b@c"}) {
        submit(QString::fromLatin1(invalid));
        EXPECT_EQ(boxes.LastText(), RetrievePasswordDlg::tr("Invalid email.")) << invalid;
    }
    EXPECT_EQ(Account()->RequestCount(), 0);
    boxes.Clear();

    const QString mailOnItsWay =
        LoginDlg::tr("If this address has an account, a mail with further instructions is on its way.");
    // Counts the files in the server's outbox folder, where it leaves its mails.
    const auto mails = [&] { return QDir(server.OutboxFolder()).entryList(QDir::Files).size(); };
    submit(QStringLiteral("nobody@example.org"));
    ASSERT_TRUE(boxes.WaitForCount(1, kWaitMs));
    EXPECT_EQ(boxes.LastText(), mailOnItsWay);

    submit(kUser);
    ASSERT_TRUE(boxes.WaitForCount(2, kWaitMs));
    EXPECT_EQ(boxes.LastText(), mailOnItsWay);
    // The server writes the mail after it answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mails() >= 1; }, kWaitMs));
    // One file after two requests: the unknown address, asked first, got none.
    EXPECT_EQ(mails(), 1);
}

// Every answer the registration and the recovery can get, made by the server's test switches,
// shows the login dialog's exact text for it.
TEST_F(AccountDialogs, RegistrationAndRecoveryResultsShowTheirTexts) {
    MakeLogin();
    // The option and value go to the server as two arguments. The message is the English source
    // text and is translated when it is compared.
    struct Answer {
        const char* option;
        const char* value;
        const char* message;
    };
    // One server start per row serves a registration and a recovery.
    const struct {
        // The two halves of a row are independent, and the same number means different things in
        // them: -2 is a taken e-mail for the registration but too many attempts for the recovery.
        // Codes without a text of their own, such as 1 and 3, fall back to the general failure,
        // while an HTTP error or silence counts as a failed connection.
        Answer registration;
        Answer recovery;
    } cases[] = {
        {{"--test-result", "register.php=0", "Registration successful."},
         {"--test-result", "resetPasswd.php=0",
          "If this address has an account, a mail with further instructions is on its way."}},
        {{"--test-result", "register.php=-1", "The account already exists."},
         {"--test-result", "resetPasswd.php=-1", "No account with that e-mail address exists."}},
        {{"--test-result", "register.php=-2", "The email already exists."},
         {"--test-result", "resetPasswd.php=-2", "Too many attempts. Please try again later."}},
        {{"--test-result", "register.php=-4", "Too many attempts. Please try again later."},
         {"--test-result", "resetPasswd.php=-3", "Failed to find Password."}},
        {{"--test-result", "register.php=-3", "Registration failed."},
         {"--test-result", "resetPasswd.php=3", "Failed to find Password."}},
        {{"--test-result", "register.php=1", "Registration failed."},
         {"--test-silent", "resetPasswd.php", "Connection to the server failed."}},
        {{"--test-status", "register.php=500", "Connection to the server failed."},
         {"--test-status", "resetPasswd.php=503", "Connection to the server failed."}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(server.RestartWith({QLatin1String(c.registration.option), QLatin1String(c.registration.value),
                                        QLatin1String(c.recovery.option), QLatin1String(c.recovery.value)}))
            << qPrintable(server.Error());
        // The same client serves all rows, so the timeout is set anew in each one; otherwise the
        // short one would carry over. Its 1000 ms end well before the 10000 ms that the wait for
        // the box allows.
        const bool silent = QLatin1String(c.recovery.option) == QLatin1String("--test-silent");
        // Short only where nothing answers: a long wait would prove nothing more.
        Account()->SetTransferTimeout(silent ? 1000 : AccountThread::kDefaultTransferTimeoutMs);

        SCOPED_TRACE(c.registration.value);
        boxes.Clear();
        WithSubDialog<RegisterAccountDlg>(&LoginDlg::OnClickedRegisterAccount, &LoginDlg::GetRegisterDlg,
                                          [](RegisterAccountDlg* sub) {
                                              const QList<QLineEdit*> edits = sub->findChildren<QLineEdit*>();
                                              edits[0]->setText(QStringLiteral("someone@example.org"));
                                              edits[1]->setText(QStringLiteral("secret2"));
                                              edits[2]->setText(QStringLiteral("secret2"));
                                              sub->OnClickedSubmit();
                                          });
        ASSERT_TRUE(boxes.WaitForCount(1, kWaitMs));
        EXPECT_EQ(boxes.LastText(), LoginDlg::tr(c.registration.message));

        SCOPED_TRACE(c.recovery.value);
        WithSubDialog<RetrievePasswordDlg>(&LoginDlg::OnClickedRetrievePassword, &LoginDlg::GetRetrievePasswordDlg,
                                           [](RetrievePasswordDlg* sub) {
                                               sub->findChild<QLineEdit*>()->setText(kUser);
                                               sub->OnClickedSubmit();
                                           });
        // Box 1 was the registration's answer and was not cleared, so the recovery's answer is the
        // second.
        ASSERT_TRUE(boxes.WaitForCount(2, kWaitMs));
        EXPECT_EQ(boxes.LastText(), LoginDlg::tr(c.recovery.message));
        EXPECT_TRUE(Button(dialog, LoginDlg::tr("Login"))->isEnabled());
    }
}

// After the login the dialog is hidden but still hears the client: a failed re-login of the
// session guard shows its box and leaves the dialog ready, not half-disabled or re-accepted.
TEST_F(AccountDialogs, FailedReLoginOfTheSessionGuardReachesTheHiddenDialog) {
    // QSignalSpy stores the signal's arguments as variants, so the pointer type must be known to
    // the meta-type system before the spy on QueryDeviceList is made.
    qRegisterMetaType<const DeviceAttribute*>("const DeviceAttribute*");
    MakeLogin();
    Edit(dialog, "user_name")->setText(kUser);
    Edit(dialog, "password")->setText(kPassword);
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->OnClickedLogin();
    ASSERT_TRUE(accepted.wait(kWaitMs));
    ASSERT_FALSE(dialog->isVisible());

    // The password changes elsewhere and this run's session ends: the re-login is refused.
    AccountThread elsewhere(server.BaseUrl(), server.CaFile());
    QSignalSpy elsewhereLogin(&elsewhere, &AccountThread::LoginResult);
    QSignalSpy changed(&elsewhere, &AccountThread::UpdatePasswordResult);
    elsewhere.Login(kUser, AccountPassword(kPassword), false);
    ASSERT_TRUE(elsewhereLogin.wait(kWaitMs));
    elsewhere.UpdatePassword(AccountPassword(kPassword), AccountPassword(QStringLiteral("changed1")));
    ASSERT_TRUE(changed.wait(kWaitMs));
    ASSERT_EQ(changed.last().at(0).toInt(), 0);
    // Ends the session on the server while the program's client still holds "secret1", which no
    // longer matches the changed password.
    ASSERT_TRUE(Account()->LogoutAndWait());

    QSignalSpy list(Account(), &AccountThread::QueryDeviceList);
    // Without a session the client has to log in again before it can fetch the list. That attempt
    // is refused, which yields both the box and a list signal without cameras.
    Account()->RequestDeviceList();
    ASSERT_TRUE(boxes.WaitForCount(1, kWaitMs));
    EXPECT_EQ(boxes.LastText(), LoginDlg::tr("User name or password error."));
    // Checks the count instead of calling list.wait(), which needs a new emission: the signal may
    // already have come while the box was awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 1; }, kWaitMs));
    EXPECT_LE(list.last().at(1).toInt(), 0) << "no cameras without a session";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Button(dialog, LoginDlg::tr("Login"))->isEnabled());
    EXPECT_FALSE(dialog->IsCancelled());
    EXPECT_EQ(accepted.count(), 1);

    // With the server gone the guard's re-login reports the connection failure the same way.
    server.Stop();
    Account()->RequestDeviceList();
    ASSERT_TRUE(boxes.WaitForCount(2, kWaitMs));
    EXPECT_EQ(boxes.LastText(), LoginDlg::tr("Connection to the server failed."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 2; }, kWaitMs));
    // The second argument of the signal carries either the number of cameras or, on failure, the
    // client's error code, so receivers must check it before they read the list.
    EXPECT_EQ(list.last().at(1).toInt(), AccountThread::kConnectionFailed);
    EXPECT_TRUE(Button(dialog, LoginDlg::tr("Login"))->isEnabled());
}

// Pictures of the three account windows in every language, each with every text readable whole.
TEST_F(AccountDialogs, Screenshots) {
    // Uses EXPECT, so one bad window does not keep the remaining windows and languages from being
    // pictured.
    const auto picture = [](QWidget* window, const QString& name) {
        EXPECT_FALSE(guitest::SaveScreenshot(window, name).isEmpty()) << name.toStdString();
        const QStringList cut = guitest::CutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n  " << cut.join("\n  ").toStdString();
    };
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                    QStringLiteral("ru"), QStringLiteral("zh")}) {
        std::unique_ptr<guitest::LanguageScope> scope;
        if (language != QLatin1String("en")) {
            scope = std::make_unique<guitest::LanguageScope>(language);
            ASSERT_TRUE(scope->Loaded());
        }
        {
            // The automatic login is left out on purpose: it would start a login and hide the
            // dialog, while the stored name and password just fill the fields for the picture.
            QSettings ini(SettingsPaths::LoginPath(), QSettings::IniFormat);
            ini.setValue(LoginKeys::kUserName, kUser);
            ini.setValue(LoginKeys::kRememberPassword, true);
            ini.setValue(LoginKeys::kPassword, PasswordForm::Encode(kPassword));
        }
        MakeLogin();
        picture(dialog, QStringLiteral("login_dlg_") + language);
        // Created and shown directly instead of through the login dialog's buttons, whose modal
        // loop would block until the window closed.
        auto* registration = new RegisterAccountDlg(dialog);
        registration->setAttribute(Qt::WA_DeleteOnClose);
        registration->InitWindow();
        registration->show();
        picture(registration, QStringLiteral("register_account_dlg_") + language);
        auto* recovery = new RetrievePasswordDlg(dialog);
        recovery->setAttribute(Qt::WA_DeleteOnClose);
        recovery->InitWindow();
        recovery->show();
        picture(recovery, QStringLiteral("retrieve_password_dlg_") + language);
        // Also deletes the two other windows, which are its children, and does so while the
        // translation of this pass is still installed.
        delete dialog;
        dialog = nullptr;
    }
}

} // namespace
