// The main window in server mode against the real account server on loopback and emulated
// cameras: the account's cameras are listed and connect; add, delete, a delete the server no
// longer knows, a second delete while one is pending, and an add the server refuses because the
// account holds the camera already; a camera password changed in the settings window and accepted
// by the camera is kept on the server; overlapping camera edits each reach the window that asked.

#include "DeviceListFixture.h"

#include "AddDeviceDlg.h"
#include "DeviceListWidget.h"

#include "AccountServerProcess.h"
#include "DeviceSetDlg.h"
#include "Linkvane.h"
#include "MaintenanceWidget.h"
#include "Openers.h"
#include "SessionThread.h"
#include "records/TextQt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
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
        m_account->Login(QString::fromStdString(kEmail), AccountPassword(QString::fromStdString(kPassword)), false);
        EXPECT_TRUE(login.count() > 0 || login.wait(10000));
        EXPECT_EQ(login.value(0).value(0).toInt(), 0);
        m_window = new DeviceListDlg(m_account.get(), &m_program->Session());
        m_window->setAttribute(Qt::WA_DeleteOnClose);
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
        auto* dialog = new AddDeviceDlg(m_account.get(), false, QString(), CameraPassword(QString()), CameraUid(QString()), window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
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

TEST_F(ServerModeWindow, CameraPasswordAcceptedByTheCameraIsKeptOnTheServer) {
    StartCameras({Plain()});
    StartServer();
    const ListedCamera camera = Listed(0);
    ASSERT_TRUE(m_server.addCamera(kEmail, camera.uid.toStdString(), "Hall", camera.password.toStdString()));
    DeviceListDlg* window = OpenServerWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(CameraUid(camera.uid)) == 0; }, 10000));
    ASSERT_TRUE(WaitForStatus(camera.uid, Status::Status_Online));
    // Wired as the program wires it.
    GetOpeners().storeCameraPassword = [window](const CameraUid& uid, const CameraPassword& password) {
        window->StoreCameraPassword(uid, password);
    };
    const auto unwire = qScopeGuard([] { GetOpeners().storeCameraPassword = nullptr; });
    const auto serverPassword = [&] {
        QString password;
        bool answered = false;
        auto connection = QObject::connect(m_account.get(), &AccountThread::QueryDeviceList,
                                           [&](const DeviceAttribute* list, int count) {
                                               for (int i = 0; list && i < count; ++i)
                                                   if (records::Latin1Text(list[i].uid) == camera.uid)
                                                       password = records::Latin1Text(list[i].password);
                                               answered = true;
                                           });
        m_account->RequestDeviceList();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
        QObject::disconnect(connection);
        return password;
    };

    // The settings window, once the camera's capabilities are known (the live view asks for them).
    Linkvane& session = m_program->Session();
    session.PostIOCtrl(camera.uid, IoGetModelConfigReq, nullptr, 0);
    session.PostIOCtrl(camera.uid, IoGetAttributeReq, nullptr, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            SMsgAVIoctrlDevModelConfig model{};
            SMsgAVIoctrlGetAttributeResp attribute{};
            const auto* cachedModel = session.GetModelConfig(camera.uid);
            const auto* cachedAttribute = session.GetAttribute(camera.uid);
            return cachedModel && cachedAttribute && session.CopyCache(camera.uid, cachedModel, &model) &&
                   session.CopyCache(camera.uid, cachedAttribute, &attribute) && records::ModelConfigReceived(model) &&
                   attribute.resolution != 0;
        },
        10000));
    guitest::MessageBoxResponder boxes;
    QSignalSpy stored(m_account.get(), &AccountThread::DeviceUpdateResult);
    auto* settings = new DeviceSetDlg(&session, QStringLiteral("Hall"), CameraUid(camera.uid));
    settings->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DeviceSetDlg> alive(settings);
    settings->InitWindow();
    settings->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive && alive->AllPagesFilled(); }, 15000));
    settings->MaintenancePage()->findChild<QLineEdit*>(QStringLiteral("old_password"))->setText(camera.password);
    settings->MaintenancePage()->findChild<QLineEdit*>(QStringLiteral("new_password"))->setText(QStringLiteral("n3w-Pass"));
    settings->OnSubmit();

    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.count() == 1; }, 15000));
    EXPECT_EQ(stored.at(0).at(0).toInt(), 0);
    EXPECT_EQ(m_cameras->Camera(0).password(), "n3w-Pass");
    EXPECT_EQ(window->ItemOf(CameraUid(camera.uid))->GetPassword().text(), QStringLiteral("n3w-Pass"));
    EXPECT_EQ(serverPassword(), QStringLiteral("n3w-Pass"));
    EXPECT_TRUE(LocalListUids().isEmpty()) << "server mode keeps no local list";

    // The next login uses it.
    const auto sessions = m_cameras->Camera(0).counters().sessionsOpened.load();
    m_cameras->Camera(0).dropSessions();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_cameras->Camera(0).counters().sessionsOpened.load() > sessions && session.IsConnected(camera.uid); },
        30000));
    EXPECT_TRUE(WaitForStatus(camera.uid, Status::Status_Online));
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().join('|').toStdString();
    delete alive.data();
}

