// A disk that fills up while recording: the recorder stops with status 0 and the file keeps what
// reached the disk. Needs a mount namespace (root); skips where there is none.

#include "../SmallVolume.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> runInSmallVolume(const QString& dir, std::string* failure) {
    return testvolume::RunInSmallVolume(1024, dir, RECORD_FULL_DISK_CHILD, {dir.toStdString()}, "files", failure);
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
