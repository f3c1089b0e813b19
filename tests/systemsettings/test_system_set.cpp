// The system settings window: tabs by mode, the automatic-login box, the recordings folder (and
// that the next recording goes there and the browser lists it), failed writes, and the password
// change against the account server.

#include "GuiTestSupport.h"
#include "KeyboardShortcuts.h"

#include "AccountThread.h"
#include "PasswordForm.h"
#include "FileBrowseDlg.h"
#include "Linkvane.h"
#include "RecordThread.h"
#include "SettingsPaths.h"
#include "ClipSigningKey.h"
#include "SystemSetDlg.h"
#include "SystemSetWidget.h"
#include "record/RecordPaths.h"
#include "records/IoTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("alice");

class SystemSet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        account()->Login(kUser, AccountPassword(QStringLiteral("secret1")), true);
    }
    void TearDown() override { delete dialog.data(); }

    AccountThread* account() { return program.Init().GetAccountThread(); }

    void Open(AccountThread* client) {
        dialog = new SystemSetDlg(client);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->InitWindow();
        dialog->show();
    }
    QPushButton* Button(const QString& text) {
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
    QStringList TabTexts() {
        auto* tabs = dialog->findChild<QTabWidget*>();
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
        }
        return texts;
    }
    QLineEdit* PathEdit() { return dialog->findChild<SystemSetWidget*>()->findChild<QLineEdit*>(); }
    QList<QLineEdit*> PasswordEdits() { return dialog->findChildren<QLineEdit*>(QStringLiteral("password")); }

    guitest::EmulatedCameras cameras{1}; // before the program: it reads the P2P settings at start
    guitest::ProgramUnderTest program;
    guitest::MessageBoxResponder boxes{QMessageBox::Ok};
    QPointer<SystemSetDlg> dialog;
};

TEST_F(SystemSet, LocalModeHasNoPasswordTabAndTheAutoLoginBoxFollowsRememberedPasswords) {
    {
        QSettings login(SettingsPaths::LoginPath(), QSettings::IniFormat);
        login.setValue(QString::fromLatin1(LoginKeys::kRememberPassword), false);
        login.setValue(QString::fromLatin1(LoginKeys::kAutoLogin), true);
    }
    Open(account());
    EXPECT_EQ(TabTexts(), (QStringList{QStringLiteral("System setup"), QStringLiteral("Version")}));
    auto* autoLogin = dialog->findChild<QCheckBox*>();
    EXPECT_FALSE(autoLogin->isEnabled());
    EXPECT_FALSE(autoLogin->isChecked());
    EXPECT_TRUE(PathEdit()->text().endsWith(QStringLiteral("/../temp")));
    guitest::SaveScreenshot(dialog, QStringLiteral("system_set_dlg_local_en"));
    Button(QStringLiteral("Submit"))->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(boxes.Count(), 0);
    const QSettings login(SettingsPaths::LoginPath(), QSettings::IniFormat);
    EXPECT_FALSE(login.value(QString::fromLatin1(LoginKeys::kAutoLogin)).toBool());
}

