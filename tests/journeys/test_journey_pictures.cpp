// Pictures of every window a person reaches from the login on, in each language, made
// while going through the program as a person does: each window opened by the program's own
// buttons and closed again with Escape or its close button. Written below build/tests/output/
// as journey_<window>_<language>.png for a person to look at.

#include "AddDeviceDlg.h"
#include "AlarmMsgDlg.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceSetDlg.h"
#include "FileBrowseDlg.h"
#include "GuiTestSupport.h"
#include "JourneySteps.h"
#include "LoginDlg.h"
#include "ProgramJourney.h"
#include "RecordModeDlg.h"
#include "SearchDeviceDlg.h"
#include "SessionThread.h"
#include "SystemSetDlg.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"
#include "WifiSetDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Logs in once per language and walks through the whole program in a single long pass, so each
// step relies on the windows, camera sessions and list rows the earlier ones left behind. Modal
// windows are handled by a responder set up before the click that opens them; the other windows
// are fetched after the click and closed directly. Both ways end in the same helper, which saves a
// picture and checks for cut-off texts. Captions are looked up through tr() at run time, so the
// same clicks work in each language.
constexpr int kWaitMs = 15000;

class PicturesJourney : public testing::TestWithParam<const char*> {
protected:
    // Runs after a failed ASSERT too, so the program is finished while the cameras and the account
    // server still exist.
    void TearDown() override { journey.Finish(); }

    // Builds the picture's name from window and language: "login_dlg" in the "de" run gives
    // journey_login_dlg_de.
    QString Name(const char* window) const { return QStringLiteral("journey_%1_%2").arg(window, GetParam()); }
    // Also checks that every text in it can be read whole.
    void Picture(QWidget* window, const char* name) {
        // An empty result counts as a failed save. Both checks are EXPECTs, so one bad window
        // doesn't cost the pictures of those that follow.
        EXPECT_FALSE(guitest::SaveScreenshot(window, Name(name)).isEmpty()) << name;
        const QStringList cut = guitest::CutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << name << ":\n  " << cut.join("\n  ").toStdString();
    }
    // Runs `look` on the modal window of type T that `open` shows, then closes it with Escape.
    template <class T> void Modal(const std::function<void()>& open, const std::function<void(T*)>& look) {
        // The responder must exist before open() is called: a modal window runs its own event
        // loop, and open() comes back only after the window has closed. That is also why Acted()
        // can be checked straight afterwards without waiting. An ASSERT that fails inside `look`
        // leaves only `look`, so Escape is still sent and the loop still ends.
        guitest::WhenShown<T> shown([&](T* window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            look(window);
            QTest::keyClick(window, Qt::Key_Escape);
        });
        open();
        EXPECT_TRUE(shown.Acted()) << T::staticMetaObject.className() << " was not shown";
    }

    // The order of these members matters: the journey is built from the cameras and the server, so
    // it comes last and is destroyed first.
    guitest::EmulatedCameras cameras{2};
    guitest::AccountServer server;
    guitest::ProgramJourney journey{cameras, &server};
};

