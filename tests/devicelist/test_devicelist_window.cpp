// The main window in local mode against emulated cameras on loopback: cameras listed and their
// states followed, add/modify/delete with their refusals, the alarm count and the alarm window,
// the schedule recording and the exit that stops it, a window without a tray, a camera password
// the camera accepted kept in the local list.

#include "DeviceListFixture.h"
#include "LocalModeFolder.h"

#include "AddDeviceDlg.h"
#include "AlarmCenter.h"
#include "CameraNameField.h"
#include "InitManagement.h"
#include "AlarmMsgDlg.h"
#include "AlarmEventText.h"
#include "DesktopNotifier.h"
#include "Openers.h"
#include "PrivateNotificationBus.h"
#include "DeviceListWidget.h"
#include "LocalDeviceList.h"
#include "RtspCameraList.h"
#include "SettingsPaths.h"
#include "WhenShown.h"

#include "Linkvane.h"
#include "SessionThread.h"
#include "records/TextQt.h"

#include "p2p/P2PDevice.h"

#include <QApplication>
#include <QDialog>
#include <QDBusMessage>
#include <QDateEdit>
#include <QDirIterator>
#include <QLabel>
#include <QKeyEvent>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>

#include <iterator>
#include <map>

namespace devicelisttest {
namespace {

using Status = SessionThread::Status;

// The option defaults stand except that no recordings are seeded.
camsim::CameraOptions Plain() {
    camsim::CameraOptions options;
    options.seedRecordings = 0;
    return options;
}

// The add dialog's three edits in form order: name, UID, password.
struct AddForm {
    QLineEdit* name;
    QLineEdit* uid;
    QLineEdit* password;
    QPushButton* submit;
};

AddForm FormOf(AddDeviceDlg* dialog) {
    QPushButton* submit = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == AddDeviceDlg::tr("Submit"))
            submit = button;
    AddForm form{dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit")),
                 dialog->findChild<QLineEdit*>(QStringLiteral("uidEdit")),
                 dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), submit};
    EXPECT_TRUE(form.name && form.uid && form.password);
    return form;
}

TEST_F(DeviceListFixture, LocalModeShowsItsLabelInTheLanguageNotItsFolderName) {
    StartCameras({});
    guitest::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.Loaded());
    m_account = std::make_unique<AccountThread>(QStringLiteral("https://127.0.0.1:1"));
    m_account->Login(QString::fromLatin1(LocalModeFolder::kUserName), AccountPassword(), true);
    m_window = new DeviceListDlg(m_account.get(), &m_program->Session());
    m_window->InitWindow();
    m_window->show();
    auto* name = m_window->findChild<QLabel*>(QStringLiteral("account_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Lokaler Modus"));
    guitest::SaveScreenshot(m_window, QStringLiteral("device_list_dlg_local_mode_de"));
}

TEST_F(DeviceListFixture, ListedCamerasConnectAndTheirRowsFollowTheSessionState) {
    StartCameras({Plain(), Plain(), Plain()});
    ListedCamera refused = Listed(2);
    refused.password = QStringLiteral("not-the-password");
    SeedLocalList({Listed(0), Listed(1), refused});
    // One password in the readable legacy form, as a set-up script writes it.
    const QString listPath = SettingsPaths::DeviceListPath(kUser);
    QSettings(listPath, QSettings::IniFormat)
        .setValue(QStringLiteral("group1/password"), QString::fromLatin1(Listed(1).password.toUtf8().toBase64().toHex()));
    DeviceListDlg* window = OpenWindow();
    ASSERT_EQ(window->ListView()->count(), 3);
    EXPECT_EQ(window->ItemOf(CameraUid(Listed(0).uid))->GetName(), Listed(0).name);

    EXPECT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(refused.uid, Status::Status_InvalidPassword));
    EXPECT_TRUE(window->RefreshButton()->isEnabled());
    EXPECT_TRUE(QSettings(listPath, QSettings::IniFormat).value(QStringLiteral("group1/password")).toString().startsWith(QStringLiteral("sealed:")))
        << "the legacy form is sealed once the list is shown";
    guitest::SaveScreenshot(window, QStringLiteral("device_list_dlg_states_en"));

    // The camera went away and comes back.
    m_cameras->Camera(0).goAway();
    EXPECT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Offline));
    m_cameras->Camera(0).comeBack();
    EXPECT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online, 15000));

    // The camera learnt its name from the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QString::fromStdString(m_cameras->Camera(1).name()) == Listed(1).name; }, 3000));

    // A refresh re-applies the list: nothing is removed, nothing doubled.
    window->RefreshButton()->click();
    EXPECT_EQ(window->ListView()->count(), 3);
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
}

// Return belongs to the camera list: pressed before a camera is chosen, it opens nothing, and no
// button of the window (the add button first of all) takes it as the window's default.
TEST_F(DeviceListFixture, ReturnBeforeACameraIsChosenOpensNothing) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    ASSERT_EQ(window->ListView()->count(), 1);
    // A dialog run in its own loop is answered there, so the key press below returns.
    guitest::WhenShown<AddDeviceDlg> added([](AddDeviceDlg* dialog) { dialog->reject(); });
    window->ListView()->setCurrentIndex(QModelIndex());
    window->ListView()->setFocus();
    // Handled at once: whatever Return opens is open when the press returns.
    QTest::keyClick(window->ListView(), Qt::Key_Return);
    EXPECT_FALSE(added.Acted()) << "Return with no camera chosen opened the add dialog";
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget != window && widget->isVisible() && qobject_cast<QDialog*>(widget) != nullptr)
            << "Return with no camera chosen opened " << widget->metaObject()->className();
    }
}

