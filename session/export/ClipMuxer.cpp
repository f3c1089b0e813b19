/*
 * Builds the clip's container and writes packets into it. Open creates the streams, sets the
 * metadata, opens the file and writes the header, in that order, because the header fixes what the
 * others supply. After that WriteVideo and WriteAudio take packets timed from the in mark; copied
 * ones go through WriteCopied, while sound the container refuses passes through the AacEncoder and
 * comes back through WriteEncoded. Finish flushes the encoder, writes the trailer and closes the
 * file. Failures travel as negative FFmpeg codes, or as a ClipResult from Open.
 */
#include "ClipMuxer.h"

#include "ClipInput.h"
#include "PartialFile.h"
#include "SessionLog.h"
#include "media/FfmpegPtr.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <QFile>

#include <algorithm>
#include <cerrno>

namespace clip {

// Zero selects the estimate in IndexBytesFor; a positive value replaces it.
std::atomic<int64_t> g_indexRoomForTest{0};

namespace {

// A file size limit or a used-up quota is reported like a full disk.
bool isDiskFull(int code) {
    return code == AVERROR(ENOSPC) || code == AVERROR(EFBIG) || code == AVERROR(EDQUOT);
}

} // namespace

ClipResult ClipFailure(ClipOutcome outcome, const QString& detail) {
    ClipResult result;
    result.outcome = outcome;
    result.detail = detail;
    return result;
}

ClipResult WriteFailure(int code, const QString& what) {
    return ClipFailure(isDiskFull(code) ? ClipOutcome::DiskFull : ClipOutcome::WriteFailed,
                       what + QStringLiteral(": ") + FfmpegText(code));
}

// Returns nothing on success and the finished failure result otherwise.
std::optional<ClipResult> ClipMuxer::Open(const AVFormatContext* first, int video, int audio) {
    const AVCodecParameters* videoIn = first->streams[video]->codecpar;
    m_container = ContainerOf(videoIn->codec_id);
    if (m_container == ClipContainer::None) {
        return ClipFailure(ClipOutcome::UnsupportedCodec,
                       QStringLiteral("video codec %1").arg(avcodec_get_name(videoIn->codec_id)));
    }
    m_videoCodec = videoIn->codec_id;
    const char* format = m_container == ClipContainer::Mp4 ? "mp4" : "matroska";
    const QByteArray path = QFile::encodeName(m_file.path());
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, format, path.constData());
    if (result < 0 || raw == nullptr) {
        return ClipFailure(ClipOutcome::WriteFailed, QStringLiteral("muxer: ") + FfmpegText(result));
    }
    // From here the member owns the context, so the early returns below need not free it.
    m_context.reset(raw);

    m_video = avformat_new_stream(raw, nullptr);
    if (m_video == nullptr || (result = avcodec_parameters_copy(m_video->codecpar, videoIn)) < 0) {
        return ClipFailure(ClipOutcome::WriteFailed, QStringLiteral("video stream"));
    }
    m_video->codecpar->codec_tag = 0; // the AVI FourCC means nothing in the clip's container
    // A picture of 40 ms lasts 3600 ticks. The muxer may pick another base while writing the
    // header, so the write methods read it from the stream each time.
    m_video->time_base = AVRational{1, 90000};
    if (m_container == ClipContainer::Mp4 && m_videoCodec == AV_CODEC_ID_HEVC) {
        // "hvc1" is the tag Apple's players require; FFmpeg and VLC read both.
        m_video->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    }
    if (audio >= 0) {
        if (auto failed = OpenAudio(first->streams[audio]->codecpar)) {
            return failed;
        }
    }
    SetMetadata();

    if ((result = avio_open(&raw->pb, path.constData(), AVIO_FLAG_WRITE)) < 0) {
        return ClipFailure(ClipOutcome::CannotCreate, m_file.path() + QStringLiteral(": ") + FfmpegText(result));
    }
    // moov_size keeps a fixed room for the index at the front and makes the trailer fail if the
    // index does not fit. faststart needs no estimate but moves the data in a second pass.
    AVDictionary* options = nullptr;
    if (m_container == ClipContainer::Mp4) {
        if (m_reserveIndex) {
            av_dict_set_int(&options, "moov_size", IndexBytesFor(first, video, audio), 0);
        } else {
            av_dict_set(&options, "movflags", "+faststart", 0);
        }
    }
    result = avformat_write_header(raw, &options);
    // The muxer leaves options it did not use in the dictionary, so it is freed before the result
    // is looked at.
    av_dict_free(&options);
    if (result < 0) {
        return WriteFailure(result, QStringLiteral("header"));
    }
    return std::nullopt;
}

