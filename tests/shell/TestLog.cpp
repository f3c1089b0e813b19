#include "TestTree.h"

#include "AppLog.h"

namespace {

QString& logDirectory() {
    static QString directory;
    return directory;
}

// Writes the program's first log line from the test program's own working directory, so the log
// file stays there while tests move the working directory into their throw-away trees.
class FirstLogLine : public testing::Environment {
public:
    void SetUp() override {
        logDirectory() = Jotwell::LogDirectory();
        g_appLog.Info("Shell tests start in %s.", qPrintable(QDir::currentPath()));
    }
};

const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new FirstLogLine);

} // namespace

QString TestLogDirectory() {
    return logDirectory();
}
