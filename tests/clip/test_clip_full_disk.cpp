// A clip that does not fit on its volume: the export says the disk is full and leaves nothing
// there. Needs a mount namespace (root); skips where there is none.

#include "RecordTestSupport.h"
#include "../SmallVolume.h"
#include "export/ClipExport.h"
#include "record/RecordingList.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The volume holds an eighth of the source, much less than the clip needs (its sound shrinks to AAC).
std::map<std::string, std::string> runInSmallVolume(const QString& source, qint64 startMs, const QString& dir,
                                                    std::string* failure) {
    const qint64 volumeKiB = std::max<qint64>(8, QFileInfo(source).size() / 8192);
    return testvolume::RunInSmallVolume(volumeKiB, dir, CLIP_FULL_DISK_CHILD,
                                        {source.toStdString(), std::to_string(startMs), dir.toStdString()},
                                        "outcome", failure);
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