TEST_F(SystemSet, UnusableFolderOrSettingsFileIsReportedAndTheWindowStays) {
    QFile file(program.Path(QStringLiteral("not_a_folder")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Open(account());
    PathEdit()->setText(file.fileName());
    Button(QStringLiteral("Submit"))->click();
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("The recording path is not a folder."));
    EXPECT_TRUE(dialog->isVisible());

    // The user's settings folder is a file: systemset.ini cannot be written.
    QDir(program.Path(QStringLiteral("conf/") + kUser)).removeRecursively();
    QFile blocker(program.Path(QStringLiteral("conf/") + kUser));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    delete dialog.data();
    Open(account());
    PathEdit()->clear();
    Button(QStringLiteral("Submit"))->click();
    ASSERT_TRUE(boxes.WaitForCount(2));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("The settings could not be saved."));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SystemSet, ANewRecordingFolderTakesTheNextRecordingAndTheBrowserListsIt) {
    ASSERT_TRUE(cameras.Ok());
    Linkvane& session = program.Session();
    const QString uid = cameras.Uid(0);
    ASSERT_TRUE(session.AddSession(uid, cameras.Name(0), cameras.Password(0)));
    ASSERT_TRUE(session.Reconnect(uid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsConnected(uid); }, 10000));

    const QString folder = program.Path(QStringLiteral("elsewhere/recordings"));
    Open(account());
    PathEdit()->setText(folder);
    Button(QStringLiteral("Submit"))->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(record::SaveDirectory(kUser), folder);

    ASSERT_TRUE(session.StartRecvFrame(uid));
    ASSERT_TRUE(session.PostIOCtrl(uid, IoGetVideoQualityReq, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto* quality = session.GetVideoQuality(uid);
        return quality && quality->resolution != 0;
    }, 5000));
    ASSERT_TRUE(session.StartRecord(kUser, uid));
    int reached = 0;
    QObject context;
    QObject::connect(session.GetRecord(uid), &RecordThread::ChangedTimeAndSize, &context,
                     [&](const QString&, int time, int) { reached = time; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached >= 1000; }, 10000));
    bool finished = false;
    QObject::connect(session.GetRecord(uid), &RecordThread::RecordFinished, &context, [&] { finished = true; });
    ASSERT_TRUE(session.StopRecord(uid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000)) << "the recording was not finished";

    QPointer<FileBrowseDlg> browser = new FileBrowseDlg;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->InitWindow();
    browser->AddDevice(CameraUid(uid), cameras.Name(0));
    browser->show();
    browser->findChild<QComboBox*>(QStringLiteral("video_type"))->setCurrentIndex(1);
    QSignalSpy listed(browser.data(), &FileBrowseDlg::LocalListed);
    browser->findChild<QPushButton*>(QStringLiteral("common_app_small"))->click();
    ASSERT_TRUE(listed.wait(10000));
    const QList<Event> events = browser->Events(uid);
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].path.startsWith(folder + QStringLiteral("/video/")));
    delete browser.data();
}

TEST_F(SystemSet, PasswordChangeWithTheServerGoneIsAFailureAndTheWindowStays) {
    // A loopback port that nobody listens on any more.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    AccountThread server(QStringLiteral("http://127.0.0.1:%1").arg(port));
    server.SetTransferTimeout(2000);
    server.Login(kUser, AccountPassword(QStringLiteral("secret1")), false);
    Open(&server);
    EXPECT_EQ(TabTexts().first(), QStringLiteral("Password setup"));
    auto edits = PasswordEdits();
    ASSERT_EQ(edits.size(), 3);
    edits[0]->setText(QStringLiteral("secret1"));
    edits[1]->setText(QStringLiteral("secret2"));
    edits[2]->setText(QStringLiteral("secret3"));
    Button(QStringLiteral("Submit"))->click();
    ASSERT_TRUE(boxes.WaitForCount(1));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("The two passwords are different."));
    edits[2]->setText(QStringLiteral("secret2"));
    guitest::SaveScreenshot(dialog, QStringLiteral("system_set_dlg_password_en"));
    QSignalSpy result(&server, &AccountThread::UpdatePasswordResult);
    Button(QStringLiteral("Submit"))->click();
    EXPECT_FALSE(Button(QStringLiteral("Submit"))->isEnabled()) << "one request at a time";
    ASSERT_TRUE(result.wait(15000));
    ASSERT_TRUE(boxes.WaitForCount(2));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Connection to the server failed."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    delete dialog.data();
}

