#include "Jotwell.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

// Reaches the private writer, to show what an out-of-range level produces.
class JotwellTestAccess {
public:
    static void write(Jotwell& log, int level, const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        log.WriteLog(static_cast<Jotwell::enum_Level>(level), format, arguments);
        va_end(arguments);
    }
};

namespace {

// Collects what the writer echoes to the debug output.
QStringList g_echoes;
QMutex g_echoLock;
void collectEcho(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker locker(&g_echoLock);
    g_echoes << message;
}

// A working directory "<tmp>/work" so that the log directory is "<tmp>/log".
class JotwellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("work"));
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_root.path() + QStringLiteral("/work"));
        g_echoes.clear();
        m_previousHandler = qInstallMessageHandler(collectEcho);
    }
    void TearDown() override {
        qInstallMessageHandler(m_previousHandler);
        QDir::setCurrent(m_previousDir);
    }

    QString logDir() const { return m_root.path() + QStringLiteral("/log"); }
    QStringList logFiles() const {
        return QDir(logDir()).entryList(QStringList{QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    }
    QByteArray readOnlyLogFile() const {
        const QStringList files = logFiles();
        EXPECT_EQ(files.size(), 1);
        if (files.isEmpty()) {
            return {};
        }
        QFile file(logDir() + QLatin1Char('/') + files.first());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // File names carry milliseconds; let the clock move on so the next file gets a new name.
    static void nextMillisecond() { QThread::msleep(3); }

    QTemporaryDir m_root;
    QString m_previousDir;
    QtMessageHandler m_previousHandler = nullptr;
};

const QRegularExpression kLinePattern(
    QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{3}\t\[(debug|info|warn|error)?\]\t(.*)$)"));

QList<QByteArray> splitLines(const QByteArray& content) {
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

TEST_F(JotwellTest, FirstMessageCreatesDirectoryAndNamedFileWithFormattedLine) {
    Jotwell log;
    EXPECT_FALSE(QDir(logDir()).exists());
    log.Warn("Camera lost");

    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{17}\.log$)")).match(files.first()).hasMatch())
        << files.first().toStdString();

    const QByteArray content = readOnlyLogFile();
    ASSERT_TRUE(content.endsWith("\r\n"));
    const QList<QByteArray> lines = splitLines(content);
    ASSERT_EQ(lines.size(), 1);
    const auto match = kLinePattern.match(QString::fromLatin1(lines[0].chopped(1)));
    ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(match.captured(1), QStringLiteral("warn"));
    EXPECT_EQ(match.captured(2), QStringLiteral("Camera lost"));
    EXPECT_EQ(g_echoes, QStringList{QStringLiteral("Camera lost")});
}

// Each line carries the local time it was written at, also across the change of a second.
TEST_F(JotwellTest, LinesCarryTheLocalTimeOfTheirWritingAcrossSeconds) {
    Jotwell log;
    struct Written {
        QDateTime before;
        QDateTime after;
    };
    std::vector<Written> written;
    const qint64 firstSecond = QDateTime::currentSecsSinceEpoch();
    while (written.size() < 2 || written.back().before.toSecsSinceEpoch() <= firstSecond) {
        const QDateTime before = QDateTime::currentDateTime();
        log.Info("line %zu", written.size());
        written.push_back({before, QDateTime::currentDateTime()});
        QThread::msleep(7);
    }
    const QList<QByteArray> lines = splitLines(readOnlyLogFile());
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(written.size()));
    for (std::size_t i = 0; i < written.size(); ++i) {
        const QDateTime stamp =
            QDateTime::fromString(QString::fromLatin1(lines[static_cast<qsizetype>(i)].left(23)),
                                  QStringLiteral("yyyy-MM-dd hh:mm:ss zzz"));
        ASSERT_TRUE(stamp.isValid()) << lines[static_cast<qsizetype>(i)].toStdString();
        EXPECT_GE(stamp, written[i].before) << i;
        EXPECT_LE(stamp, written[i].after) << i;
    }
}

TEST_F(JotwellTest, NamePrefixStartsTheFileName) {
    Jotwell log;
    log.SetName(QStringLiteral("cam_"));
    log.Info("x");
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("cam_")));
}

