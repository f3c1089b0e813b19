#pragma once

// A throw-away program tree for tests: bin/ (the working directory while the fixture lives),
// conf/, log/, and a private key directory, so nothing touches the build's own tree or the
// user's real key.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Where this test program's log file is: fixed by its first line, which is written before any
// test moves the working directory.
QString TestLogDirectory();

class TestTree {
public:
    TestTree() : m_previous(QDir::currentPath()), m_previousKeyDir(qgetenv("SIGHTBOX_KEY_DIR")) {
        EXPECT_TRUE(m_root.isValid());
        for (const char* dir : {"bin", "conf", "keys"}) {
            QDir(m_root.path()).mkpath(QString::fromLatin1(dir));
        }
        QDir::setCurrent(m_root.filePath(QStringLiteral("bin")));
        qputenv("SIGHTBOX_KEY_DIR", KeyDir().toLocal8Bit());
    }
    ~TestTree() {
        QDir::setCurrent(m_previous);
        if (m_previousKeyDir.isEmpty()) {
            qunsetenv("SIGHTBOX_KEY_DIR");
        } else {
            qputenv("SIGHTBOX_KEY_DIR", m_previousKeyDir);
        }
    }
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    QString Root() const { return m_root.path(); }
    QString KeyDir() const { return m_root.filePath(QStringLiteral("keys")); }

private:
    QTemporaryDir m_root;
    QString m_previous;
    QByteArray m_previousKeyDir;
};
