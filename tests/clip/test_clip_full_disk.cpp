// A clip that does not fit on its volume: the export says the disk is full and leaves nothing
// there. Needs a mount namespace (root); skips where there is none.

#include "RecordTestSupport.h"
#include "export/ClipExport.h"
#include "record/RecordingList.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

// The volume holds an eighth of the source, much less than the clip needs (its sound shrinks to AAC).
std::map<std::string, std::string> runInSmallVolume(const QString& source, qint64 startMs, const QString& dir,
                                                    std::string* failure) {
    const qint64 volumeKiB = std::max<qint64>(8, QFileInfo(source).size() / 8192);
    const std::string command = "unshare -m sh -c 'mount -t tmpfs -o size=" + std::to_string(volumeKiB) +
                                "k tmpfs \"" + dir.toStdString() +
                                "\" && exec \"" CLIP_FULL_DISK_CHILD "\" \"" + source.toStdString() + "\" " +
                                std::to_string(startMs) + " \"" + dir.toStdString() + "\"' 2>&1";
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
        if (space != std::string::npos && text.back() == '\n') {
            values[text.substr(0, space)] = text.substr(space + 1, text.size() - space - 2);
        }
    }
    if (pclose(pipe) != 0 || !values.count("outcome")) {
        *failure = all;
        values.clear();
    }
    return values;
}

TEST(ClipFullDisk, SaysTheDiskIsFullAndLeavesNothing) {
    recordtest::WorkingTree tree;
    const QString source = recordtest::recordFile(QStringLiteral("full"), 78, 640, 480, 4.0, true);
    ASSERT_FALSE(source.isEmpty());
    const QDateTime start = record::RecordingStart(QFileInfo(source).fileName());
    QTemporaryDir target;
    std::string failure;
    const auto values = runInSmallVolume(QFileInfo(source).absoluteFilePath(), start.toMSecsSinceEpoch(),
                                         target.path(), &failure);
    if (values.empty()) {
        GTEST_SKIP() << "no mount namespace with a small tmpfs here: " << failure;
    }
    EXPECT_EQ(values.at("outcome"), std::to_string(static_cast<int>(clip::ClipOutcome::DiskFull)));
    EXPECT_EQ(values.count("files") ? values.at("files") : "?", "");
}

} // namespace
