// The start-up manager on a real Application: style sheets applied from the style directory,
// start-up ended without it, the global pointer's lifetime, and the path functions without an
// account client.

#include "Application.h"
#include "InitManagement.h"
#include "TestTree.h"

#include <QFile>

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
        // Start-up goes as far as this build reaches: the login step ends it.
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

TEST(InitManagement, PathFunctionsNeedTheAccountClient) {
    TestTree test;
    InitManagement manager(application(), treeAt(test));
    EXPECT_EQ(manager.GetUserName(), QString());
    EXPECT_EQ(manager.GetSystemSetPath(), QString());
    EXPECT_EQ(manager.GetDeviceListPath(), QString());
    EXPECT_EQ(manager.GetVideoSessionPath(), QString());
    EXPECT_EQ(manager.GetDeviceSetPath(), QString());
}

} // namespace