// RTSP cameras kept in the local list sit beside the P2P cameras with the same states: online
// from their first picture, and a wrong password says so.
TEST_F(DeviceListFixture, RtspCamerasOfTheLocalListSitBesideTheP2PCamerasWithTheSameStates) {
    camsim::RtspServerOptions rtsp;
    rtsp.password = "rtsp-pass";
    StartCameras({Plain(), Plain()}, rtsp);
    SeedLocalList({Listed(0)});
    const auto rtspEntry = [&](const QString& name, const QString& password) {
        RtspCameraList::Entry entry;
        entry.key = RtspCameraList::NewKey();
        entry.name = name;
        entry.address.url = QString::fromStdString(m_cameras->Emulator().rtsp()->url("/camera2"));
        entry.address.user = QStringLiteral("admin");
        entry.address.password = password;
        return entry;
    };
    const RtspCameraList::Entry yard = rtspEntry(QStringLiteral("Yard over RTSP"), QStringLiteral("rtsp-pass"));
    const RtspCameraList::Entry refused = rtspEntry(QStringLiteral("Wrong password"), QStringLiteral("not-it"));
    {
        QSettings list(SettingsPaths::DeviceListPath(kUser), QSettings::IniFormat);
        RtspCameraList::Save(list, yard);
        RtspCameraList::Save(list, refused);
    }
    DeviceListDlg* window = OpenWindow();
    ASSERT_EQ(window->ListView()->count(), 3);
    EXPECT_EQ(window->ItemOf(CameraUid(yard.key))->GetName(), yard.name);
    EXPECT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(yard.key, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(refused.key, Status::Status_InvalidPassword));
    // Its picture reaches the same frame thread a tile reads.
    EXPECT_TRUE(m_program->Session().StartRecvFrame(yard.key));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_program->Session().Snapshot(yard.key) != nullptr; }, 10000));
    guitest::SaveScreenshot(window, QStringLiteral("device_list_dlg_rtsp_en"));

    // The add dialog changes a P2P camera's UID and password, which an RTSP camera has not:
    // its row offers no "Modify".
    const auto modifyShownFor = [&](int row) {
        DeviceListWidget* list = window->ListView();
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centre);
        QMenu* menu = list->ContextMenu();
        bool shown = false;
        for (QAction* action : menu->actions())
            shown |= action->text() == DeviceListWidget::tr("Modify") && action->isVisible();
        menu->hide();
        return shown;
    };
    EXPECT_TRUE(modifyShownFor(0));
    EXPECT_FALSE(modifyShownFor(1));

    // The same list after a start in German.
    guitest::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.Loaded());
    delete m_window.data();
    m_program->Session().DelAllSession(); // as at a new start
    window = OpenWindow();
    ASSERT_EQ(window->ListView()->count(), 3);
    EXPECT_TRUE(WaitForStatus(yard.key, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(refused.key, Status::Status_InvalidPassword));
    guitest::SaveScreenshot(window, QStringLiteral("device_list_dlg_rtsp_de"));
}

// An RTSP camera typed into the add dialog: addresses it cannot open or that carry credentials
// are refused with a reason, a good one is kept in the local list and comes online beside the
// P2P camera, and a wrong password shows as such.
TEST_F(DeviceListFixture, AnRtspCameraAddedThroughTheDialogIsKeptAndComesOnline) {
    camsim::RtspServerOptions rtsp;
    rtsp.password = "rtsp-pass";
    StartCameras({Plain()}, rtsp);
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    guitest::MessageBoxResponder boxes(QMessageBox::Ok);
    const QString url = QString::fromStdString(m_cameras->Emulator().rtsp()->url("/camera1"));

    const auto openDialog = [&] {
        auto* dialog = new AddDeviceDlg(m_account.get(), false, QString(), CameraPassword(), CameraUid(), window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->SetDuplicateCheck([&](const DeviceAttribute& d) { return window->DuplicateRefusal(d, false); });
        QObject::connect(dialog, &AddDeviceDlg::AddRtspCamera, window, &DeviceListDlg::OnAddRtspCamera);
        dialog->InitWindow();
        dialog->show();
        auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("kindBox"));
        EXPECT_NE(kind, nullptr) << "local mode offers RTSP cameras";
        if (kind)
            kind->setCurrentIndex(1);
        return QPointer<AddDeviceDlg>(dialog);
    };
    const auto fill = [](AddDeviceDlg* dialog, const QString& name, const QString& address, const QString& password) {
        dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("rtspUrlEdit"))->setText(address);
        dialog->findChild<QLineEdit*>(QStringLiteral("rtspUserEdit"))->setText(QStringLiteral("admin"));
        dialog->findChild<QLineEdit*>(QStringLiteral("rtspPasswordEdit"))->setText(password);
        dialog->OnClickedSubmit();
    };

    QPointer<AddDeviceDlg> dialog = openDialog();
    ASSERT_TRUE(dialog);
    guitest::SaveScreenshot(dialog, QStringLiteral("add_device_dlg_rtsp_en"));
    const struct {
        QString name;
        QString address;
        QString reason;
    } refused[] = {
        {QString(), url, AddDeviceDlg::tr("Please enter the device name.")},
        {QStringLiteral("Yard"), QString(), AddDeviceDlg::tr("Please enter the camera's RTSP address.")},
        {QStringLiteral("Yard"), QStringLiteral("http://127.0.0.1/camera1"),
         AddDeviceDlg::tr("The address must begin with rtsp:// or rtsps://, for example rtsp://192.0.2.10:554/stream1.")},
        {QStringLiteral("Yard"), QStringLiteral("rtsp:///camera1"),
         AddDeviceDlg::tr("The address names no camera: use rtsp://host[:port]/path.")},
        {QStringLiteral("Yard"), QStringLiteral("rtsp://127.0.0.1:0/camera1"),
         AddDeviceDlg::tr("The port in the address is not valid.")},
        {QStringLiteral("Yard"), QString(url).replace(QStringLiteral("rtsp://"), QStringLiteral("rtsp://admin:rtsp-pass@")),
         AddDeviceDlg::tr("Enter the user and the password in their own fields, not in the address.")},
        {Listed(0).name, url, DeviceListDlg::tr("The device has been added.")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.address.toStdString());
        fill(dialog, c.name, c.address, QStringLiteral("rtsp-pass"));
        EXPECT_EQ(boxes.LastText(), c.reason);
        ASSERT_TRUE(dialog) << "a refusal keeps the dialog open";
    }
    EXPECT_EQ(window->ListView()->count(), 1);

    fill(dialog, QStringLiteral("Yard"), url, QStringLiteral("rtsp-pass"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    fill(dialog, QStringLiteral("Wrong password"), url, QStringLiteral("not-it"));
    ASSERT_EQ(window->ListView()->count(), 3);

    QSettings list(SettingsPaths::DeviceListPath(kUser), QSettings::IniFormat);
    const QList<RtspCameraList::Entry> kept = RtspCameraList::Read(list);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].name, QStringLiteral("Yard"));
    EXPECT_EQ(kept[0].address.url, url);
    EXPECT_EQ(kept[0].address.password, QStringLiteral("rtsp-pass"));
    EXPECT_FALSE(list.value(QStringLiteral("rtsp0/password")).toString().contains(QLatin1String("rtsp-pass")))
        << "the password is stored sealed";
    EXPECT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(kept[0].key, Status::Status_Online));
    EXPECT_TRUE(WaitForStatus(kept[1].key, Status::Status_InvalidPassword));

    guitest::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.Loaded());
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    guitest::SaveScreenshot(dialog, QStringLiteral("add_device_dlg_rtsp_de"));
    dialog->close();
}

