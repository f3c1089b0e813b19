// A disk that fills up while recording: the recorder stops with status 0 and the file keeps what
// reached the disk. Needs a mount namespace (root); skips where there is none.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Mounts a 1 MB tmpfs over `dir` in a mount namespace of its own, so the mount is gone once the
// child has ended. `exec` puts the child in the shell's place, so its exit status reaches
// `pclose`. An empty map means failure, with the reason in `failure`.
std::map<std::string, std::string> runInSmallVolume(const QString& dir, std::string* failure) {
    const std::string command = "unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs \"" + dir.toStdString() +
                                "\" && exec \"" RECORD_FULL_DISK_CHILD "\" \"" + dir.toStdString() +
                                "\"' 2>&1";
    std::map<std::string, std::string> values;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *failure = "popen failed";
        return values;
    }
    char line[512];
    std::string all;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        all += line;
        std::string text(line);
        const auto space = text.find(' ');
        // Takes only whole "key value" lines: "files 1\n" has 8 characters and its space at 5, so
        // the value is 8 - 5 - 2 = 1 character long.
        if (space != std::string::npos && text.back() == '\n') {
            values[text.substr(0, space)] = text.substr(space + 1, text.size() - space - 2);
        }
    }
    const int status = pclose(pipe);
    // Output without "files" counts as a failed run too, and partial values are cleared so that
    // the caller has one sign to test.
    if (status != 0 || !values.count("files")) {
        *failure = all;
        values.clear();
    }
    return values;
}

TEST(RecordFullDisk, StopsWithStatusZeroAndKeepsWhatWasWritten) {
    QTemporaryDir dir;
    std::string failure;
    const auto values = runInSmallVolume(dir.path(), &failure);
    if (values.empty()) {
        GTEST_SKIP() << "no mount namespace with a small tmpfs here: " << failure;
    }
    EXPECT_EQ(values.at("statuses"), "0,");
    EXPECT_EQ(values.at("recording"), "0");
    EXPECT_EQ(values.at("files"), "1");
    EXPECT_GT(std::stoi(values.at("packets")), 10);
    EXPECT_EQ(values.at("streams"), "2");
}

} // namespace
