// Dialogs that live on the stack or in a unique_ptr are closed by Escape and by their own buttons,
// inside exec() as the program runs them; closing must leave them to their owner, who deletes them
// once. A window deleted by its closing shows here as a QPointer gone null while the owner still
// holds it (the owner then lets go, so the test itself does not delete it a second time).

#include "AddDeviceDlg.h"
#include "CameraPassword.h"
#include "CameraUid.h"
#include "EmailSetDlg.h"
#include "LoginDlg.h"
#include "ProgramUnderTest.h"
#include "RecordModeDlg.h"
#include "TimeSetDlg.h"
#include "WifiSetDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Case {
    const char* what;
    std::function<std::unique_ptr<WindowBase>(AccountThread* account)> make;
    const char* context; // the button's translation context
    const char* button;  // the button that closes it
};

QPushButton* ButtonWithText(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST(WindowLifetime, OwnedDialogsClosedByEscapeOrTheirButtonAreLeftToTheirOwner) {
    guitest::ProgramUnderTest program;
    ASSERT_TRUE(program.Started());
    const Case cases[] = {
        {"Wi-Fi dialog",
         [](AccountThread*) { return std::make_unique<WifiSetDlg>(CameraUid(QStringLiteral("UID1"))); },
         "WifiSetDlg", "Cancel"},
        {"record-mode dialog", [](AccountThread*) { return std::make_unique<RecordModeDlg>(); },
         "RecordModeDlg", "Cancel"},
        {"e-mail dialog", [](AccountThread*) { return std::make_unique<EmailSetDlg>(); }, "EmailSetDlg",
         "Cancel"},
        {"time dialog", [](AccountThread*) { return std::make_unique<TimeSetDlg>(); }, "TimeSetDlg",
         "Cancel"},
        {"add dialog",
         [](AccountThread* account) {
             return std::make_unique<AddDeviceDlg>(account, false, QString(), CameraPassword(), CameraUid());
         },
         "AddDeviceDlg", "Cancel"},
        {"login dialog", [](AccountThread* account) { return std::make_unique<LoginDlg>(account); },
         "LoginDlg", "Close"},
    };
    for (const Case& c : cases) {
        for (const bool byEscape : {true, false}) {
            const std::string how = std::string(c.what) + (byEscape ? ", Escape" : ", its button");
            std::unique_ptr<WindowBase> window = c.make(program.Init().GetAccountThread());
            window->InitWindow();
            QPushButton* button =
                ButtonWithText(window.get(), QCoreApplication::translate(c.context, c.button));
            ASSERT_NE(button, nullptr) << how;
            int destroyed = 0;
            QObject::connect(window.get(), &QObject::destroyed, [&destroyed] { ++destroyed; });
            QPointer<WindowBase> alive = window.get();
            QTimer::singleShot(0, window.get(), [&] {
                if (byEscape)
                    QTest::keyClick(window.get(), Qt::Key_Escape);
                else
                    button->click();
            });
            window->exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!alive) {
                (void)window.release(); // already gone
                ADD_FAILURE() << how << ": deleted by its closing";
                continue;
            }
            EXPECT_FALSE(window->isVisible()) << how;
            EXPECT_EQ(destroyed, 0) << how;
            window.reset();
            EXPECT_EQ(destroyed, 1) << how << ": its owner deletes it once";
        }
    }
}

} // namespace