// A row's name (as long as the record holds) is shown as far as the row allows with the whole
// name in its tooltip, and each of its states is readable whole, in every language, in the list
// as it opens. A list of its own in each language, as after a start in that language.
TEST_F(DeviceListFixture, RowTextsAreReadableInEveryLanguage) {
    const char* const languages[] = {"en", "de", "fr", "ru", "zh"};
    StartCameras(std::vector<camsim::CameraOptions>(std::size(languages), Plain()));
    for (std::size_t i = 0; i < std::size(languages); ++i) {
        const QString language = QString::fromLatin1(languages[i]);
        SCOPED_TRACE(languages[i]);
        std::unique_ptr<guitest::LanguageScope> scope;
        if (language != QLatin1String("en")) {
            scope = std::make_unique<guitest::LanguageScope>(language);
            ASSERT_TRUE(scope->Loaded());
        }
        ListedCamera camera = Listed(i);
        camera.name = QStringLiteral("WAREHOUSE NORTH ENTRANCE 02");
        QFile::remove(SettingsPaths::DeviceListPath(kUser));
        SeedLocalList({camera});
        delete m_window.data();
        DeviceListDlg* window = OpenWindow();
        ASSERT_EQ(window->ListView()->count(), 1);
        DeviceWidget* row = window->ItemOf(CameraUid(camera.uid));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(row->GetName(), camera.name);
        auto* name = row->findChild<QLabel*>(QStringLiteral("device_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->toolTip().isEmpty(), name->text() == camera.name) << "the whole name is in the tooltip when cut";
        for (int status = 1; status <= 5; ++status) {
            row->SetStatus(status);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList cut = guitest::CutTexts(window);
            EXPECT_TRUE(cut.isEmpty()) << "status " << status << ":\n  " << cut.join("\n  ").toStdString();
        }
        row->SetStatus(3);
        guitest::SaveScreenshot(window, QStringLiteral("device_list_dlg_long_name_%1").arg(language));
        if (i == 0) {
            EXPECT_NE(name->text(), camera.name) << "the name does not fit the list as it opens";
            // Wider, the whole name and no tooltip.
            window->resize(600, window->height());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(name->text(), camera.name);
            EXPECT_TRUE(name->toolTip().isEmpty());
        }
    }
}

// A row reads Connecting from the moment it is shown until its session says otherwise, whether
// the camera was listed (in the first batch or registered later) or added; a camera that cannot
// be reached, by a UID nobody answers for or because it left the network, never reads Online.
TEST_F(DeviceListFixture, RowsReadConnectingUntilTheSessionReportsAndUnreachableCamerasNeverOnline) {
    StartCameras({Plain(), Plain(), Plain(), Plain(), Plain()});
    const auto unknownUid = [] { return QString::fromStdString(p2p::DeviceIdentity::generate()->uid()); };
    for (std::size_t gone = 1; gone < 4; ++gone)
        m_cameras->Camera(gone).goAway();
    const ListedCamera reachable = Listed(0);
    // The first batch registers at once, the rest after the rows are shown.
    std::vector<ListedCamera> listed = {reachable,
                                        {unknownUid(), QStringLiteral("Unknown 1"), QStringLiteral("pw")},
                                        Listed(1),
                                        {unknownUid(), QStringLiteral("Unknown 2"), QStringLiteral("pw")},
                                        Listed(2),
                                        {unknownUid(), QStringLiteral("Unknown 3"), QStringLiteral("pw")}};
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(DeviceListDlg::kSessionBatch + 2));
    SeedLocalList(listed);

    std::map<QString, QStringList> seen; // each row's texts in the order they were seen
    const auto look = [&] {
        for (const ListedCamera& camera : listed) {
            QStringList& texts = seen[camera.uid];
            const QString text = StatusOf(camera.uid);
            if (texts.isEmpty() || texts.back() != text)
                texts << text;
        }
    };
    const QString connecting = DeviceWidget::StatusLabel(Status::Status_Connecting);
    const QString online = DeviceWidget::StatusLabel(Status::Status_Online);
    const QString offline = DeviceWidget::StatusLabel(Status::Status_Offline);

    DeviceListDlg* window = OpenWindow();
    ASSERT_EQ(window->ListView()->count(), static_cast<int>(listed.size()));
    look();
    const std::vector<ListedCamera> added = {Listed(3), {unknownUid(), QStringLiteral("Unknown 4"), QStringLiteral("pw")}};
    for (const ListedCamera& camera : added) {
        DeviceAttribute device;
        FillDeviceAttribute(device, camera.name, CameraUid(camera.uid), CameraPassword(camera.password));
        window->OnAddDevice(device, false);
        listed.push_back(camera);
        look();
    }
    const auto texts = [&](const ListedCamera& camera) { return seen[camera.uid].join(QStringLiteral(", ")).toStdString(); };
    for (const ListedCamera& camera : listed)
        EXPECT_EQ(texts(camera), connecting.toStdString()) << camera.name.toStdString() << ": before any status";

    const auto reported = [&] {
        look();
        for (const ListedCamera& camera : listed)
            if (!seen[camera.uid].contains(camera.uid == reachable.uid ? online : offline))
                return false;
        return true;
    };
    const auto neverOnline = [&] {
        for (const ListedCamera& camera : listed) {
            SCOPED_TRACE(camera.name.toStdString() + ": " + texts(camera));
            EXPECT_EQ(seen[camera.uid].front().toStdString(), connecting.toStdString());
            if (camera.uid != reachable.uid) {
                EXPECT_FALSE(seen[camera.uid].contains(online));
            }
        }
    };
    EXPECT_TRUE(QTest::qWaitFor(reported, 30000));
    neverOnline();

    // A camera added while its emulator is stopped: nothing answers on the network at all.
    const ListedCamera stopped = Listed(4);
    m_cameras->Stop();
    DeviceAttribute device;
    FillDeviceAttribute(device, stopped.name, CameraUid(stopped.uid), CameraPassword(stopped.password));
    window->OnAddDevice(device, false);
    listed.push_back(stopped);
    look();
    EXPECT_EQ(texts(stopped), connecting.toStdString()) << "before any status";
    EXPECT_TRUE(QTest::qWaitFor(reported, 30000));
    neverOnline();
}

TEST_F(DeviceListFixture, AddModifyAndDeleteKeepTheListAndTheLocalFileInStep) {
    StartCameras({Plain(), Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);

    // Add through the dialog, the UID typed in lower case.
    {
        auto* dialog = new AddDeviceDlg(m_account.get(), false, QString(), CameraPassword(QString()), CameraUid(QString()), window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->SetDuplicateCheck([&](const DeviceAttribute& d) { return window->DuplicateRefusal(d, false); });
        QObject::connect(dialog, &AddDeviceDlg::UpdateDevice, window,
                         qOverload<DeviceAttribute, bool>(&DeviceListDlg::OnAddDevice));
        dialog->InitWindow();
        dialog->show();
        QPointer<AddDeviceDlg> alive(dialog);
        const AddForm form = FormOf(dialog);
        QTest::keyClicks(form.uid, Listed(1).uid.toLower() + QStringLiteral("-_"));
        EXPECT_EQ(form.uid->text(), Listed(1).uid.toLower()) << "only letters and digits are typed";
        form.password->setText(Listed(1).password);

        // Refusals before anything is stored: no name, a name the list has, a password the
        // camera's field cannot hold.
        form.submit->click();
        EXPECT_EQ(boxes.LastText(), AddDeviceDlg::tr("Please enter the device name."));
        form.name->setText(Listed(0).name);
        form.submit->click();
        EXPECT_EQ(boxes.LastText(), DeviceListDlg::tr("The device has been added."));
        form.name->setText(QStringLiteral("Garden"));
        form.password->setText(QStringLiteral("пароль"));
        form.submit->click();
        EXPECT_EQ(boxes.LastText(), AddDeviceDlg::tr("The password may only contain Latin letters, digits and symbols."));
        EXPECT_EQ(window->ListView()->count(), 1);

        form.password->setText(Listed(1).password);
        form.submit->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000)) << "local mode closes at once";
    }
    ASSERT_EQ(window->ListView()->count(), 2);
    EXPECT_EQ(window->ItemOf(CameraUid(Listed(1).uid))->GetName(), QStringLiteral("Garden"));
    EXPECT_EQ(LocalListUids(), (QStringList{Listed(0).uid, Listed(1).uid}));
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));

    // Modify: another camera's name is refused, its own name is fine.
    DeviceAttribute renamed;
    FillDeviceAttribute(renamed, Listed(0).name, CameraUid(Listed(1).uid), CameraPassword(Listed(1).password));
    boxes.Clear();
    window->OnModifyDevice(renamed, false);
    EXPECT_EQ(boxes.LastText(), DeviceListDlg::tr("The device name had been existed."));
    FillDeviceAttribute(renamed, QStringLiteral("Garden"), CameraUid(Listed(1).uid), CameraPassword(Listed(1).password));
    window->OnModifyDevice(renamed, false);
    EXPECT_EQ(boxes.Count(), 1);

    // Delete after the question.
    boxes.Clear();
    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(CameraUid(Listed(0).uid)), 0));
    EXPECT_EQ(boxes.Texts(), QStringList{DeviceListDlg::tr("Are you sure you want to delete the device?")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->RowOf(CameraUid(Listed(0).uid)) == -1; }, 2000))
        << "local mode confirms on the next turn";
    EXPECT_EQ(m_program->Session().GetSession(Listed(0).uid), nullptr);
    EXPECT_EQ(LocalListUids(), QStringList{Listed(1).uid});

    // "No" keeps it.
    boxes.SetAnswer(QMessageBox::No);
    window->OnDeleteDevice(window->ListView()->model()->index(0, 0));
    EXPECT_EQ(window->ListView()->count(), 1);
}

