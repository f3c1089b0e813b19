// What start-up loads: translation files by language, style sheets, deployment settings, and the
// tree the program runs in.

#include "DeploymentSettings.h"
#include "ProgramLanguage.h"
#include "RuntimeTree.h"
#include "StyleSheet.h"
#include "TranslationFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
}

TEST(TranslationFiles, ChosenByLocaleLanguage) {
    struct Case {
        const char* locale;
        const char* toolkit;
        const char* program;
    };
    const Case cases[] = {
        {"zh_CN", "../res/qt_zh_CN.qm", "../res/sightbox_zh.qm"},
        {"zh_TW", "../res/qt_zh_CN.qm", "../res/sightbox_zh.qm"},
        {"zh_HK", "../res/qt_zh_CN.qm", "../res/sightbox_zh.qm"},
        {"de_DE", "../res/qt_de.qm", "../res/sightbox_de.qm"},
        {"de_AT", "../res/qt_de.qm", "../res/sightbox_de.qm"},
        {"ru_RU", "../res/qt_ru.qm", "../res/sightbox_ru.qm"},
        {"fr_FR", "../res/qt_fr.qm", "../res/sightbox_fr.qm"},
        {"fr_CA", "../res/qt_fr.qm", "../res/sightbox_fr.qm"},
        {"en_US", "", ""},
        {"es_ES", "", ""},
        {"C", "", ""},
    };
    for (const Case& c : cases) {
        const TranslationFiles files =
            TranslationFiles::ForLanguage(QLocale(QString::fromLatin1(c.locale)).language());
        EXPECT_EQ(files.toolkit, QString::fromLatin1(c.toolkit)) << c.locale;
        EXPECT_EQ(files.program, QString::fromLatin1(c.program)) << c.locale;
    }
}

// Dates follow the language while it is spoken, and the locale before comes back after it, also
// when one language is spoken inside another (a test's scope inside the program's).
TEST(ProgramLanguage, DatesInTheLanguageWhileItLivesAndTheEarlierLocaleAfter) {
    const QLocale before = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate date(2027, 1, 4);
    const QString nowhere = QStringLiteral("/nonexistent/res");
    {
        const ProgramLanguage german(QLocale::German, QLocale::Germany, nowhere);
        EXPECT_EQ(QLocale().toString(date, QStringLiteral("MMMM")), QStringLiteral("Januar"));
        EXPECT_FALSE(german.ProgramTextsInstalled()) << "no catalogue in the folder";
        {
            const ProgramLanguage french(QLocale::French, QLocale::France, nowhere);
            EXPECT_EQ(QLocale().toString(date, QStringLiteral("MMMM")), QStringLiteral("janvier"));
        }
        EXPECT_EQ(QLocale().toString(date, QStringLiteral("MMMM")), QStringLiteral("Januar"));
    }
    EXPECT_EQ(QLocale().toString(date, QStringLiteral("MMMM")), QStringLiteral("January"));
    QLocale::setDefault(before);
}

TEST(StyleSheet, ConcatenatedInCaseInsensitiveNameOrderAsLatin1) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("b.css")), "/*b*/");
    writeFile(dir.filePath(QStringLiteral("A.css")), "/*A*/");
    writeFile(dir.filePath(QStringLiteral("c.CSS")), "/*c \xe9*/");
    writeFile(dir.filePath(QStringLiteral("a_notes.txt")), "not a style sheet");
    QDir(dir.path()).mkpath(QStringLiteral("d.css")); // a directory, not a file
    writeFile(dir.filePath(QStringLiteral("images/e.css")), "/*nested*/");

    const std::optional<QString> sheet = StyleSheet::Load(dir.path());
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(*sheet, QStringLiteral("/*A*//*b*//*c ") + QChar(0x00E9) + QStringLiteral("*/"));
}

TEST(StyleSheet, EmptyDirectoryGivesAnEmptySheetAndMissingDirectoryNone) {
    QTemporaryDir dir;
    const std::optional<QString> empty = StyleSheet::Load(dir.path());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(StyleSheet::Load(dir.filePath(QStringLiteral("missing"))).has_value());
}

