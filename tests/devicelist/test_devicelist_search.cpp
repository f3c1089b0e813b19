// The LAN search dialog against emulated cameras, adding a camera from its table, and pictures of
// every window of the device list in English and Chinese.

#include "DeviceListFixture.h"

#include "AddDeviceDlg.h"
#include "AlarmMsgDlg.h"
#include "SearchDeviceDlg.h"

#include "Linkvane.h"
#include "SessionThread.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace devicelisttest {
namespace {

using Status = SessionThread::Status;

camsim::CameraOptions Plain() {
    camsim::CameraOptions options;
    options.seedRecordings = 0;
    return options;
}

int RowWithUid(QTableWidget* table, const QString& uid) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 2) && table->item(row, 2)->text() == uid)
            return row;
    return -1;
}

TEST_F(DeviceListFixture, LanSearchFindsTheCamerasAndAddsOneFromTheTable) {
    StartCameras({Plain(), Plain()});
    SeedLocalList({Listed(0)});
    DeviceListDlg* window = OpenWindow();
    guitest::MessageBoxResponder boxes(QMessageBox::No);

    window->OnClickedSearchDev();
    SearchDeviceDlg* search = window->SearchWindow();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    QTableWidget* table = search->Table();

    // Add with an empty table offers a new search.
    search->OnClickedAdd();
    EXPECT_EQ(boxes.LastText(),
              SearchDeviceDlg::tr("Did not find any devices, please check your connections again and search?"));

    search->SearchButton()->click();
    EXPECT_FALSE(search->SearchButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->SearchButton()->isEnabled(); }, 8000));
    ASSERT_EQ(table->rowCount(), 2);
    const int known = RowWithUid(table, Listed(0).uid);
    const int unknown = RowWithUid(table, Listed(1).uid);
    ASSERT_GE(known, 0);
    ASSERT_GE(unknown, 0);
    EXPECT_EQ(table->item(known, 0)->foreground().color(), QColor(QStringLiteral("gray")));
    EXPECT_NE(table->item(unknown, 0)->foreground().color(), QColor(QStringLiteral("gray")));
    EXPECT_EQ(table->item(unknown, 1)->text(), QStringLiteral("127.0.0.1"));
    guitest::SaveScreenshot(search, QStringLiteral("search_device_dlg_found_en"));

    // Rows but none chosen.
    boxes.Clear();
    search->OnClickedAdd();
    EXPECT_EQ(boxes.LastText(), SearchDeviceDlg::tr("Please select the device."));

    // The add dialog opens modally with the UID fixed; fill it in and submit.
    table->selectRow(unknown);
    bool filled = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AddDeviceDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const auto edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 3);
        EXPECT_EQ(edits[1]->text(), Listed(1).uid);
        EXPECT_TRUE(edits[1]->isReadOnly());
        edits[0]->setText(QStringLiteral("Porch"));
        edits[2]->setText(Listed(1).password);
        guitest::SaveScreenshot(dialog, QStringLiteral("add_device_dlg_en"));
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == AddDeviceDlg::tr("Submit"))
                button->click();
        filled = true;
    });
    search->OnClickedAdd();
    EXPECT_TRUE(filled);
    ASSERT_GE(window->RowOf(CameraUid(Listed(1).uid)), 0);
    EXPECT_EQ(window->ItemOf(CameraUid(Listed(1).uid))->GetName(), QStringLiteral("Porch"));
    EXPECT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
    EXPECT_EQ(LocalListUids(), (QStringList{Listed(0).uid, Listed(1).uid}));

    // Closing forgets the dialog; the next one knows the new camera.
    search->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->SearchWindow() == nullptr; }, 2000));
}

// Every window of the device list, in English and Chinese, for a person to look at.
TEST_F(DeviceListFixture, WindowsArePicturedInEnglishAndChinese) {
    StartCameras({Plain(), Plain()});
    SeedLocalList({Listed(0), Listed(1)});
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        std::unique_ptr<guitest::LanguageScope> scope;
        if (language != QStringLiteral("en")) {
            scope = std::make_unique<guitest::LanguageScope>(language);
            ASSERT_TRUE(scope->Loaded());
        }
        DeviceListDlg* window = OpenWindow();
        ASSERT_TRUE(WaitForStatus(Listed(0).uid, Status::Status_Online));
        ASSERT_TRUE(WaitForStatus(Listed(1).uid, Status::Status_Online));
        m_cameras->Camera(0).raiseEvent(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->AlarmWindow() != nullptr; }, 5000));
        QTest::qWait(0);
        guitest::SaveScreenshot(window, QStringLiteral("device_list_dlg_") + language);

        window->OnOpenAlarmMsg();
        window->AlarmWindow()->OnClickedFirstPage();
        guitest::SaveScreenshot(window->AlarmWindow(), QStringLiteral("alarm_msg_dlg_") + language);

        auto* add = new AddDeviceDlg(m_account.get(), true, Listed(0).name, CameraPassword(Listed(0).password), CameraUid(Listed(0).uid), window);
        add->setAttribute(Qt::WA_DeleteOnClose);
        add->InitWindow();
        guitest::SaveScreenshot(add, QStringLiteral("modify_device_dlg_") + language);
        delete add;

        window->OnClickedSearchDev();
        window->SearchWindow()->SearchButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->SearchWindow()->Table()->rowCount() == 2; }, 8000));
        guitest::SaveScreenshot(window->SearchWindow(), QStringLiteral("search_device_dlg_") + language);

        delete m_window.data();
        // The sessions of the first window are still registered: the second window's cameras
        // are the same UIDs, so they go before it is made.
        m_program->Session().DelSession(Listed(0).uid);
        m_program->Session().DelSession(Listed(1).uid);
    }
}

} // namespace
} // namespace devicelisttest
