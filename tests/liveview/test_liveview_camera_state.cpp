// The per-camera state that all tiles of a camera share: what one camera does never shows on
// another, a stop keeps what the camera told about itself, and closing forgets it all.

#include "CameraViewState.h"

#include <gtest/gtest.h>

using namespace liveview;

namespace {

const QString kA = QStringLiteral("CAM-A");
const QString kB = QStringLiteral("CAM-B");

TEST(CameraStateRegistry, EachCameraHasItsOwnEntryAndAnUnknownOneReadsAsOff) {
    CameraStateRegistry registry;
    EXPECT_FALSE(registry.Find(kA).IsRecording());
    EXPECT_FALSE(registry.Contains(kA)) << "reading must not make an entry";

    registry.State(kA).localRecording = true;
    registry.State(kA).talking = true;
    registry.State(kB).listening = true;
    EXPECT_TRUE(registry.Find(kA).IsRecording());
    EXPECT_TRUE(registry.Find(kA).talking);
    EXPECT_FALSE(registry.Find(kA).listening);
    EXPECT_FALSE(registry.Find(kB).IsRecording());
    EXPECT_TRUE(registry.Find(kB).listening);
    EXPECT_EQ(registry.Size(), 2);
}

TEST(CameraStateRegistry, StoppingClearsActivityButKeepsWhatTheCameraReported) {
    CameraStateRegistry registry;
    CameraViewState& a = registry.State(kA);
    a = {true, true, true, true, true, true};
    registry.State(kB).cardRecording = true;

    registry.ClearActivity(kA);
    const CameraViewState after = registry.Find(kA);
    EXPECT_FALSE(after.localRecording || after.cardRecording || after.listening || after.talking);
    EXPECT_TRUE(after.cardCapable);
    EXPECT_TRUE(after.displayKnown);
    EXPECT_TRUE(registry.Find(kB).cardRecording) << "another camera is left alone";

    registry.ClearActivity(QStringLiteral("CAM-NONE"));
    EXPECT_FALSE(registry.Contains(QStringLiteral("CAM-NONE")));

    registry.Forget(kA);
    EXPECT_FALSE(registry.Contains(kA));
    EXPECT_FALSE(registry.Find(kA).cardCapable);
    EXPECT_EQ(registry.Size(), 1);
}

} // namespace