TEST_F(DeviceListFixture, AddDialogCutsLongNamesAtACharacterBoundary) {
    StartCameras({Plain()});
    auto* dialog = new AddDeviceDlg(nullptr, false, QString(), CameraPassword(QString()), CameraUid(QStringLiteral("GIVENUID")), nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->InitWindow();
    const AddForm form = FormOf(dialog);
    EXPECT_TRUE(form.uid->isReadOnly());
    struct Case {
        QString typed;
        int expectedChars;
    };
    // The name record holds 27 bytes: two-byte and three-byte characters stop short of it.
    const Case cases[] = {
        {QString(30, QLatin1Char('a')), 27},
        {QString(14, QChar(0xe9)), 13},
        {QString(10, QChar(0x65e5)), 9},
    };
    for (const Case& c : cases) {
        form.name->clear();
        // One key event per character, carrying the character (keyClicks sends Latin-1 only).
        for (QChar ch : c.typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(form.name, &press);
        }
        EXPECT_EQ(form.name->text().size(), c.expectedChars) << c.typed.toStdString();
        EXPECT_LE(static_cast<std::size_t>(form.name->text().toUtf8().size()), CameraNameField::kMaxBytes);
    }
    delete dialog;
}

TEST_F(DeviceListFixture, CameraPasswordTheCameraAcceptedIsKeptInTheLocalList) {
    StartCameras({Plain(), Plain()});
    SeedLocalList({Listed(0), Listed(1)});
    DeviceListDlg* window = OpenWindow();
    const QString uid = Listed(1).uid;
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));
    guitest::MessageBoxResponder boxes;
    // The camera takes a new password, as the settings window has it changed.
    SMsgAVIoctrlSetPasswdReq change{};
    records::SetLatin1Text(change.oldpasswd, Listed(1).password);
    records::SetLatin1Text(change.newpasswd, QStringLiteral("n3w-Pass"));
    ASSERT_TRUE(m_program->Session().PostIOCtrl(uid, IoSetPasswdReq, reinterpret_cast<const char*>(&change),
                                                sizeof(change)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_cameras->Camera(1).password() == "n3w-Pass"; }, 10000));

    window->StoreCameraPassword(CameraUid(uid), CameraPassword(QStringLiteral("n3w-Pass")));
    EXPECT_EQ(window->ItemOf(CameraUid(uid))->GetPassword().text(), QStringLiteral("n3w-Pass"));
    // The file has it, in the camera's own group, the other camera untouched.
    QSettings settings(SettingsPaths::DeviceListPath(kUser), QSettings::IniFormat);
    DeviceAttribute stored[4];
    ASSERT_EQ(LocalDeviceList::Read(settings, stored, 4), 2);
    EXPECT_EQ(records::Latin1Text(stored[1].uid), uid);
    EXPECT_EQ(records::Latin1Text(stored[1].password), QStringLiteral("n3w-Pass"));
    EXPECT_EQ(records::Latin1Text(stored[0].password), Listed(0).password);
    // The next login uses it.
    const auto sessions = m_cameras->Camera(1).counters().sessionsOpened.load();
    m_cameras->Camera(1).dropSessions();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return m_cameras->Camera(1).counters().sessionsOpened.load() > sessions &&
                   m_program->Session().IsConnected(uid);
        },
        30000));
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().join('|').toStdString();
}

