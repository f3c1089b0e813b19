// The main window in server mode against the real account server on loopback and emulated
// cameras: the account's cameras are listed and connect; add, delete, a delete the server no
// longer knows, a second delete while one is pending, and an add the server refuses because the
// account holds the camera already.

#include "DeviceListFixture.h"

#include "AddDeviceDlg.h"
#include "DeviceListWidget.h"

#include "AccountServerProcess.h"
#include "Linkvane.h"
#include "SessionThread.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace devicelisttest {
namespace {

using Status = SessionThread::Status;

const std::string kEmail = "demo@example.com";
const std::string kPassword = "secret-1";

camsim::CameraOptions Plain() {
    camsim::CameraOptions options;
    options.seedRecordings = 0;
    return options;
}

class ServerModeWindow : public DeviceListFixture {
protected:
    void StartServer() {
        ASSERT_TRUE(m_server.start()) << m_server.error();
        ASSERT_TRUE(m_server.addUser(kEmail, kPassword)) << m_server.error();
    }
    DeviceListDlg* OpenServerWindow() {
        m_account = std::make_unique<AccountThread>(QString::fromStdString(m_server.baseUrl()),
                                                    QString::fromStdString(m_server.caFile()));
        QSignalSpy login(m_account.get(), &AccountThread::LoginResult);
        m_account->Login(QString::fromStdString(kEmail), QString::fromStdString(kPassword), false);
        EXPECT_TRUE(login.count() > 0 || login.wait(10000));
        EXPECT_EQ(login.value(0).value(0).toInt(), 0);
        m_window = new DeviceListDlg(m_account.get(), &m_program->Session());
        m_window->InitWindow();
        m_window->show();
        return m_window;
    }
    // The account's cameras as the server lists them now.
    QStringList ServerUids() {
        QStringList uids;
        bool answered = false;
        auto connection = QObject::connect(m_account.get(), &AccountThread::QueryDeviceList,
                                           [&](const DeviceAttribute* list, int count) {
                                               for (int i = 0; list && i < count; ++i)
                                                   uids << QString::fromLatin1(list[i].uid);
                                               answered = true;
                                           });
        m_account->RequestDeviceList();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
        QObject::disconnect(connection);
        uids.sort();
        return uids;
    }

    // The add dialog as the window opens it: its duplicate check and its result wired to the window.
    struct AddForm {
        QPointer<AddDeviceDlg> dialog;
        QLineEdit* name = nullptr;
        QLineEdit* uid = nullptr;
        QLineEdit* password = nullptr;
        QPushButton* submit = nullptr;

        void Fill(const QString& nameText, const QString& uidText, const QString& passwordText) const {
            name->setText(nameText);
            uid->setText(uidText);
            password->setText(passwordText);
        }
    };
    AddForm OpenAddDialog(DeviceListDlg* window) {
        AddForm form;
        auto* dialog = new AddDeviceDlg(m_account.get(), false, QString(), QString(), QString(), window);
        form.dialog = dialog;
        dialog->SetDuplicateCheck([window](const DeviceAttribute& d) { return window->DuplicateRefusal(d, false); });
        QObject::connect(dialog, &AddDeviceDlg::UpdateDevice, window,
                         qOverload<DeviceAttribute, bool>(&DeviceListDlg::OnAddDevice));
        dialog->InitWindow();
        dialog->show();
        const auto edits = dialog->findChildren<QLineEdit*>();
        EXPECT_EQ(edits.size(), 3);
        form.name = edits.value(0);
        form.uid = edits.value(1);
        form.password = edits.value(2);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == AddDeviceDlg::tr("Submit"))
                form.submit = button;
        EXPECT_NE(form.submit, nullptr);
        return form;
    }

    accounttest::AccountServerProcess m_server;
};

