#pragma once

// Single pictures of a recording file, decoded on request: the key frame at or before a moment
// (what a drag over the position bar shows), and the picture just after or just before the one
// shown (frame steps while paused). A step back starts at the key frame before the picture and
// decodes forward, so it never costs more than one key-frame interval; a step forward goes on
// from the last picture decoded when it is the one asked about.
//
// Not thread-safe: one object belongs to one thread (the scrub decoder's worker).

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class RecordingFrames {
public:
    struct Picture {
        QImage image;   // RGB888
        double seconds; // from the start of the file
    };

    RecordingFrames();
    ~RecordingFrames();
    RecordingFrames(const RecordingFrames&) = delete;
    RecordingFrames& operator=(const RecordingFrames&) = delete;

    // Opens the file (closing any other); false when it has no decodable video.
    bool Open(const QString& path);
    bool IsOpen() const;
    QString Path() const { return m_path; }
    // The file's length in seconds; 0 when unknown.
    double Duration() const;

    // The key frame at or before the moment (clamped to the file); empty when none decodes.
    std::optional<Picture> KeyFrameAt(double seconds);
    // The first picture later than `seconds`; empty at the end of the file.
    std::optional<Picture> FrameAfter(double seconds);
    // The last picture earlier than `seconds`; empty before the first picture.
    std::optional<Picture> FrameBefore(double seconds);

    // Packets read since the file was opened (what a request cost; for tests and the benchmark).
    long PacketsRead() const { return m_packetsRead; }

private:
    struct Media;
    bool SeekBefore(double seconds);
    // The next decoded picture; empty at the end of the file or on a read error.
    std::optional<Picture> DecodeNext();
    std::optional<Picture> Convert();
    double SecondsOf(int64_t stamp) const;

    std::unique_ptr<Media> m_media;
    QString m_path;
    long m_packetsRead = 0;
    // The time of the last picture decoded, while the decoder goes on from it.
    std::optional<double> m_lastDecoded;
};