TEST_F(JotwellTest, LevelFilterDropsLowerLevelsWithoutEcho) {
    struct Case {
        Jotwell::enum_Level configured;
        QStringList expectedLevels;
    };
    const std::vector<Case> cases = {
        {Jotwell::Level_Debug, {"debug", "info", "warn", "error"}},
        {Jotwell::Level_Info, {"info", "warn", "error"}},
        {Jotwell::Level_Warn, {"warn", "error"}},
        {Jotwell::Level_Error, {"error"}},
    };
    for (const Case& c : cases) {
        QDir(logDir()).removeRecursively();
        g_echoes.clear();
        Jotwell log;
        log.SetLevel(c.configured);
        log.Debug("debug");
        log.Info("info");
        log.Warn("warn");
        log.Error("error");

        QStringList written;
        for (const QByteArray& line : splitLines(readOnlyLogFile())) {
            written << kLinePattern.match(QString::fromLatin1(line.chopped(1))).captured(1);
        }
        EXPECT_EQ(written, c.expectedLevels) << "configured level " << c.configured;
        EXPECT_EQ(g_echoes, c.expectedLevels) << "configured level " << c.configured;
    }
}

TEST_F(JotwellTest, BelowLevelCreatesNoFile) {
    Jotwell log;
    log.SetLevel(Jotwell::Level_Error);
    log.Warn("ignored");
    EXPECT_FALSE(QDir(logDir()).exists());
}

TEST_F(JotwellTest, LevelOutsideRangeHasEmptyName) {
    Jotwell log;
    JotwellTestAccess::write(log, 7, "odd level");
    const QList<QByteArray> lines = splitLines(readOnlyLogFile());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("\t[]\todd level\r"));
}

TEST_F(JotwellTest, PercentSignsInArgumentsAreWrittenAndEchoedUnchanged) {
    Jotwell log;
    const char* name = "Porch %s %d %n 100%";
    log.Info("Camera name: %s", name);
    const QList<QByteArray> lines = splitLines(readOnlyLogFile());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("\tCamera name: Porch %s %d %n 100%\r"));
    EXPECT_EQ(g_echoes, QStringList{QStringLiteral("Camera name: Porch %s %d %n 100%")});
}

TEST_F(JotwellTest, LinesAreLatin1) {
    Jotwell log;
    log.Info("Caf\xC3\xA9"); // UTF-8 source text
    const QList<QByteArray> lines = splitLines(readOnlyLogFile());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("\tCaf\xE9\r"));
}

TEST_F(JotwellTest, VeryLongMessageIsWrittenWhole) {
    Jotwell log;
    const std::string big(3 * 1024 * 1024, 'x');
    log.Debug("<%s>", big.c_str());
    const QList<QByteArray> lines = splitLines(readOnlyLogFile());
    ASSERT_EQ(lines.size(), 1);
    const QByteArray expected = "\t<" + QByteArray(big.data(), static_cast<qsizetype>(big.size())) + ">\r";
    EXPECT_TRUE(lines[0].endsWith(expected));
    ASSERT_EQ(g_echoes.size(), 1);
    EXPECT_EQ(g_echoes.first().size(), static_cast<qsizetype>(big.size() + 2));
}

TEST_F(JotwellTest, SizeLimitStartsNewFileOnlyOnceReached) {
    Jotwell log;
    log.Info("first");
    QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    const qint64 size = QFileInfo(logDir() + QLatin1Char('/') + files.first()).size();

    // One byte below the limit: the next line still goes into this file.
    log.SetMaxSize(static_cast<int>(size + 1));
    nextMillisecond();
    log.Info("second");
    files = logFiles();
    ASSERT_EQ(files.size(), 1);
    const QString firstFile = files.first();

    // The file has now passed the limit: the next line starts a new file.
    nextMillisecond();
    log.Info("third");
    files = logFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.first(), firstFile);

    // Exactly at the limit counts as reached.
    QFile current(logDir() + QLatin1Char('/') + files.last());
    log.SetMaxSize(static_cast<int>(current.size()));
    nextMillisecond();
    log.Info("fourth");
    EXPECT_EQ(logFiles().size(), 3);

    QFile first(logDir() + QLatin1Char('/') + firstFile);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QList<QByteArray> firstLines = splitLines(first.readAll());
    ASSERT_EQ(firstLines.size(), 2);
    EXPECT_TRUE(firstLines[1].endsWith("\tsecond\r"));
}

