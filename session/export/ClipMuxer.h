#pragma once

// The clip's output: the container chosen from the first source's codec, its video stream copied
// and its sound copied or encoded, the creation time and the camera in its metadata, and the
// checked end of the file. Packets come with their time in microseconds from the in mark.

#include "AacEncoder.h"
#include "ClipExport.h"
#include "record/AvOwners.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace clip {

class PartialFile;

// A result that says what failed.
ClipResult ClipFailure(ClipOutcome outcome, const QString& detail);
// A failed write: a full disk, or another failure, with FFmpeg's words.
ClipResult WriteFailure(int code, const QString& what);

extern std::atomic<int64_t> g_indexRoomForTest;

// The output file, its muxer and the streams of the clip, set up from the first source.
class ClipMuxer {
public:
    // reserveIndex: leave room for the MP4 index at the front and write it there at the end, in
    // place of FFmpeg's second pass that moves it forward by rewriting the whole file.
    ClipMuxer(const ClipRequest& request, PartialFile& file, bool reserveIndex)
        : m_request(request), m_file(file), m_reserveIndex(reserveIndex) {}

    std::optional<ClipResult> Open(const AVFormatContext* first, int video, int audio);

    bool SameVideo(const AVCodecParameters* parameters) const { return parameters->codec_id == m_videoCodec; }
    bool HasAudio() const { return m_audio != nullptr; }
    bool EncodesAudio() const { return m_encoder != nullptr; }

    // A copied packet, its time already in microseconds from the in mark.
    int WriteVideo(AVPacket* packet, int64_t timeUs, int64_t durationUs);
    int WriteAudio(AVPacket* packet, const AVCodecParameters* input, int64_t timeUs, int64_t durationUs);

    // Finishes the file: the encoder's last sound, the trailer (and the move of the index to the
    // front), and the close, each checked.
    int Finish();

    ~ClipMuxer() { Close(); }

    ClipContainer container() const { return m_container; }

private:
    // Room for the index of the range's packets: their share of the source's packets, with a
    // margin for the sound's AAC frames and the index's fixed parts.
    int64_t IndexBytesFor(const AVFormatContext* first, int video, int audio) const;

    std::optional<ClipResult> OpenAudio(const AVCodecParameters* input);
    void SetMetadata();
    int WriteCopied(AVStream* stream, int64_t* lastDts, AVPacket* packet, int64_t timeUs, int64_t durationUs);
    int WriteEncoded(AVPacket* packet);
    int Close();

    const ClipRequest& m_request;
    PartialFile& m_file;
    record::OutputContextPtr m_context;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    std::unique_ptr<AacEncoder> m_encoder;
    AVCodecID m_videoCodec = AV_CODEC_ID_NONE;
    ClipContainer m_container = ClipContainer::None;
    const bool m_reserveIndex;
    int64_t m_lastVideoDts = AV_NOPTS_VALUE;
    int64_t m_lastAudioDts = AV_NOPTS_VALUE;
};

} // namespace clip
