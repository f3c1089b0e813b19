#pragma once

// The program as a window test needs it: a throw-away tree (bin/ is the working directory while
// this lives; conf/, log/, temp/ and a private password-key directory; res/ and styles/ linked to
// the build's runnable tree) and the start-up manager with the session library and the style
// sheets started, but no login dialog and no main window. Windows the test makes reach it through
// g_initManagement as they do in the program. Delete them before this goes.

#include "InitManagement.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Linkvane;

namespace guitest {

class ProgramUnderTest {
public:
    ProgramUnderTest();
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    bool Started() const { return m_started; }
    InitManagement& Init() { return *m_init; }
    Linkvane& Session() { return *m_init->GetLinkvane(); }

    // The tree's root and a path below it ("conf/login.ini").
    QString Root() const { return m_root.path(); }
    QString Path(const QString& relative) const { return m_root.filePath(relative); }

    // Tears the program down now (what the destructor does first) and keeps the tree, so that a
    // test can read what the teardown left in log/. Init() and Session() are gone afterwards.
    void Stop() { m_init.reset(); }

private:
    QTemporaryDir m_root;
    QString m_previousDirectory;
    QByteArray m_previousKeyDir;
    std::unique_ptr<InitManagement> m_init;
    bool m_started = false;
};

// The build's runnable tree (SIGHTBOX_TREE, else the one this build lays out).
QString BuildTree();

} // namespace guitest