TEST_F(DeviceListFixture, ContextMenuOnlyOverARowAndDoubleClickOpens) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    DeviceListWidget* list = window->ListView();
    QSignalSpy opened(list, &DeviceListWidget::OpenDevice);
    // visualItemRect gives viewport coordinates, so the clicks below go to the viewport and not to
    // the list widget.
    const QRect row = list->visualItemRect(list->item(0));
    // The list has one row, so a point 40 pixels below it lies on empty space.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(row.center().x(), row.bottom() + 40));
    EXPECT_EQ(list->ContextMenu(), nullptr);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    ASSERT_NE(list->ContextMenu(), nullptr);
    EXPECT_TRUE(list->ContextMenu()->isVisible());
    EXPECT_EQ(list->currentRow(), 0);
    // The open popup is put away first, so that the double click is tried on the bare list.
    list->ContextMenu()->hide();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // A double click consists of several mouse events, yet the open signal must come exactly once.
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(DeviceListFixture, AlarmsFlashTheCountAndAQueryListsEveryEntryOnce) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    const QString uid = Listed(0).uid;
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));

    m_cameras->Camera(0).raiseEvent(1);
    m_cameras->Camera(0).raiseEvent(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmCountButton()->text() == QStringLiteral("2"); }, 5000));
    EXPECT_FALSE(window->AlarmCountButton()->isHidden());
    EXPECT_TRUE(window->IsFlashing());
    ASSERT_NE(window->AlarmWindow(), nullptr);
    EXPECT_FALSE(window->AlarmWindow()->isVisible());

    window->AlarmButton()->click();
    AlarmMsgDlg* alarms = window->AlarmWindow();
    EXPECT_FALSE(window->IsFlashing());
    EXPECT_TRUE(window->AlarmCountButton()->isHidden());
    EXPECT_EQ(window->AlarmCountButton()->text(), QStringLiteral("0"));
    EXPECT_TRUE(alarms->isVisible());
    alarms->OnClickedFirstPage();
    ASSERT_EQ(alarms->EventList()->count(), 2);
    EXPECT_TRUE(alarms->EventList()->item(0)->text().endsWith(AlarmMsgDlg::tr("Other.")) ||
                alarms->EventList()->item(1)->text().endsWith(AlarmMsgDlg::tr("Other.")));

    // More alarms than one answer packet holds; the answer replaces the live events. They lie ten to
    // five minutes back, older than every live alarm whatever the hour, and the query takes yesterday
    // too, so a run just after midnight finds them as well.
    const uint32_t first = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch() - 600);
    for (uint32_t i = 0; i < 300; ++i)
        m_cameras->Camera(0).addPastEvent(1 + i % 6, first + i);
    alarms->StartDate()->setDate(QDate::currentDate().addDays(-1));
    alarms->EndDate()->setDate(QDate::currentDate());
    alarms->QueryButton()->click();
    EXPECT_FALSE(alarms->QueryButton()->isEnabled());
    // The history also holds the two live alarms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->QueryButton()->isEnabled(); }, 5000));
    EXPECT_EQ(alarms->Store().Count(uid), 302u);
    alarms->OnClickedLastPage();
    EXPECT_EQ(alarms->PageCountLabel()->text(), QStringLiteral("/16"));
    EXPECT_EQ(alarms->PageEdit()->text(), QStringLiteral("16"));
    EXPECT_EQ(alarms->EventList()->count(), 2);
    guitest::SaveScreenshot(alarms, QStringLiteral("alarm_msg_dlg_query_en"));

    // An end before the start asks nothing.
    const auto asked = m_cameras->Camera(0).counters().ioctrlReceived.load();
    alarms->StartDate()->setDate(QDate::currentDate());
    alarms->EndDate()->setDate(QDate::currentDate().addDays(-1));
    alarms->QueryButton()->click();
    EXPECT_TRUE(alarms->QueryButton()->isEnabled());
    guitest::MessageBoxResponder boxes;
    alarms->StartDate()->setDate(QDate::currentDate().addDays(-7));
    alarms->EndDate()->setDate(QDate::currentDate());
    alarms->QueryButton()->click();
    EXPECT_EQ(boxes.LastText(), AlarmMsgDlg::tr("The query range: 1~7 days."));
    EXPECT_EQ(m_cameras->Camera(0).counters().ioctrlReceived.load(), asked);

    // Closing the alarm window deletes it; the events that come meanwhile are there when it opens
    // again.
    alarms->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->AlarmWindow() == nullptr; }, 2000));
    m_cameras->Camera(0).raiseEvent(2);
    m_cameras->Camera(0).raiseEvent(18);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmCountButton()->text() == QStringLiteral("2"); }, 5000));
    window->AlarmButton()->click();
    alarms = window->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(alarms->Store().Count(uid), 304u);
    // The newest two, on the first page.
    alarms->OnClickedFirstPage();
    ASSERT_GE(alarms->EventList()->count(), 2);
    const QStringList newest{alarms->EventList()->item(0)->text(), alarms->EventList()->item(1)->text()};
    EXPECT_EQ(newest.filter(AlarmMsgDlg::tr("Video lost alarm.")).size(), 1) << newest.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(newest.filter(AlarmMsgDlg::tr("Trigger audio alarm.")).size(), 1);
}

// Alarms on the desktop, over a private session bus with a notification service of the test:
// the first alarm of a camera is shown, the next within the half minute is counted in the alarm
// window, choosing the notification opens the camera, and "do not disturb" from the row's menu
// silences it and is kept for the next start.
TEST_F(DeviceListFixture, AlarmsRaiseDesktopNotificationsWithinTheLimitAndChoosingOneOpensTheCamera) {
    notifytest::PrivateBus bus;
    ASSERT_TRUE(bus.Ok()) << "no private dbus-daemon";
    QDBusConnection serviceBus = bus.Connect("service");
    notifytest::NotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(DesktopNotifier::kPath, &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(DesktopNotifier::kService));
    const QByteArray previousBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    QStringList opened;
    GetOpeners().openCamera = [&](const CameraUid& uid) { opened.append(uid.text()); };

    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    const QString uid = Listed(0).uid;
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));

    m_cameras->Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() == 1; }, 5000)) << "no notification";
    EXPECT_EQ(service.received.front().summary, Listed(0).name.toHtmlEscaped());
    EXPECT_TRUE(service.received.front().body.startsWith(AlarmEventText::Of(1))) << service.received.front().body.toStdString();
    m_cameras->Camera(0).raiseEvent(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmCountButton()->text() == QStringLiteral("2"); }, 5000));
    window->AlarmButton()->click();
    AlarmMsgDlg* alarms = window->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(alarms->UnannouncedLabel()->text(), AlarmMsgDlg::tr("Not shown on the desktop: %1").arg(1));
    EXPECT_TRUE(alarms->UnannouncedLabel()->isVisible());
    guitest::SaveScreenshot(alarms, QStringLiteral("alarm_msg_dlg_unannounced_en"));

    QDBusMessage chosen = QDBusMessage::createSignal(DesktopNotifier::kPath, DesktopNotifier::kInterface, "ActionInvoked");
    chosen << 101u << QString("default");
    ASSERT_TRUE(serviceBus.send(chosen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000)) << "choosing the notification opened nothing";
    EXPECT_EQ(opened, QStringList{uid});

    // Do not disturb, from the row's menu.
    DeviceListWidget* list = window->ListView();
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    QMenu* menu = list->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* silence = nullptr;
    for (QAction* action : menu->actions()) {
        silence = action->text() == DeviceListWidget::tr("Do not disturb") ? action : silence;
    }
    ASSERT_NE(silence, nullptr);
    EXPECT_FALSE(silence->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(silence).center());
    m_cameras->Camera(0).raiseEvent(2);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return alarms->UnannouncedLabel()->text() == AlarmMsgDlg::tr("Not shown on the desktop: %1").arg(2);
    }, 5000));
    EXPECT_EQ(QSettings(SettingsPaths::NotificationsPath(kUser), QSettings::IniFormat)
                  .value("silenced")
                  .toStringList(),
              QStringList{uid});
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    EXPECT_TRUE(silence->isChecked()) << "the menu does not show the camera silenced";
    menu->hide();

    GetOpeners().openCamera = {};
    qputenv("DBUS_SESSION_BUS_ADDRESS", previousBus);
    QDBusConnection::disconnectFromBus("service");
}