// The modify dialog and the list's password store both wait for an update result of the account
// client, sent back to back and so answered in either order: each takes its own. The dialog's
// camera is unknown to the server (-2), the stored password is accepted (0).
TEST_F(ServerModeWindow, OverlappingUpdatesEachReachTheWindowThatAsked) {
    StartCameras({Plain(), Plain()});
    StartServer();
    const ListedCamera held = Listed(0);
    const ListedCamera stranger = Listed(1);
    ASSERT_TRUE(m_server.addCamera(kEmail, held.uid.toStdString(), "Hall", held.password.toStdString()));
    DeviceListDlg* window = OpenServerWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(CameraUid(held.uid)) == 0; }, 10000));

    guitest::MessageBoxResponder boxes;
    QPointer<AddDeviceDlg> dialog = new AddDeviceDlg(m_account.get(), true, QStringLiteral("Porch"),
                                                     CameraPassword(stranger.password), CameraUid(stranger.uid), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy accepted(dialog.data(), &AddDeviceDlg::UpdateDevice);
    dialog->InitWindow();
    dialog->show();
    QPushButton* submit = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == AddDeviceDlg::tr("Submit"))
            submit = button;
    ASSERT_NE(submit, nullptr);

    QSignalSpy answers(m_account.get(), &AccountThread::DeviceUpdateResult);
    window->StoreCameraPassword(CameraUid(held.uid), CameraPassword(QStringLiteral("n3w-Pass")));
    submit->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 10000));
    ASSERT_TRUE(boxes.WaitForNoneOpen());
    EXPECT_EQ(boxes.Texts(), QStringList{AddDeviceDlg::tr("The device dose not exist.")})
        << "the dialog reports its own failure, the list has nothing to report";
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_EQ(accepted.count(), 0) << "the password store's success did not close the dialog";
    EXPECT_FALSE(dialog.isNull());
    EXPECT_EQ(window->ItemOf(CameraUid(held.uid))->GetPassword().text(), QStringLiteral("n3w-Pass"));
    delete dialog.data();
}

TEST_F(ServerModeWindow, AccountCamerasAreListedAndChangedOnTheServer) {
    StartCameras({Plain(), Plain(), Plain()});
    StartServer();
    ASSERT_TRUE(m_server.addCamera(kEmail, Listed(0).uid.toStdString(), "Hall", Listed(0).password.toStdString()));
    DeviceListDlg* window = OpenServerWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(CameraUid(Listed(0).uid)) == 0; }, 10000));
    EXPECT_EQ(window->ItemOf(CameraUid(Listed(0).uid))->GetName(), QStringLiteral("Hall"));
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
    ASSERT_GE(window->RowOf(CameraUid(Listed(1).uid)), 0);
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
    QStringList both{Listed(0).uid, Listed(1).uid};
    both.sort();
    EXPECT_EQ(ServerUids(), both);

    // Two deletes in a row, the first one twice: each result removes its own camera.
    boxes.Clear();
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(CameraUid(Listed(0).uid)), 0));
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(CameraUid(Listed(0).uid)), 0));
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(CameraUid(Listed(1).uid)), 0));
    EXPECT_EQ(boxes.Count(), 2) << "a delete already running is not asked again";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->RowOf(CameraUid(Listed(0).uid)) < 0 && window->RowOf(CameraUid(Listed(1).uid)) < 0; },
        10000));
    ASSERT_TRUE(boxes.WaitForNoneOpen());
    EXPECT_EQ(boxes.Count(), 2) << boxes.Texts().join('|').toStdString();
    EXPECT_TRUE(ServerUids().isEmpty());

    // A camera the server does not know (-2): the message, then the row goes.
    DeviceAttribute stranger;
    FillDeviceAttribute(stranger, QStringLiteral("Stranger"), CameraUid(Listed(2).uid), CameraPassword(Listed(2).password));
    window->OnUpdateDevice(stranger);
    ASSERT_GE(window->RowOf(CameraUid(Listed(2).uid)), 0);
    boxes.Clear();
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(CameraUid(Listed(2).uid)), 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowOf(CameraUid(Listed(2).uid)) < 0; }, 10000));
    ASSERT_TRUE(boxes.WaitForCount(2)) << "the question, then the answer's message";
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
    ASSERT_TRUE(boxes.WaitForNoneOpen());
    EXPECT_EQ(boxes.Texts(), QStringList{DeviceListDlg::tr("The device has been added.")});
    EXPECT_FALSE(form.dialog.isNull()) << "the dialog stays open";
    EXPECT_LT(window->RowOf(CameraUid(Listed(0).uid)), 0) << "no row for a refused camera";
    EXPECT_EQ(ServerUids(), QStringList{Listed(0).uid}) << "held once, as before";

    // The other account's camera is accepted in the same dialog.
    boxes.Clear();
    form.Fill(QStringLiteral("Gate"), Listed(1).uid, Listed(1).password);
    form.submit->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.dialog.isNull(); }, 10000));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    ASSERT_GE(window->RowOf(CameraUid(Listed(1).uid)), 0);
    EXPECT_EQ(window->ItemOf(CameraUid(Listed(1).uid))->GetName(), QStringLiteral("Gate"));
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
    QStringList both{Listed(0).uid, Listed(1).uid};
    both.sort();
    EXPECT_EQ(ServerUids(), both);
}

} // namespace
} // namespace devicelisttest
