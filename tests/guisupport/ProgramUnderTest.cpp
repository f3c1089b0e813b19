#include "ProgramUnderTest.h"

#include "Application.h"
#include "RuntimeTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace guitest {

QString BuildTree() {
    const QString fromEnvironment = qEnvironmentVariable("SIGHTBOX_TREE");
    return fromEnvironment.isEmpty() ? QStringLiteral(SIGHTBOX_TREE_DIR) : fromEnvironment;
}

ProgramUnderTest::ProgramUnderTest()
    : m_previousDirectory(QDir::currentPath()), m_previousKeyDir(qgetenv("SIGHTBOX_KEY_DIR")) {
    EXPECT_TRUE(m_root.isValid());
    QDir root(m_root.path());
    for (const char* dir : {"bin", "conf", "log", "temp", "keys"}) {
        root.mkpath(QString::fromLatin1(dir));
    }
    for (const char* shared : {"res", "styles"}) {
        const QString name = QString::fromLatin1(shared);
        EXPECT_TRUE(QFile::link(BuildTree() + QLatin1Char('/') + name, root.filePath(name))) << shared;
    }
    qputenv("SIGHTBOX_KEY_DIR", root.filePath(QStringLiteral("keys")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("SIGHTBOX_DEPLOYMENT_INI")) {
        // No deployment file of the machine may leak into a test.
        qputenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini");
    }
    QDir::setCurrent(root.filePath(QStringLiteral("bin")));

    RuntimeTree tree;
    tree.installRoot = m_root.path();
    tree.workRoot = m_root.path();
    tree.workingDirectory = root.filePath(QStringLiteral("bin"));
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    EXPECT_NE(application, nullptr) << "window tests run under the GUI test entry";
    m_init = std::make_unique<InitManagement>(application, tree);
    m_started = application && m_init->StartServices();
    EXPECT_TRUE(m_started);
}

ProgramUnderTest::~ProgramUnderTest() {
    m_init.reset();
    QDir::setCurrent(m_previousDirectory);
    if (m_previousKeyDir.isEmpty()) {
        qunsetenv("SIGHTBOX_KEY_DIR");
    } else {
        qputenv("SIGHTBOX_KEY_DIR", m_previousKeyDir);
    }
}

} // namespace guitest