TEST_F(ServerModeWindow, AccountCamerasAreListedAndChangedOnTheServer) {
    StartCameras({Plain(), Plain(), Plain()});
    StartServer();
    ASSERT_TRUE(m_server.addCamera(kEmail, Listed(0).uid.toStdString(), "Hall", Listed(0).password.toStdString()));
    DeviceListDlg* window = OpenServerWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(Listed(0).uid) == 0; }, 10000));
    EXPECT_EQ(window->ItemOf(Listed(0).uid)->GetName(), QStringLiteral("Hall"));
    EXPECT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));
    EXPECT_TRUE(window->RefreshButton()->isEnabled());
    EXPECT_TRUE(LocalListUids().isEmpty()) << "server mode keeps no local list";

    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    // Add through the dialog: the server stores it, then the list shows it.
    AddForm form = OpenAddDialog(window);
    ASSERT_TRUE(form.submit && form.password) << "the dialog has three edits and a submit button";
    // A name the list has is refused before the server is asked.
    form.Fill(QStringLiteral("Hall"), Listed(1).uid, Listed(1).password);
    form.submit->click();
    EXPECT_EQ(boxes.LastText(), DeviceListDlg::tr("The device has been added."));
    EXPECT_EQ(ServerUids(), QStringList{Listed(0).uid});
    form.name->setText(QStringLiteral("Porch"));
    form.submit->click();
    EXPECT_FALSE(form.submit->isEnabled()) << "until the server answers";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.dialog.isNull(); }, 10000));
    ASSERT_GE(window->RowOf(Listed(1).uid), 0);
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
    QStringList both{Listed(0).uid, Listed(1).uid};
    both.sort();
    EXPECT_EQ(ServerUids(), both);

    // Two deletes in a row: the second waits for the first to finish and is refused.
    boxes.Clear();
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(Listed(0).uid), 0));
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(Listed(1).uid), 0));
    EXPECT_EQ(boxes.Count(), 1) << "only the first delete asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(Listed(0).uid) < 0; }, 10000));
    EXPECT_GE(window->RowOf(Listed(1).uid), 0);
    EXPECT_EQ(ServerUids(), QStringList{Listed(1).uid});

    // A camera the server does not know (-2): the message, then the row goes.
    DeviceAttribute stranger;
    FillDeviceAttribute(stranger, QStringLiteral("Stranger"), Listed(2).uid, Listed(2).password);
    window->OnUpdateDevice(stranger);
    ASSERT_GE(window->RowOf(Listed(2).uid), 0);
    boxes.Clear();
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(Listed(2).uid), 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(Listed(2).uid) < 0; }, 10000));
    EXPECT_EQ(boxes.LastText(), DeviceListDlg::tr("The device dose not exist."));
    EXPECT_EQ(m_program->Session().GetSession(Listed(2).uid), nullptr);
}

TEST_F(ServerModeWindow, AddingACameraTheServerAlreadyHoldsIsRefusedWithTheDialogsText) {
    StartCameras({Plain(), Plain()});
    StartServer();
    // The server refuses a camera per account: another account's camera may be added.
    const std::string otherEmail = "other@example.com";
    ASSERT_TRUE(m_server.addUser(otherEmail, "secret-2")) << m_server.error();
    ASSERT_TRUE(m_server.addCamera(otherEmail, Listed(1).uid.toStdString(), "Theirs", "pw-1"));
    DeviceListDlg* window = OpenServerWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RefreshButton()->isEnabled(); }, 10000));
    EXPECT_EQ(window->ListView()->count(), 0);
    // Added to this account behind the window's back (another client of the same account), so the
    // window's own duplicate check lets it through to the server.
    ASSERT_TRUE(m_server.addCamera(kEmail, Listed(0).uid.toStdString(), "Hall", Listed(0).password.toStdString()));

    guitest::MessageBoxResponder boxes;
    AddForm form = OpenAddDialog(window);
    ASSERT_TRUE(form.submit && form.password) << "the dialog has three edits and a submit button";
    form.Fill(QStringLiteral("Porch"), Listed(0).uid, Listed(0).password);
    form.submit->click();
    EXPECT_FALSE(form.submit->isEnabled()) << "until the server answers";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.submit->isEnabled(); }, 10000));
    EXPECT_EQ(boxes.Texts(), QStringList{DeviceListDlg::tr("The device has been added.")});
    EXPECT_FALSE(form.dialog.isNull()) << "the dialog stays open";
    EXPECT_LT(window->RowOf(Listed(0).uid), 0) << "no row for a refused camera";
    EXPECT_EQ(ServerUids(), QStringList{Listed(0).uid}) << "held once, as before";

    // The other account's camera is accepted in the same dialog.
    boxes.Clear();
    form.Fill(QStringLiteral("Gate"), Listed(1).uid, Listed(1).password);
    form.submit->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.dialog.isNull(); }, 10000));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    ASSERT_GE(window->RowOf(Listed(1).uid), 0);
    EXPECT_EQ(window->ItemOf(Listed(1).uid)->GetName(), QStringLiteral("Gate"));
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
    QStringList both{Listed(0).uid, Listed(1).uid};
    both.sort();
    EXPECT_EQ(ServerUids(), both);
}

} // namespace
} // namespace devicelisttest
