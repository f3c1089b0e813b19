#pragma once

// What FFmpeg's own tools say about a clip: ffprobe's view of the container and its streams, a
// full decode with ffmpeg, and where the MP4 index sits.

#include <QString>
#include <QStringList>

namespace cliptest {

struct ProbedClip {
    bool opened = false;
    QString format;      // ffprobe's format_name
    QString videoCodec;
    QString videoTag;    // the container's codec tag ("avc1", "hvc1")
    QString audioCodec;  // empty without sound
    double duration = 0; // the container's, seconds
    double startTime = 0;
    QString creationTime;
    QString title;
    QString comment;
    QString cameraUid; // Matroska's own tag
};

ProbedClip Probe(const QString& path);
// ffmpeg decodes every stream to the end without a single error message.
bool DecodesCleanly(const QString& path, QString* errors);
// The MP4 index ("moov") comes before the media ("mdat").
bool IndexAtFront(const QString& path);
// Files (hidden ones included) in a folder.
QStringList FilesIn(const QString& folder);

} // namespace cliptest