int ClipMuxer::WriteVideo(AVPacket* packet, int64_t timeUs, int64_t durationUs) {
    return WriteCopied(m_video, &m_lastVideoDts, packet, timeUs, durationUs);
}

int ClipMuxer::WriteAudio(AVPacket* packet, const AVCodecParameters* input, int64_t timeUs, int64_t durationUs) {
    // Sound that OpenAudio left out is skipped as a success, so the export goes on.
    if (m_audio == nullptr) {
        return 0;
    }
    if (m_encoder == nullptr) {
        return WriteCopied(m_audio, &m_lastAudioDts, packet, timeUs, durationUs);
    }
    const int channels = std::max(1, input->ch_layout.nb_channels);
    // OpenAudio lets only 16-bit PCM reach the encoder: 640 bytes of mono are 320 frames, and a
    // time of 1.5 s at 8000 Hz becomes pts 12000.
    const int frames = packet->size / (2 * channels);
    const int64_t pts = av_rescale_q(timeUs, kMicroseconds, m_encoder->timeBase());
    return m_encoder->Push(reinterpret_cast<const int16_t*>(packet->data), frames, pts,
                           [this](AVPacket* encoded) { return WriteEncoded(encoded); });
}

// The encoder's last packets must be in the file before the trailer. After an error the trailer is
// skipped, but the file is closed all the same, and the earlier error is the one returned.
int ClipMuxer::Finish() {
    int result = 0;
    if (m_encoder != nullptr) {
        result = m_encoder->Finish([this](AVPacket* encoded) { return WriteEncoded(encoded); });
    }
    if (result >= 0) {
        result = av_write_trailer(m_context.get());
    }
    const int closed = Close();
    return result < 0 ? result : closed;
}

// Estimates the packet count and allows 32 bytes for each on top of 64 KiB. For a 30 s range (32
// with the margin) from a 320 s file with 8000 video and 4000 sound entries, that is 801 + 401
// packets, plus 251 AAC frames at 8000 Hz: 1453 * 32 + 65536 = 112032 bytes. Too low a figure
// costs a second run in ExportClip.
int64_t ClipMuxer::IndexBytesFor(const AVFormatContext* first, int video, int audio) const {
    if (const int64_t forced = g_indexRoomForTest.load(); forced > 0) {
        return forced;
    }
    const double rangeSeconds = m_request.in.msecsTo(m_request.out) / 1000.0 + 2;
    const double fileSeconds = first->duration > 0 ? first->duration / double(AV_TIME_BASE) : 0;
    int64_t packets = 0;
    for (int index : {video, audio}) {
        if (index < 0) {
            continue;
        }
        const AVStream* stream = first->streams[index];
        const int entries = avformat_index_get_entries_count(stream);
        if (entries > 0 && fileSeconds > 0) {
            // The share is capped at 1, as a range longer than the file cannot use more entries
            // than it has.
            packets += static_cast<int64_t>(entries * std::min(1.0, rangeSeconds / fileSeconds)) + 1;
        } else {
            packets += static_cast<int64_t>(rangeSeconds * 60); // a generous frame rate
        }
    }
    if (audio >= 0) {
        const int rate = first->streams[audio]->codecpar->sample_rate;
        packets += static_cast<int64_t>(rangeSeconds * std::max(rate, 8000) / 1024) + 1; // AAC frames
    }
    return 64 * 1024 + packets * 32;
}