TEST_F(SystemSet, PasswordChangeAgainstTheAccountServer) {
    guitest::AccountServer server;
    ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
    const QString email = QStringLiteral("bob@example.com");
    ASSERT_TRUE(server.AddUser(email, QStringLiteral("secret1")));
    AccountThread client(server.BaseUrl(), server.CaFile());
    QSignalSpy login(&client, &AccountThread::LoginResult);
    client.Login(email, AccountPassword(QStringLiteral("secret1")), false);
    ASSERT_TRUE(login.wait(10000));
    ASSERT_EQ(login.takeFirst().at(0).toInt(), 0);
    {
        QSettings stored(SettingsPaths::LoginPath(), QSettings::IniFormat);
        stored.setValue(QString::fromLatin1(LoginKeys::kRememberPassword), true);
        stored.setValue(QString::fromLatin1(LoginKeys::kPassword), PasswordForm::Encode(QStringLiteral("secret1")));
    }

    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* message; // empty: the window closes
    };
    const Case cases[] = {
        {"wrong1", "secret2", "The old password validation failed."},
        {"secret1", "abc", "Changing the password failed."},
        {"secret1", "secret2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newPassword);
        delete dialog.data();
        Open(&client);
        auto edits = PasswordEdits();
        edits[0]->setText(QString::fromLatin1(c.oldPassword));
        edits[1]->setText(QString::fromLatin1(c.newPassword));
        edits[2]->setText(QString::fromLatin1(c.newPassword));
        QSignalSpy result(&client, &AccountThread::UpdatePasswordResult);
        const int boxesBefore = boxes.Count();
        Button(QStringLiteral("Submit"))->click();
        ASSERT_TRUE(result.wait(15000));
        if (QByteArray(c.message).isEmpty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(boxes.Count(), boxesBefore);
        } else {
            ASSERT_TRUE(boxes.WaitForCount(boxesBefore + 1));
            EXPECT_EQ(boxes.LastText(), QString::fromLatin1(c.message));
            EXPECT_TRUE(dialog->isVisible());
        }
    }
    // The remembered login and a fresh login both use the new password now.
    const QSettings stored(SettingsPaths::LoginPath(), QSettings::IniFormat);
    EXPECT_EQ(PasswordForm::Decode(stored.value(QString::fromLatin1(LoginKeys::kPassword)).toString()),
              QStringLiteral("secret2"));
    AccountThread again(server.BaseUrl(), server.CaFile());
    QSignalSpy relogin(&again, &AccountThread::LoginResult);
    again.Login(email, AccountPassword(QStringLiteral("secret2")), false);
    ASSERT_TRUE(relogin.wait(10000));
    EXPECT_EQ(relogin.takeFirst().at(0).toInt(), 0);

    // The server gone: a failure, and the window stays.
    server.Stop();
    delete dialog.data();
    Open(&client);
    auto edits = PasswordEdits();
    edits[0]->setText(QStringLiteral("secret2"));
    edits[1]->setText(QStringLiteral("secret3"));
    edits[2]->setText(QStringLiteral("secret3"));
    QSignalSpy result(&client, &AccountThread::UpdatePasswordResult);
    const int boxesBefore = boxes.Count();
    Button(QStringLiteral("Submit"))->click();
    ASSERT_TRUE(result.wait(20000));
    ASSERT_TRUE(boxes.WaitForCount(boxesBefore + 1));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Connection to the server failed."));
    EXPECT_TRUE(dialog->isVisible());
    delete dialog.data();
}

TEST_F(SystemSet, TheVersionPageShowsTheKeyThatSignsExportedClips) {
    Open(account());
    auto* key = dialog->findChild<QLabel*>(QStringLiteral("signing_key"));
    ASSERT_NE(key, nullptr);
    const SigningKey signing = ClipSigningKey::Get();
    ASSERT_TRUE(signing.isValid());
    EXPECT_TRUE(key->text().endsWith(PublicKeyText(signing.publicKey()))) << key->text().toStdString();
    EXPECT_TRUE(key->textInteractionFlags() & Qt::TextSelectableByMouse) << "to be copied for a recipient";
}

TEST_F(SystemSet, ScreenshotInGerman) {
    guitest::LanguageScope german(QStringLiteral("de"));
    AccountThread server(QStringLiteral("http://127.0.0.1:9"));
    server.Login(kUser, AccountPassword(QStringLiteral("secret1")), false);
    Open(&server);
    EXPECT_EQ(TabTexts().first(), QStringLiteral("Passwort"));
    guitest::SaveScreenshot(dialog, QStringLiteral("system_set_dlg_de"));
    delete dialog.data();
}

// The version page lists every key the windows bind, each with its keys and what it does, in the
// window's language; Tab reaches the page's tabs.
TEST_F(SystemSet, TheVersionPageListsEveryShortcutInTheLanguage) {
    std::map<QString, QStringList> descriptions;
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        guitest::LanguageScope scope(language);
        Open(account());
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_TRUE(tabs->tabBar()->focusPolicy() & Qt::TabFocus) << "Tab cannot reach the pages";
        tabs->setCurrentIndex(tabs->count() - 1);
        auto* list = dialog->findChild<QTableWidget*>("shortcut_list");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->rowCount(), shortcuts::All().size());
        for (int row = 0; row < list->rowCount(); ++row) {
            EXPECT_FALSE(list->item(row, 0)->text().isEmpty()) << "row " << row << " names no keys";
            descriptions[language].append(list->item(row, 1)->text());
        }
        guitest::SaveScreenshot(dialog, QStringLiteral("system_set_dlg_version_") + language);
        delete dialog.data();
    }
    for (int row = 0; row < descriptions["en"].size(); ++row) {
        EXPECT_NE(descriptions["de"].at(row), descriptions["en"].at(row))
            << "untranslated: " << descriptions["en"].at(row).toStdString();
    }
}

} // namespace
