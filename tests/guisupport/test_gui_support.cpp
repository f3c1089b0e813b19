// The shared window-test support itself: boxes are answered, a program with a live session
// library reaches an emulated camera, pictures are written.

#include "GuiTestSupport.h"

#include "Linkvane.h"
#include "SessionThread.h"

#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(GuiSupport, ResponderAnswersModalBoxesInOrderAndKeepsTheirTexts) {
    guitest::MessageBoxResponder boxes(QMessageBox::Yes);
    boxes.QueueAnswer(QMessageBox::No);
    const auto first = QMessageBox::question(nullptr, QStringLiteral("Information"), QStringLiteral("first?"));
    const auto second = QMessageBox::question(nullptr, QStringLiteral("Information"), QStringLiteral("second?"));
    QMessageBox::information(nullptr, QStringLiteral("Information"), QStringLiteral("no Yes here"));
    EXPECT_EQ(first, QMessageBox::No);
    EXPECT_EQ(second, QMessageBox::Yes);
    EXPECT_EQ(boxes.Texts(), (QStringList{"first?", "second?", "no Yes here"}));
}

TEST(GuiSupport, ProgramReachesAnEmulatedCameraOnLoopback) {
    guitest::EmulatedCameras cameras(1);
    ASSERT_TRUE(cameras.Ok()) << cameras.Error().toStdString();
    guitest::ProgramUnderTest program;
    ASSERT_TRUE(program.Started());
    Linkvane& session = program.Session();
    ASSERT_TRUE(session.AddSession(cameras.Uid(0), cameras.Name(0), cameras.Password(0)));
    QSignalSpy status(session.GetSession(cameras.Uid(0)), &SessionThread::StatusChanged);
    ASSERT_TRUE(session.Reconnect(cameras.Uid(0)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.IsConnected(cameras.Uid(0)); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::any_of(status.begin(), status.end(), [](const QList<QVariant>& args) { return args.at(1).toInt() == 1; });
    }, 5000));
}

TEST(GuiSupport, ScreenshotsAreWrittenInAnotherLanguage) {
    guitest::LanguageScope german(QStringLiteral("de"));
    EXPECT_TRUE(german.Loaded());
    QLabel label(QCoreApplication::translate("AddDeviceDlg", "Add device"));
    EXPECT_EQ(label.text(), QStringLiteral("Gerät hinzufügen"));
    const QString path = guitest::SaveScreenshot(&label, QStringLiteral("gui_support_label_de"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 0);
}

} // namespace
