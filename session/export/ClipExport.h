#pragma once

// A piece of one or more local recordings of one camera as a file of its own, for handing out:
// the video exactly as the camera sent it (no re-encoding), H.264 and H.265 in MP4 with its index
// at the front (it plays while it downloads), Motion JPEG in Matroska. Sound goes along: copied
// where the container takes it, otherwise encoded with FFmpeg's own AAC encoder.
//
// The clip starts at the key frame at or before the in mark, and its timestamps are set so that
// players show the in mark as the start (the lead before it sits before zero, behind an edit
// list in MP4, as FFmpeg's own copy with a start time does). The wall-clock start goes into the
// container's creation time; the camera's name and UID into its metadata.
//
// Nothing appears under the target name until the clip is complete: it is written under a
// hidden temporary name in the same folder and renamed at the end; a stop, a full disk or any
// failure removes the temporary file.

#include "linkvane_export.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>

namespace clip {

struct ClipSource {
    QString path;
    QDateTime start; // the moment of the recording's first frame
};

struct ClipRequest {
    QList<ClipSource> sources; // in time order, all of one camera
    QDateTime in;
    QDateTime out;
    QString target; // the finished file; replaced if it exists
    QString cameraName;
    QString uid;
};

enum class ClipOutcome {
    Written,
    Stopped,
    NothingInRange,   // no video of the sources lies between the marks
    UnreadableSource, // a source does not open or holds no video
    UnsupportedCodec, // a video codec no clip container takes, or sources of different codecs
    CannotCreate,     // the target folder cannot be written
    DiskFull,
    WriteFailed,
};

struct ClipResult {
    ClipOutcome outcome = ClipOutcome::WriteFailed;
    QString detail;            // what failed, for the log
    int64_t bytes = 0;         // size of the written clip
    double leadSeconds = 0;    // how far before the in mark the first key frame lies
    double durationSeconds = 0; // from the in mark to the last picture's end
    int64_t videoPackets = 0;
    bool audioEncoded = false; // the sound was encoded to AAC rather than copied
};

enum class ClipContainer { None, Mp4, Matroska };

// The container a clip of this recording goes into (None: unreadable or no clip codec).
LINKVANE_EXPORT ClipContainer ContainerFor(const QString& sourcePath);
// ".mp4", ".mkv", or empty for None.
LINKVANE_EXPORT QString ClipSuffix(ClipContainer container);

// permille: how much of the range between the marks is written.
using ClipProgress = std::function<void(int permille)>;

// Runs on the caller's thread; a stop ends it between two packets.
LINKVANE_EXPORT ClipResult ExportClip(const ClipRequest& request, std::stop_token stop = {},
                                      const ClipProgress& progress = {});

// Test hook: the room left for the MP4 index instead of the estimate (0: the estimate again).
LINKVANE_EXPORT void SetIndexRoomForTest(int64_t bytes);

} // namespace clip