// Chooses between copying, encoding and leaving the sound out. Only a clear yes from the muxer
// counts as copyable; an unknown answer is treated as a no.
std::optional<ClipResult> ClipMuxer::OpenAudio(const AVCodecParameters* input) {
    const bool copies = avformat_query_codec(m_context->oformat, input->codec_id, FF_COMPLIANCE_NORMAL) == 1;
    if (!copies && (input->codec_id != AV_CODEC_ID_PCM_S16LE || input->ch_layout.nb_channels > 2)) {
        // Not the recorder's sound: the clip goes without it rather than not at all.
        g_sessionLog.Warn("Clip export: the sound (%s) cannot go into the clip; it is left out.",
                          avcodec_get_name(input->codec_id));
        return std::nullopt;
    }
    // Created only after the decision to keep the sound, so the header never announces a stream
    // without packets to come.
    m_audio = avformat_new_stream(m_context.get(), nullptr);
    if (m_audio == nullptr) {
        return ClipFailure(ClipOutcome::WriteFailed, QStringLiteral("audio stream"));
    }
    if (copies) {
        avcodec_parameters_copy(m_audio->codecpar, input);
        // The source container's tag is cleared so that the muxer chooses its own.
        m_audio->codecpar->codec_tag = 0;
        m_audio->time_base = AVRational{1, input->sample_rate > 0 ? input->sample_rate : 8000};
        return std::nullopt;
    }
    int error = 0;
    m_encoder = AacEncoder::Open(input->sample_rate, std::max(1, input->ch_layout.nb_channels),
                                 (m_context->oformat->flags & AVFMT_GLOBALHEADER) != 0, &error);
    if (m_encoder == nullptr) {
        return ClipFailure(ClipOutcome::WriteFailed, QStringLiteral("AAC encoder: ") + FfmpegText(error));
    }
    // Brings along the encoder's extradata, which the header needs; the encoder therefore has to
    // be open before the header is written.
    m_encoder->CopyParameters(m_audio->codecpar);
    m_audio->time_base = m_encoder->timeBase();
    return std::nullopt;
}

void ClipMuxer::SetMetadata() {
    const QByteArray creation = m_request.in.toUTC().toString(Qt::ISODateWithMs).toUtf8();
    // The four-string form of arg() fills all places in one pass, so a camera name containing "%2"
    // is not expanded again.
    const QByteArray comment =
        QStringLiteral("Camera %1 (UID %2), recorded %3 to %4")
            .arg(m_request.cameraName, m_request.uid, m_request.in.toString(Qt::ISODate),
                 m_request.out.toString(Qt::ISODate))
            .toUtf8();
    AVDictionary** metadata = &m_context->metadata;
    av_dict_set(metadata, "creation_time", creation.constData(), 0);
    av_dict_set(metadata, "title", m_request.cameraName.toUtf8().constData(), 0);
    av_dict_set(metadata, "comment", comment.constData(), 0);
    // Matroska keeps any tag; MP4 keeps the ones above and drops these.
    av_dict_set(metadata, "camera_name", m_request.cameraName.toUtf8().constData(), 0);
    av_dict_set(metadata, "camera_uid", m_request.uid.toUtf8().constData(), 0);
}

// Times must rise strictly within a stream. If the last packet had 3600 and two more arrive at
// 3600, they get 3601 and 3602. Each stream keeps its own last value.
int ClipMuxer::WriteCopied(AVStream* stream, int64_t* lastDts, AVPacket* packet, int64_t timeUs, int64_t durationUs) {
    int64_t dts = av_rescale_q(timeUs, kMicroseconds, stream->time_base);
    if (*lastDts != AV_NOPTS_VALUE && dts <= *lastDts) {
        dts = *lastDts + 1; // two sources that overlap, or a clock step back
    }
    *lastDts = dts;
    packet->stream_index = stream->index;
    packet->dts = dts;
    packet->pts = dts;
    packet->duration = av_rescale_q(durationUs, kMicroseconds, stream->time_base);
    // The byte position belonged to the source file and means nothing in the clip.
    packet->pos = -1;
    // Takes over the packet's data and leaves the packet blank, so callers must read what they
    // need from it beforehand.
    return av_interleaved_write_frame(m_context.get(), packet);
}

// Times need no correction as in WriteCopied, because the encoder's frame times only move forward.
// Rescaling covers the duration as well.
int ClipMuxer::WriteEncoded(AVPacket* packet) {
    av_packet_rescale_ts(packet, m_encoder->timeBase(), m_audio->time_base);
    packet->stream_index = m_audio->index;
    return av_interleaved_write_frame(m_context.get(), packet);
}

// Harmless to call again: avio_closep sets pb to null, and the first test then returns 0.
int ClipMuxer::Close() {
    if (!m_context || m_context->pb == nullptr) {
        return 0;
    }
    // avio_close() flushes but does not report a failed write; the flush before it does.
    avio_flush(m_context->pb);
    // Read before closing, which frees the object that holds it.
    const int error = m_context->pb->error;
    const int closed = avio_closep(&m_context->pb);
    return error < 0 ? error : closed;
}

void SetIndexRoomForTest(int64_t bytes) {
    g_indexRoomForTest = bytes;
}

} // namespace clip