TEST_P(PicturesJourney, EveryWindowFromTheLoginOn) {
    // Held until the end of the test, since leaving its scope earlier would end the translation
    // midway. It is set before the login so that the first dialog is translated too. English is
    // the source language and needs no translation loaded.
    std::optional<guitest::LanguageScope> language;
    if (QString::fromLatin1(GetParam()) != "en") {
        language.emplace(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(language->Loaded());
    }
    // Only takes the picture and sends no Escape, because LogIn() itself still has to get through
    // this dialog.
    guitest::WhenShown<LoginDlg> login([&](LoginDlg* dialog) { Picture(dialog, "login_dlg"); });
    ASSERT_TRUE(journey.LogIn());
    ASSERT_TRUE(login.Acted());
    DeviceListDlg* list = journey.DeviceList();
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        ASSERT_TRUE(journey.WaitForStatus(cameras.Uid(i), SessionThread::Status_Online));
    }
    // Raised before the picture so that the list shows its alarm button, and so that there is an
    // alarm to open further down.
    cameras.Camera(0).raiseEvent(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->AlarmCountButton()->isVisible(); }, kWaitMs));
    Picture(list, "device_list_dlg");
    guitest::WindowDriver listDriver(list);

    // The list's two questions, declined: deleting a camera and leaving the program.
    journey.Boxes().QueueAnswer(QMessageBox::No);
    // The answer and the picture are both queued before the menu is used, as the box opens during
    // that call. The answer has to be No: this camera is modified and opened in the live view
    // later.
    journey.Boxes().PictureNextBox(Name("delete_question"));
    ASSERT_TRUE(journey::ChooseFromRowMenu(list, cameras.Uid(1), DeviceListWidget::tr("Delete")));
    ASSERT_TRUE(journey.Boxes().WaitForNoneOpen(kWaitMs));
    EXPECT_EQ(journey.Boxes().LastText(), DeviceListDlg::tr("Are you sure you want to delete the device?"));
    journey.Boxes().QueueAnswer(QMessageBox::No);
    journey.Boxes().PictureNextBox(Name("exit_question"));
    list->close();
    ASSERT_TRUE(journey.Boxes().WaitForNoneOpen(kWaitMs));
    EXPECT_EQ(journey.Boxes().LastText(), DeviceListDlg::tr("Are you sure you want to exit?"));
    // The declined question must have stopped the close, as the rest of the walk starts from this
    // window.
    ASSERT_TRUE(list->isVisible());

    Modal<AddDeviceDlg>([&] { listDriver.Click("add_device"); }, [&](AddDeviceDlg* dialog) { Picture(dialog, "add_device_dlg"); });
    Modal<AddDeviceDlg>(
        [&] { journey::ChooseFromRowMenu(list, cameras.Uid(1), DeviceListWidget::tr("Modify")); },
        [&](AddDeviceDlg* dialog) { Picture(dialog, "modify_device_dlg"); });

    // The row's Modify with "Wifi configuration" ticked leads on to the camera's Wi-Fi dialog.
    {
        // Set up before the Modify responder, because Submit there is what leads to this dialog.
        // It may appear after the menu call has returned, hence Wait() below where the modal one
        // needs only Acted().
        guitest::WhenShown<WifiSetDlg> wifi([&](WifiSetDlg* dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            Picture(dialog, "wifi_set_dlg");
            // The note starts with these words in the source text, so finding them in another
            // language means its translation was missed.
            if (QString::fromLatin1(GetParam()) != "en") {
                for (QLabel* label : dialog->findChildren<QLabel*>()) {
                    EXPECT_FALSE(label->text().startsWith("Wireless settings")) << "the note is not translated";
                }
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        guitest::WhenShown<AddDeviceDlg> modify([&](AddDeviceDlg* dialog) {
            guitest::WindowDriver driver(dialog);
            driver.ClickText(AddDeviceDlg::tr("Wifi configuration"));
            driver.ClickText(AddDeviceDlg::tr("Submit"));
        });
        ASSERT_TRUE(journey::ChooseFromRowMenu(list, cameras.Uid(1), DeviceListWidget::tr("Modify")));
        ASSERT_TRUE(modify.Acted());
        ASSERT_TRUE(wifi.Wait(kWaitMs)) << "no Wi-Fi dialog after a Modify with Wi-Fi configuration";
    }

    listDriver.Click("search_dev");
    SearchDeviceDlg* search = list->SearchWindow();
    ASSERT_NE(search, nullptr);
    search->SearchButton()->click();
    // Two rows, one for each emulated camera.
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->Table()->rowCount() == 2; }, kWaitMs));
    Picture(search, "search_device_dlg");
    search->close();

    listDriver.Click("alarm_num");
    ASSERT_NE(list->AlarmWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->AlarmWindow()));
    Picture(list->AlarmWindow(), "alarm_msg_dlg");
    list->AlarmWindow()->close();

    Modal<SystemSetDlg>([&] { listDriver.Click("system_set"); }, [&](SystemSetDlg* dialog) {
        Picture(dialog, "system_set_dlg");
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        // Starts at 1 because the first tab is in the picture already taken; tab 1 is saved as
        // system_set_dlg_tab2.
        for (int tab = 1; tab < tabs->count(); ++tab) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
            EXPECT_EQ(tabs->currentIndex(), tab);
            Picture(dialog, QStringLiteral("system_set_dlg_tab%1").arg(tab + 1).toLatin1().constData());
        }
    });

    // ---- The live view with both cameras, its record question and the settings window.
    VideoSessionDlg* live = journey.OpenInLiveView(cameras.Uid(0));
    ASSERT_NE(live, nullptr);
    // The second camera must join the window already open, not get one of its own.
    ASSERT_EQ(journey.OpenInLiveView(cameras.Uid(1)), live);
    guitest::WindowDriver liveDriver(live);
    liveDriver.Click("four_dev");
    // Waits for a painted frame of each camera, otherwise a tile could be pictured while still
    // empty.
    for (std::size_t i = 0; i < cameras.Count(); ++i) {
        VideoWidget* tile = live->Tabs()->FindVideo(cameras.Uid(i));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tile->PaintedFrames() > 0; }, kWaitMs));
    }
    Picture(live, "video_session_dlg");
    auto* adjust = live->findChild<QComboBox*>("adjust_color");
    ASSERT_NE(adjust, nullptr);
    QWidget* adjustList = journey::OpenPopup(adjust);
    ASSERT_NE(adjustList, nullptr);
    Picture(adjustList, "adjust_color_list");
    adjust->hidePopup();
    Modal<RecordModeDlg>([&] { liveDriver.Click("recording"); }, [&](RecordModeDlg* dialog) { Picture(dialog, "record_mode_dlg"); });
    Modal<DeviceSetDlg>([&] { liveDriver.Click("device_set"); }, [&](DeviceSetDlg* window) {
        // The pages fill from the camera's answers, so a picture taken earlier could show blank
        // fields.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->AllPagesFilled(); }, kWaitMs));
        QListWidget* pages = window->PageList();
        for (int row = 0; row < pages->count(); ++row) {
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(row)).center());
            QCoreApplication::processEvents(); // the page lays itself out before the picture
            Picture(window, QStringLiteral("device_set_dlg_page%1").arg(row + 1).toLatin1().constData());
        }
    });

    // ---- Nine tiles, one of them recording: its status line in a narrow tile.
    liveDriver.Click("nine_dev");
    {
        // If a choice can't be clicked the dialog is rejected, since its modal loop would
        // otherwise keep the click on "recording" from returning.
        guitest::WhenShown<RecordModeDlg> mode([](RecordModeDlg* dialog) {
            guitest::WindowDriver choose(dialog);
            if (!choose.ClickText(RecordModeDlg::tr("Local mode")) || !choose.ClickText(RecordModeDlg::tr("Submit"))) {
                dialog->reject();
            }
        });
        ASSERT_TRUE(liveDriver.Click("recording"));
        VideoWidget* tile = live->Tabs()->GetCurrentVideo();
        ASSERT_NE(tile, nullptr);
        // Matches 00:00:00 to 00:00:09, the first ten seconds of the recording; at 00:00:10 the
        // text no longer fits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tile->GetStatusText().contains("00:00:0"); }, kWaitMs))
            << tile->GetStatusText().toStdString();
        Picture(live, "video_session_dlg_nine_recording");
        ASSERT_TRUE(liveDriver.Click("recording"));
    }

    // ---- The recordings browser with the camera's card.
    listDriver.Click("file_browse");
    // Searches the visible top-level windows for the browser. The cast on nullptr gives both
    // returns of the lambda the same type, which its deduced return type requires.
    auto* browser = qobject_cast<FileBrowseDlg*>([] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<FileBrowseDlg*>(widget) && widget->isVisible()) {
                return widget;
            }
        }
        return static_cast<QWidget*>(nullptr);
    }());
    ASSERT_NE(browser, nullptr);
    auto* type = browser->findChild<QComboBox*>("video_type");
    ASSERT_NE(journey::OpenPopup(type), nullptr);
    // Rows count from zero, so this is the third entry. It is chosen before Query so that the
    // query uses it.
    ASSERT_TRUE(journey::ClickPopupRow(type, 2));
    guitest::WindowDriver(browser).ClickText(FileBrowseDlg::tr("Query"));
    auto* events = browser->findChild<QListView*>("event_list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->model()->rowCount() > 0; }, kWaitMs));
    Picture(browser, "file_browse_dlg");
    browser->close();
}

// The value also becomes the test's name suffix, where only letters, digits and underscores are
// allowed; a code such as "pt-BR" would need converting first.
INSTANTIATE_TEST_SUITE_P(Languages, PicturesJourney, testing::Values("en", "de", "fr", "ru", "zh"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