// Without a notification service the alarm window alone tells of alarms, as before; a camera set
// to "do not disturb" (here in German) has its alarms counted there.
TEST_F(DeviceListFixture, WithoutANotificationServiceASilencedCamerasAlarmsAreCountedInTheAlarmWindow) {
    notifytest::PrivateBus bus;
    ASSERT_TRUE(bus.Ok()) << "no private dbus-daemon";
    const QByteArray previousBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    guitest::LanguageScope german(QStringLiteral("de"));
    ASSERT_TRUE(german.Loaded());
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    ASSERT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));

    m_cameras->Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmCountButton()->text() == QStringLiteral("1"); }, 5000));
    DeviceListWidget* list = window->ListView();
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    QMenu* menu = list->ContextMenu();
    ASSERT_NE(menu, nullptr);
    guitest::SaveScreenshot(menu, QStringLiteral("device_list_row_menu_de"));
    QAction* silence = nullptr;
    for (QAction* action : menu->actions()) {
        silence = action->text() == DeviceListWidget::tr("Do not disturb") ? action : silence;
    }
    ASSERT_NE(silence, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(silence).center());
    m_cameras->Camera(0).raiseEvent(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmCountButton()->text() == QStringLiteral("2"); }, 5000))
        << "an alarm of a silenced camera still counts in the main window";
    window->AlarmButton()->click();
    AlarmMsgDlg* alarms = window->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    alarms->OnClickedFirstPage();
    EXPECT_EQ(alarms->EventList()->count(), 2);
    EXPECT_EQ(alarms->UnannouncedLabel()->text(), AlarmMsgDlg::tr("Not shown on the desktop: %1").arg(1));
    guitest::SaveScreenshot(alarms, QStringLiteral("alarm_msg_dlg_unannounced_de"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", previousBus);
}

// Alarms a camera raises while its link is down are asked for once it is back: each is counted
// and kept once, and the one reported live before the break is not doubled.
TEST_F(DeviceListFixture, AlarmsRaisedWhileTheLinkWasDownAreShownOnceAfterTheReconnect) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    const QString uid = Listed(0).uid;
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));
    ASSERT_NE(g_initManagement, nullptr);
    AlarmCenter* center = g_initManagement->GetAlarmCenter();
    ASSERT_NE(center, nullptr);
    m_cameras->Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmCountButton()->text() == QStringLiteral("1"); }, 5000));

    m_cameras->Camera(0).goAway();
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusOf(uid) != DeviceWidget::StatusLabel(Status::Status_Online); }, 10000));
    m_cameras->Camera(0).raiseEvent(7);
    m_cameras->Camera(0).raiseEvent(2);
    QSignalSpy recovered(center, &AlarmCenter::EventsRecovered);
    m_cameras->Camera(0).comeBack();
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recovered.count() == 1; }, 10000));
    EXPECT_EQ(recovered.first().at(1).toInt(), 2);
    EXPECT_EQ(center->Store().Count(uid), 3u);
    EXPECT_EQ(window->AlarmCountButton()->text(), QStringLiteral("3"));

    // A second break with nothing raised meanwhile adds nothing.
    m_cameras->Camera(0).goAway();
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusOf(uid) != DeviceWidget::StatusLabel(Status::Status_Online); }, 10000));
    QSignalSpy answered(center, &AlarmCenter::AlarmListAnswered);
    m_cameras->Camera(0).comeBack();
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() == 1; }, 10000));
    EXPECT_TRUE(answered.first().at(3).toBool());
    EXPECT_EQ(recovered.count(), 1);
    EXPECT_EQ(center->Store().Count(uid), 3u);
}