TEST_F(JotwellTest, NewFileDeletesOnlyFilesOlderThanMaxTime) {
    QDir().mkpath(logDir());
    const QDateTime now = QDateTime::currentDateTime();
    struct Fixture {
        QString name;
        qint64 ageSeconds; // negative: modified in the future
        bool kept;
    };
    const std::vector<Fixture> fixtures = {
        {QStringLiteral("old.log"), 2 * 86400, false},
        {QStringLiteral("just_over.txt"), 3600 + 60, false},
        {QStringLiteral("new.log"), 60, true},
        {QStringLiteral("future.log"), -86400, true},
        {QStringLiteral("far_future.bin"), -400LL * 86400, true},
    };
    for (const Fixture& f : fixtures) {
        QFile file(logDir() + QLatin1Char('/') + f.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // a later flush would stamp the file with the current time again
        ASSERT_TRUE(file.setFileTime(now.addSecs(-f.ageSeconds), QFileDevice::FileModificationTime));
    }
    QDir(logDir()).mkpath(QStringLiteral("old_subdir"));

    Jotwell log;
    log.SetMaxTime(3600);
    log.Info("start");
    for (const Fixture& f : fixtures) {
        EXPECT_EQ(QFile::exists(logDir() + QLatin1Char('/') + f.name), f.kept) << f.name.toStdString();
    }
    EXPECT_TRUE(QDir(logDir() + QStringLiteral("/old_subdir")).exists());
}

TEST_F(JotwellTest, ConcurrentWritersProduceWholeLines) {
    Jotwell log;
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 400;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&log, t] {
            for (int i = 0; i < kLinesEach; ++i) {
                log.Info("thread %d line %d %s", t, i, "payload-payload-payload-payload");
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) {
        thread->wait();
    }

    const QList<QByteArray> lines = splitLines(readOnlyLogFile());
    ASSERT_EQ(lines.size(), kThreads * kLinesEach);
    std::vector<int> nextLine(kThreads, 0);
    const QRegularExpression body(QStringLiteral(R"(^thread (\d+) line (\d+) payload-payload-payload-payload$)"));
    for (const QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r'));
        const auto match = kLinePattern.match(QString::fromLatin1(line.chopped(1)));
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const auto bodyMatch = body.match(match.captured(2));
        ASSERT_TRUE(bodyMatch.hasMatch()) << line.toStdString();
        const int thread = bodyMatch.captured(1).toInt();
        EXPECT_EQ(bodyMatch.captured(2).toInt(), nextLine[thread]++); // each thread's lines in order
    }
}

TEST_F(JotwellTest, UnwritableLogDirectoryLosesLinesWithoutCrashing) {
    // A plain file where the directory should be: neither root nor anyone can create files there.
    QFile blocker(logDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Jotwell log;
    log.SetMaxSize(10);
    for (int i = 0; i < 50; ++i) {
        log.Error("line %d", i);
    }
    EXPECT_TRUE(QFileInfo(logDir()).isFile());
    EXPECT_EQ(QFileInfo(logDir()).size(), 0);
    EXPECT_EQ(g_echoes.size(), 50); // the echo still happens
}

TEST_F(JotwellTest, TwoInstancesInTheSameMillisecondShareTheFile) {
    // Retry until both first lines land in one millisecond; the clock rarely lets this fail twice.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QDir(logDir()).removeRecursively();
        Jotwell first;
        Jotwell second;
        first.Info("from first");
        second.Info("from second");
        if (logFiles().size() == 1) {
            const QList<QByteArray> lines = splitLines(readOnlyLogFile());
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[0].endsWith("\tfrom first\r"));
            EXPECT_TRUE(lines[1].endsWith("\tfrom second\r"));
            return;
        }
    }
    GTEST_SKIP() << "the clock never let both files start in one millisecond";
}

} // namespace
