#pragma once

// One AVI recording file: compressed video exactly as the camera sent it, and optionally 16-bit
// PCM sound at 8000 Hz mono, without re-encoding. The file is synced to the disk about once a
// second, and its trailer (sizes and index) is written on every way out, destruction included.

#include "linkvane_export.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace record {

class FileSink;

struct AviStreams {
    int videoCodec = 0; // AV_CODEC_ID_H264, AV_CODEC_ID_MJPEG or AV_CODEC_ID_HEVC
    int width = 0;
    int height = 0;
    int fps = 0;
    bool audio = false; // PCM s16le, 8000 Hz, mono
};

class LINKVANE_EXPORT AviWriter {
public:
    enum class Step { None, CreateFile, Muxer, Header };

    // Creates the file and writes its header. Null on failure, with the failing step and its
    // AVERROR.
    static std::unique_ptr<AviWriter> Open(const QString& path, const AviStreams& streams, Step* failedStep,
                                           int* error);
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // timeMs: the frame's place on the recording's clock. keyFrame marks it for the index.
    // 0 or a negative AVERROR; after a failure the file takes no more writes.
    int WriteVideo(const uint8_t* data, int size, int64_t timeMs, bool keyFrame);
    int WriteAudio(const uint8_t* data, int size);
    bool hasAudio() const { return m_audio != nullptr; }
    // A write failed (disk full, I/O error): the file takes nothing more.
    bool failed() const { return m_failure < 0; }
    const QString& path() const { return m_path; }
    int64_t videoFrames() const { return m_videoFrames; }

    // Writes the trailer and hands the file to the background syncer (DiskSyncer); a file that
    // got no video is removed, as it has nothing to show. Returns 0 or the first failure; later
    // calls do nothing and return 0.
    int Close();

private:
    AviWriter() = default;
    int AfterWrite(int result);
    AVPacket* ReusedPacket();

    struct Owners;
    std::unique_ptr<Owners> m_owners;
    QString m_path;
    AVFormatContext* m_context = nullptr;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    int64_t m_lastVideoDts = -1;
    int64_t m_audioSamples = 0;
    int64_t m_videoFrames = 0;
    int m_failure = 0;
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_lastSync;
};

} // namespace record