// A camera added while the alarm window exists is in its camera list, and its alarms are shown;
// one deleted leaves it; a new name is followed.
// The alarm window's camera list shows a name as long as the record holds whole.
TEST_F(DeviceListFixture, TheAlarmWindowShowsALongCameraNameWhole) {
    StartCameras({Plain()});
    ListedCamera camera = Listed(0);
    camera.name = QStringLiteral("WAREHOUSE NORTH ENTRANCE 02");
    SeedLocalList({camera});
    DeviceListDlg* window = OpenWindow();
    window->AlarmButton()->click();
    AlarmMsgDlg* alarms = window->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    ASSERT_EQ(alarms->DeviceList()->count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QStringList cut = guitest::CutTexts(alarms);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

TEST_F(DeviceListFixture, TheAlarmWindowListsEveryCameraOfTheList) {
    StartCameras({Plain(), Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    ASSERT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));
    window->AlarmButton()->click();
    AlarmMsgDlg* alarms = window->AlarmWindow();
    ASSERT_NE(alarms, nullptr);
    ASSERT_EQ(alarms->DeviceList()->count(), 1);

    DeviceAttribute added;
    FillDeviceAttribute(added, Listed(1).name, CameraUid(Listed(1).uid), CameraPassword(Listed(1).password));
    window->OnAddDevice(added, false);
    ASSERT_EQ(alarms->DeviceList()->count(), 2);
    EXPECT_EQ(alarms->DeviceList()->item(1)->text(), Listed(1).name);
    EXPECT_EQ(alarms->DeviceList()->currentRow(), 0) << "the camera shown stays shown";
    ASSERT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));

    m_cameras->Camera(1).raiseEvent(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->Store().Count(Listed(1).uid) == 1; }, 5000));
    alarms->DeviceList()->setCurrentRow(1);
    ASSERT_EQ(alarms->EventList()->count(), 1);
    EXPECT_TRUE(alarms->EventList()->item(0)->text().endsWith(AlarmMsgDlg::tr("Trigger I/O alarm.")));

    // Its alarm history is asked for with the others.
    const uint32_t today = static_cast<uint32_t>(QDate::currentDate().startOfDay().toSecsSinceEpoch());
    m_cameras->Camera(1).addPastEvent(5, today + 60);
    alarms->StartDate()->setDate(QDate::currentDate());
    alarms->EndDate()->setDate(QDate::currentDate());
    alarms->QueryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->QueryButton()->isEnabled(); }, 5000));
    EXPECT_EQ(alarms->Store().Count(Listed(1).uid), 2u);
    EXPECT_EQ(alarms->EventList()->count(), 2) << "the camera shown follows its answer";

    DeviceAttribute renamed;
    FillDeviceAttribute(renamed, QStringLiteral("Garage"), CameraUid(Listed(1).uid), CameraPassword(Listed(1).password));
    window->OnModifyDevice(renamed, false);
    EXPECT_EQ(alarms->DeviceList()->item(1)->text(), QStringLiteral("Garage"));

    window->OnDeleteDevice(window->ListView()->model()->index(window->RowOf(CameraUid(Listed(1).uid)), 0));
    // Local mode confirms the delete on the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarms->DeviceList()->count() == 1; }, 5000));
    EXPECT_EQ(alarms->DeviceList()->item(0)->text(), Listed(0).name);
}

// Files below the program tree whose name ends in `suffix`.
QStringList FilesEndingIn(const QString& root, const QString& suffix) {
    QStringList found;
    // The filter yields files only, while the Subdirectories flag still descends into folders.
    // Each call walks the tree afresh, which lets a test poll it.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(suffix))
            found << path;
    }
    return found;
}

TEST_F(DeviceListFixture, ScheduleStartsAndStopsRecordingAndTheExitStopsIt) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    const QString uid = Listed(0).uid;
    const QDateTime at(QDate(2026, 12, 16), QTime(14, 0, 5));
    SMsgAVIoctrlRecordSchedule record{};
    // One word per weekday with Sunday at 0 and one bit per hour. Qt numbers Monday 1 to Sunday 7,
    // so the modulo turns 7 into 0. This date is a Wednesday, so bit 14 of week[3] is set, which
    // covers 14:00:00 to 14:59:59.
    record.week[at.date().dayOfWeek() % 7] = 1u << 14;
    {
        // Written before the window opens, and the inner block closes the file, so that the
        // complete schedule is on disk when it is read.
        QFile file(SettingsPaths::LocalSchedulePath(uid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    DeviceListDlg* window = OpenWindow();
    QDateTime now = at.addSecs(-10);
    // The clock captures the variable by reference, so each later assignment to it moves the
    // window's time.
    window->SetClock([&] { return now; });
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));
    Linkvane& session = m_program->Session();
    window->CheckSchedules();
    EXPECT_FALSE(session.IsScheduleRecord(uid)) << "13:59:55 is outside the hour";

    now = at;
    // No CheckSchedules call here: the window has to notice the new hour by its own repeated
    // check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsScheduleRecord(uid); }, 8000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FilesEndingIn(m_program->Root(), QStringLiteral(".avi")).isEmpty(); }, 5000));
    // The end of the hour is exclusive: 15:00:00 already belongs to bit 15, which is not set.
    now = QDateTime(at.date(), QTime(15, 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.IsScheduleRecord(uid); }, 3000));

    // Back into the scheduled hour, so that a recording is running when the exit is tried.
    now = at;
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsScheduleRecord(uid); }, 8000));
    int quits = 0;
    // Counts the request to quit in place of ending the application, so the test can go on after
    // the exit is confirmed.
    window->SetQuit([&] { ++quits; });
    guitest::MessageBoxResponder boxes(QMessageBox::No);
    window->close();
    EXPECT_EQ(boxes.LastText(), DeviceListDlg::tr("Are you sure you want to exit?"));
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->isVisible());
    // A refused exit must leave the recording alone, so it may be stopped only after the answer is
    // known.
    EXPECT_TRUE(session.IsScheduleRecord(uid));
    boxes.SetAnswer(QMessageBox::Yes);
    window->close();
    EXPECT_EQ(quits, 1);
    // Checked without a wait: the recording must have stopped by the time close() returns, since a
    // real exit would follow at once.
    EXPECT_FALSE(session.IsScheduleRecord(uid));
}

// The local record schedule reaches an RTSP camera as it reaches a P2P camera.
TEST_F(DeviceListFixture, ScheduleRecordsAnRtspCameraOfTheLocalList) {
    camsim::RtspServerOptions rtsp;
    rtsp.password = "rtsp-pass";
    StartCameras({Plain()}, rtsp);
    SeedLocalList({});
    RtspCameraList::Entry entry;
    entry.key = RtspCameraList::NewKey();
    entry.name = QStringLiteral("Yard over RTSP");
    entry.address.url = QString::fromStdString(m_cameras->Emulator().rtsp()->url("/camera1"));
    entry.address.user = QStringLiteral("admin");
    entry.address.password = QStringLiteral("rtsp-pass");
    {
        QSettings list(SettingsPaths::DeviceListPath(kUser), QSettings::IniFormat);
        RtspCameraList::Save(list, entry);
    }
    const QDateTime at(QDate(2026, 12, 16), QTime(14, 0, 5));
    SMsgAVIoctrlRecordSchedule record{};
    record.week[at.date().dayOfWeek() % 7] = 1u << 14;
    {
        QFile file(SettingsPaths::LocalSchedulePath(entry.key));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    DeviceListDlg* window = OpenWindow();
    QDateTime now = at;
    window->SetClock([&] { return now; });
    ASSERT_TRUE(WaitForStatus(entry.key, Status::Status_Online));
    Linkvane& session = m_program->Session();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.IsScheduleRecord(entry.key); }, 8000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FilesEndingIn(m_program->Root(), QStringLiteral(".avi")).isEmpty(); }, 10000));
    now = QDateTime(at.date(), QTime(15, 0, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.IsScheduleRecord(entry.key); }, 3000));
}