TEST(DeploymentSettings, DefaultsFilesThenEnvironment) {
    for (const char* name : {"SIGHTBOX_ACCOUNT_SERVER", "SIGHTBOX_DROPBOX_APP_KEY",
                             "SIGHTBOX_DROPBOX_APP_SECRET", "SIGHTBOX_DROPBOX_API_HOST"}) {
        qunsetenv(name);
    }
    const DeploymentSettings defaults = DeploymentSettings::Read({});
    EXPECT_TRUE(defaults.accountServer.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(defaults.dropboxAppSecret.isEmpty());

    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site.ini"));
    const QString local = dir.filePath(QStringLiteral("local.ini"));
    writeFile(site, "[account]\nserver=https://accounts.example.test\n[dropbox]\napp_key=sitekey\n"
                    "app_secret=sitesecret\n[p2p]\nrelay1=127.0.0.1\n");
    writeFile(local, "[dropbox]\napp_key=localkey\n");
    DeploymentSettings read =
        DeploymentSettings::Read({site, local, dir.filePath(QStringLiteral("none.ini"))});
    EXPECT_EQ(read.accountServer, QStringLiteral("https://accounts.example.test"));
    EXPECT_EQ(read.dropboxAppKey, QStringLiteral("localkey"));
    EXPECT_EQ(read.dropboxAppSecret, QStringLiteral("sitesecret"));
    EXPECT_EQ(read.dropboxApiHost, defaults.dropboxApiHost);

    qputenv("SIGHTBOX_ACCOUNT_SERVER", "http://127.0.0.1:18080");
    qputenv("SIGHTBOX_DROPBOX_API_HOST", "127.0.0.1:18443");
    read = DeploymentSettings::Read({site, local});
    EXPECT_EQ(read.accountServer, QStringLiteral("http://127.0.0.1:18080"));
    EXPECT_EQ(read.dropboxApiHost, QStringLiteral("127.0.0.1:18443"));
    EXPECT_EQ(read.dropboxAppKey, QStringLiteral("localkey"));
    qunsetenv("SIGHTBOX_ACCOUNT_SERVER");
    qunsetenv("SIGHTBOX_DROPBOX_API_HOST");
}

TEST(RuntimeTree, WritableInstallIsUsedInPlace) {
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    const QString previous = QDir::currentPath();
    const RuntimeTree tree = RuntimeTree::Choose(root.filePath(QStringLiteral("bin")));
    EXPECT_FALSE(tree.perUser);
    QStringList notes;
    ASSERT_TRUE(tree.Enter(notes));
    EXPECT_EQ(QDir::currentPath(), QDir(root.filePath(QStringLiteral("bin"))).canonicalPath());
    for (const char* dir : {"../conf", "../log", "../temp"}) {
        EXPECT_TRUE(QFileInfo(QString::fromLatin1(dir)).isDir()) << dir;
    }
    QDir::setCurrent(previous);
}

// A packaged tree is shared even with those who could write to it (root): it stays untouched.
TEST(RuntimeTree, MarkedInstallUsesThePerUserTreeEvenWhenWritable) {
    QTemporaryDir root;
    QTemporaryDir home;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    writeFile(root.filePath(QString::fromLatin1(RuntimeTree::kSharedMarker)), "");
    qputenv("SIGHTBOX_USER_TREE", home.filePath(QStringLiteral("sightbox")).toLocal8Bit());
    const RuntimeTree tree = RuntimeTree::Choose(root.filePath(QStringLiteral("bin")));
    EXPECT_TRUE(tree.perUser);
    EXPECT_EQ(tree.workRoot, home.filePath(QStringLiteral("sightbox")));
    EXPECT_EQ(tree.installRoot, QDir::cleanPath(root.path()));
    qunsetenv("SIGHTBOX_USER_TREE");
}

// The per-user tree mirrors the installed layout: every "../" path resolves from its bin/.
TEST(RuntimeTree, PerUserTreeKeepsTheLayout) {
    QTemporaryDir install;
    QTemporaryDir home;
    writeFile(install.filePath(QStringLiteral("res/icon.ico")), "icon");
    writeFile(install.filePath(QStringLiteral("styles/default/main.css")), "/*main*/");
    const QString previous = QDir::currentPath();
    qputenv("SIGHTBOX_USER_TREE", home.filePath(QStringLiteral("sightbox")).toLocal8Bit());

    RuntimeTree tree;
    tree.installRoot = install.path();
    tree.perUser = true;
    tree.workRoot = RuntimeTree::PerUserRoot();
    tree.workingDirectory = tree.workRoot + QStringLiteral("/bin");
    for (int run = 0; run < 2; ++run) { // a second start finds everything in place
        QStringList notes;
        ASSERT_TRUE(tree.Enter(notes));
        EXPECT_EQ(QDir::currentPath(), QDir(home.filePath(QStringLiteral("sightbox/bin"))).canonicalPath());
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("../res/icon.ico")));
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("../styles/default/main.css")));
        for (const char* dir : {"../conf", "../log", "../temp"}) {
            EXPECT_TRUE(QFileInfo(QString::fromLatin1(dir)).isDir()) << dir;
            EXPECT_FALSE(QFileInfo(QString::fromLatin1(dir)).isSymLink()) << dir;
        }
        EXPECT_EQ(QFileInfo(tree.workRoot).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  0);
    }
    QDir::setCurrent(previous);
    qunsetenv("SIGHTBOX_USER_TREE");
}

} // namespace
