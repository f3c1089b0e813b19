// The start-up manager on a real Application: style sheets applied from the style directory,
// start-up ended without it or by closing the login, the global pointer's lifetime, and the path
// functions before and after a login.

#include "AccountThread.h"
#include "Application.h"
#include "InitManagement.h"
#include "TestTree.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

RuntimeTree treeAt(const TestTree& test) {
    RuntimeTree tree;
    tree.installRoot = tree.workRoot = test.Root();
    tree.workingDirectory = test.Root() + QStringLiteral("/bin");
    return tree;
}

Application* application() {
    return static_cast<Application*>(QCoreApplication::instance());
}

TEST(InitManagement, AppliesTheStyleDirectoryAndIsReachableWhileItLives) {
    TestTree test;
    QDir(test.Root()).mkpath(QStringLiteral("styles/default"));
    for (const auto& [name, text] :
         {std::pair{"B.css", "QWidget { color: red; }"}, std::pair{"a.css", "QDialog { margin: 1px; }"}}) {
        QFile file(test.Root() + QStringLiteral("/styles/default/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    application()->setStyleSheet(QString());
    {
        InitManagement manager(application(), treeAt(test));
        EXPECT_EQ(g_initManagement, &manager);
        EXPECT_EQ(manager.GetStyleDir(), QStringLiteral("../styles/default"));
        // The login dialog runs modally; closing it ends start-up.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        closer.start(10);
        EXPECT_FALSE(manager.Start());
        EXPECT_EQ(application()->styleSheet(),
                  QStringLiteral("QDialog { margin: 1px; }QWidget { color: red; }"));
        EXPECT_FALSE(application()->quitOnLastWindowClosed());
        EXPECT_NE(manager.GetLinkvane(), nullptr);
    }
    EXPECT_EQ(g_initManagement, nullptr);
}

TEST(InitManagement, MissingStyleDirectoryEndsStartUp) {
    TestTree test;
    application()->setStyleSheet(QStringLiteral("/*before*/"));
    InitManagement manager(application(), treeAt(test));
    EXPECT_FALSE(manager.Start());
    EXPECT_EQ(application()->styleSheet(), QStringLiteral("/*before*/"));
}

TEST(InitManagement, PathFunctionsNeedALogin) {
    TestTree test;
    InitManagement manager(application(), treeAt(test));
    EXPECT_EQ(manager.GetUserName(), QString());
    EXPECT_EQ(manager.GetSystemSetPath(), QString());
    EXPECT_EQ(manager.GetDeviceListPath(), QString());
    EXPECT_EQ(manager.GetVideoSessionPath(), QString());
    EXPECT_EQ(manager.GetDeviceSetPath(), QString());

    manager.GetAccountThread()->Login(QStringLiteral("Local mode"), AccountPassword(QString()), true);
    EXPECT_EQ(manager.GetUserName(), QStringLiteral("Local mode"));
    EXPECT_EQ(manager.GetDeviceListPath(), QStringLiteral("../conf/Local mode/device_list.ini"));
}

} // namespace