TEST_F(DeviceListFixture, VideoStartSavesASmallThumbnailAtomically) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    const QString uid = Listed(0).uid;
    DeviceListDlg* window = OpenWindow();
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));
    DeviceWidget* item = window->ItemOf(CameraUid(uid));
    EXPECT_FALSE(item->HasThumbnail()) << "never played";
    QSignalSpy saved(item, &DeviceWidget::ThumbnailSaved);
    ASSERT_TRUE(m_program->Session().StartRecvFrame(uid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->HasThumbnail() && !item->IsSavingThumbnail(); }, 8000));
    // The start is reported twice; the second report may find a picture as well.
    EXPECT_GE(saved.count(), 1);
    EXPECT_LE(saved.count(), 2);

    // Reports while a write runs wait for it and then make one more with the picture of then:
    // one file never has two writers.
    for (int i = 0; i < 10; ++i)
        item->OnRecvFrameResult(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item->IsSavingThumbnail(); }, 8000));
    EXPECT_LE(saved.count(), 4) << "one write and one more per burst";
    for (const QList<QVariant>& report : saved)
        EXPECT_TRUE(report.at(0).toBool());

    const QImage thumbnail(DeviceWidget::ThumbnailPath(CameraUid(uid)));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), DeviceWidget::kThumbnailWidth);
    EXPECT_LE(thumbnail.height(), DeviceWidget::kThumbnailHeight);
    const QFileInfo written(DeviceWidget::ThumbnailPath(CameraUid(uid)));
    EXPECT_EQ(written.dir().entryList(QDir::Files | QDir::Hidden), QStringList{written.fileName()})
        << "no temporary file is left";
    m_program->Session().StopRecvFrame(uid);

    // A row reads its thumbnail file on a pool thread: the call returns before the picture is
    // decoded, which the event loop then brings to the row.
    QSignalSpy shown(item, &DeviceWidget::ThumbnailShown);
    item->SetThumbnail(DeviceWidget::ThumbnailPath(CameraUid(uid)));
    EXPECT_EQ(shown.count(), 0);
    ASSERT_TRUE(shown.wait(5000));
}

// Whatever the camera's codec, the thumbnail is its picture, not just a file of the right size:
// the H.265 camera's included, whose frames go through their own decoder.
TEST_F(DeviceListFixture, EachCodecsThumbnailShowsTheCamerasPicture) {
    const camsim::VideoCodec codecs[] = {camsim::VideoCodec::Hevc, camsim::VideoCodec::H264, camsim::VideoCodec::Mjpeg};
    std::vector<camsim::CameraOptions> cameras;
    for (const camsim::VideoCodec codec : codecs) {
        cameras.push_back(Plain());
        cameras.back().videoCodec = codec;
    }
    StartCameras(cameras);
    std::vector<ListedCamera> listed;
    for (std::size_t i = 0; i < cameras.size(); ++i)
        listed.push_back(Listed(i));
    SeedLocalList(listed);
    DeviceListDlg* window = OpenWindow();
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        SCOPED_TRACE(camsim::codecName(codecs[i]));
        const QString uid = listed[i].uid;
        ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));
        DeviceWidget* item = window->ItemOf(CameraUid(uid));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(m_program->Session().StartRecvFrame(uid));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->HasThumbnail() && !item->IsSavingThumbnail(); }, 8000));
        m_program->Session().StopRecvFrame(uid);
        EXPECT_TRUE(guitest::ShowsTestPatternBars(QImage(DeviceWidget::ThumbnailPath(CameraUid(uid)))));
    }
}

TEST_F(DeviceListFixture, LongListShowsEveryRowAtOnceAndEachRowGetsItsThumbnail) {
    // Beyond the first batch, rows are shown before their cameras are registered.
    constexpr int kCameras = DeviceListDlg::kSessionBatch + 2;
    StartCameras(std::vector<camsim::CameraOptions>(kCameras, Plain()));
    std::vector<ListedCamera> listed;
    for (std::size_t i = 0; i < kCameras; ++i)
        listed.push_back(Listed(i));
    SeedLocalList(listed);
    DeviceListDlg* window = OpenWindow();
    EXPECT_EQ(window->ListView()->count(), kCameras);
    for (const ListedCamera& camera : listed)
        EXPECT_TRUE(WaitForStatus(camera.uid, Status::Status_Online)) << camera.name.toStdString();

    // A row of the first batch and the last row, registered after it was shown.
    for (const ListedCamera& camera : {listed.front(), listed.back()}) {
        SCOPED_TRACE(camera.name.toStdString());
        DeviceWidget* item = window->ItemOf(CameraUid(camera.uid));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(m_program->Session().StartRecvFrame(camera.uid));
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->HasThumbnail(); }, 8000));
        m_program->Session().StopRecvFrame(camera.uid);
    }
}

TEST_F(DeviceListFixture, ScheduleFileOfTheWrongSizeIsIgnored) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    const QString uid = Listed(0).uid;
    SMsgAVIoctrlRecordSchedule record{};
    // All 24 hour bits on every day. If the file were accepted, recording would be due whenever
    // the test runs, so the real clock will do.
    for (uint32_t& day : record.week)
        day = 0xffffffu;
    {
        QFile file(SettingsPaths::LocalSchedulePath(uid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte short of the full record.
        file.write(reinterpret_cast<const char*>(&record), sizeof record - 1);
    }
    DeviceListDlg* window = OpenWindow();
    // The camera must be online first, or the absence of a recording at the end would prove
    // nothing.
    ASSERT_TRUE(WaitForStatus(uid, Status::Status_Online));
    window->CheckSchedules();
    SMsgAVIoctrlRecordSchedule cached{};
    Linkvane& session = m_program->Session();
    ASSERT_TRUE(session.CopyCache(uid, session.GetLocalSchedule(uid), &cached));
    // No part of the short file may reach the cache: its first word was written in full, yet it
    // reads as 0.
    EXPECT_EQ(cached.week[0], 0u);
    EXPECT_FALSE(session.IsScheduleRecord(uid));
}

TEST_F(DeviceListFixture, WithoutANotificationAreaMinimiseKeepsTheWindowReachable) {
    StartCameras({Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    // The rest only has meaning without a tray, so the test stops here on a platform that has one.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "offscreen has no tray";
    EXPECT_EQ(window->TrayIcon(), nullptr);
    window->findChild<QPushButton*>(QStringLiteral("min"))->click();
    // Qt still reports a minimised window as visible. Hiding it instead would leave no way back,
    // as there is no tray icon to click.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    window->OnActivateWindow();
    EXPECT_FALSE(window->isMinimized());
    // Escape asks as the close button does.
    guitest::MessageBoxResponder boxes(QMessageBox::No);
    QTest::keyClick(window, Qt::Key_Escape);
    // Exactly one question, and the answer No leaves the window open.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace devicelisttest
