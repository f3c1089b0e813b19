// Pictures of every window and page the device-settings journeys pass through, in English and in
// German, made as a person reaches them: the login, the device list, the live view, each page
// of the device properties and the dialogs behind their buttons. In German every text the
// person reads on the way is translated.

#include "SettingsJourney.h"

#include "AlarmSetWidget.h"
#include "DeviceListDlg.h"
#include "DeviceSetDlg.h"
#include "EmailSetDlg.h"
#include "MaintenanceWidget.h"
#include "StatusWidget.h"
#include "TimeSetDlg.h"
#include "VideoSessionDlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using journeytest::InDialog;

class SettingsTour : public journeytest::SettingsJourney, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        language = QString::fromLatin1(GetParam());
        if (language != QLatin1String("en")) {
            scope = std::make_unique<guitest::LanguageScope>(language);
            ASSERT_TRUE(scope->Loaded());
        }
        journey.PictureLoginAs(Name("login"));
        SettingsJourney::SetUp();
    }
    QString Name(const QString& window) const { return QStringLiteral("tour_%1_%2").arg(window, language); }
    // Also checks that every text in it can be read whole.
    void Picture(QWidget* window, const QString& name) {
        EXPECT_FALSE(guitest::SaveScreenshot(window, Name(name)).isEmpty()) << name.toStdString();
        const QStringList cut = guitest::CutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n  " << cut.join("\n  ").toStdString();
    }

    QString language;
    std::unique_ptr<guitest::LanguageScope> scope;
};

TEST_P(SettingsTour, EveryWindowAndPageOnTheWay) {
    Picture(journey.DeviceList(), "device_list");
    Picture(live, "video_session");
    const char* const pages[][2] = {{"Device status", "status"},   {"Video setup", "video"},
                                    {"Alarm setup", "alarm"},      {"Detect setup", "detect"},
                                    {"Record schedule", "schedule"}, {"WIFI setup", "wifi"},
                                    {"Net setup", "net"},          {"Maintenance", "maintenance"}};
    ASSERT_TRUE(RunProperties([&](DeviceSetDlg* window) {
        if (language != QLatin1String("en")) {
            EXPECT_NE(DeviceSetDlg::tr("Device property(%1)"), QStringLiteral("Device property(%1)")) << "not translated";
        }
        for (const auto& page : pages) {
            const int row = PageRow(window, page[0]);
            ASSERT_GE(row, 0) << page[0];
            ASSERT_TRUE(OpenPage(window, row));
            QCoreApplication::processEvents(); // the page lays itself out before the picture
            Picture(window, QStringLiteral("device_set_") + page[1]);
        }
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Device status")));
        InDialog<TimeSetDlg>([&] { ClickButton(window->StatusPage(), StatusWidget::tr("Setup")); },
                             [&](TimeSetDlg* time) {
                                 Picture(time, "time_set");
                                 ClickButton(time, TimeSetDlg::tr("Cancel"));
                             });
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Alarm setup")));
        InDialog<EmailSetDlg>([&] { ClickButton(window->AlarmPage(), AlarmSetWidget::tr("Setup")); },
                              [&](EmailSetDlg* mail) {
                                  Picture(mail, "email_set");
                                  ClickButton(mail, EmailSetDlg::tr("Cancel"));
                              });
        // The maintenance questions, declined: their texts must fit their boxes in this
        // language too (the journey fails on a box whose text was cut).
        ASSERT_TRUE(OpenPage(window, PageRow(window, "Maintenance")));
        journey.Boxes().SetAnswer(QMessageBox::No);
        journey.Boxes().Clear();
        guitest::WindowDriver page(window->MaintenancePage());
        page.ClickText(MaintenanceWidget::tr("Reboot"));
        page.ClickText(MaintenanceWidget::tr("Restore to Factory settings"));
        page.Type("firmware_path", QStringLiteral("/nonexistent/camera-v9.csf"));
        page.ClickText(MaintenanceWidget::tr("Update"));
        EXPECT_EQ(journey.Boxes().Count(), 3) << journey.Boxes().Texts().join(" | ").toStdString();
        journey.Boxes().SetAnswer(QMessageBox::Yes);
        ClickButton(window, DeviceSetDlg::tr("Cancel"));
    }));
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsTour, testing::Values("en", "de", "fr", "ru", "zh"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
