// The shared window-test support itself: boxes and file dialogs are answered, a program with a
// live session library reaches an emulated camera, pictures are written.

#include "GuiTestSupport.h"

#include "Linkvane.h"
#include "SessionThread.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrlQuery>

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

TEST(GuiSupport, FileDialogResponderChoosesTheQueuedFilesInOrderOrCancels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("existing.dat"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.dat"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    guitest::FileDialogResponder dialogs;
    guitest::MessageBoxResponder boxes(QMessageBox::No);
    dialogs.QueuePath(existing);
    dialogs.QueuePath(fresh);
    EXPECT_EQ(QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"), dir.path()), existing);
    EXPECT_EQ(QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save"), dir.path()), fresh);
    EXPECT_EQ(QFileDialog::getOpenFileName(nullptr, QStringLiteral("Nothing queued"), dir.path()), QString());
    EXPECT_EQ(boxes.Count(), 0);
    // Saving over a file asks first, as for a user: declined, the dialog chooses nothing.
    dialogs.QueuePath(existing);
    EXPECT_EQ(QFileDialog::getSaveFileName(nullptr, QStringLiteral("Replace"), dir.path()), QString());
    EXPECT_EQ(boxes.Count(), 1);
    boxes.SetAnswer(QMessageBox::Yes);
    dialogs.QueuePath(existing);
    EXPECT_EQ(QFileDialog::getSaveFileName(nullptr, QStringLiteral("Replace"), dir.path()), existing);
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(dialogs.Titles(), (QStringList{"Open", "Save", "Nothing queued", "Replace", "Replace"}));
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

// The program's HTTP stack (Qt's, over OpenSSL) trusts the server's own certificate authority and
// keeps its session cookie; without the CA file it refuses the server.
TEST(GuiSupport, AccountServerAnswersQtOverVerifiedHttps) {
    guitest::AccountServer server;
    ASSERT_TRUE(server.Ok()) << qPrintable(server.Error());
    ASSERT_TRUE(server.AddUser("qt@example.com", QString::fromUtf8("pa&ss#wörd")));
    ASSERT_TRUE(server.AddCamera("qt@example.com", "QTCAM0000000000000001", QString::fromUtf8("Caméra 日本"), "c&p"));

    QFile caFile(server.CaFile());
    ASSERT_TRUE(caFile.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> authority = QSslCertificate::fromData(caFile.readAll());
    ASSERT_EQ(authority.size(), 1);
    QNetworkAccessManager http;
    QNetworkAccessManager untrustingHttp; // its own connections: a kept-alive one would skip the check
    const auto get = [&](const QString& path, const QUrlQuery& query, bool trusted) {
        QUrl url(server.BaseUrl() + path);
        url.setQuery(query);
        QNetworkRequest request(url);
        if (trusted) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(authority);
            request.setSslConfiguration(tls);
        }
        QNetworkReply* reply = (trusted ? http : untrustingHttp).get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        EXPECT_TRUE(finished.wait(20000));
        const QString answer = reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : QString();
        reply->deleteLater();
        return answer;
    };
    const auto encoded = [](const QString& value, bool latin1) {
        return QString::fromLatin1((latin1 ? value.toLatin1() : value.toUtf8()).toPercentEncoding());
    };
    QUrlQuery login;
    login.addQueryItem("account", encoded("qt@example.com", true));
    login.addQueryItem("password", encoded(QString::fromUtf8("pa&ss#wörd"), true)); // the program's Latin-1
    EXPECT_TRUE(get("/UserAccount/login.php", login, true).contains("<loginRetValue>0</loginRetValue>"));
    EXPECT_TRUE(get("/UserAccount/login.php", login, false).isEmpty()) << "an untrusted server is refused";
    const QString list = get("/UserAccount/deviceList.php", {}, true);
    EXPECT_TRUE(list.contains(QString::fromUtf8("<deviceName>Caméra 日本</deviceName>"))) << qPrintable(list);
    EXPECT_TRUE(list.contains("<devicePwd>c&amp;p</devicePwd>")) << qPrintable(list);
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
