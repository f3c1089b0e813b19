#include "ClipExport.h"

#include "AacEncoder.h"
#include "PartialFile.h"
#include "SessionLog.h"
#include "record/AvOwners.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace clip {

namespace {

using record::InputContextPtr;
using record::OutputContextPtr;
using record::PacketPtr;

constexpr AVRational kMicroseconds{1, 1000000};

std::atomic<int64_t> g_indexRoomForTest{0};

QString ffmpegText(int code) {
    return QString::fromStdString(media::ffmpegError(code));
}

bool isDiskFull(int code) {
    return code == AVERROR(ENOSPC) || code == AVERROR(EFBIG) || code == AVERROR(EDQUOT);
}

ClipResult failure(ClipOutcome outcome, const QString& detail) {
    ClipResult result;
    result.outcome = outcome;
    result.detail = detail;
    return result;
}

ClipResult writeFailure(int code, const QString& what) {
    return failure(isDiskFull(code) ? ClipOutcome::DiskFull : ClipOutcome::WriteFailed,
                   what + QStringLiteral(": ") + ffmpegText(code));
}

ClipContainer containerOf(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
        return ClipContainer::Mp4;
    case AV_CODEC_ID_MJPEG:
        return ClipContainer::Matroska;
    default:
        return ClipContainer::None;
    }
}

// The recorder's AVI header describes its streams fully; probing would decode seconds of video.
bool streamsDescribed(const AVFormatContext* input) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* p = input->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->codec_id == AV_CODEC_ID_NONE || p->width <= 0)) {
            return false;
        }
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && (p->codec_id == AV_CODEC_ID_NONE || p->sample_rate <= 0)) {
            return false;
        }
    }
    return input->nb_streams > 0;
}

struct OpenedSource {
    InputContextPtr context;
    int video = -1;
    int audio = -1;
};

std::optional<OpenedSource> openSource(const QString& path, QString* detail) {
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (result < 0) {
        *detail = path + QStringLiteral(": ") + ffmpegText(result);
        return std::nullopt;
    }
    OpenedSource source;
    source.context.reset(raw);
    if (!streamsDescribed(raw) && (result = avformat_find_stream_info(raw, nullptr)) < 0) {
        *detail = path + QStringLiteral(": ") + ffmpegText(result);
        return std::nullopt;
    }
    source.video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    source.audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, source.video, nullptr, 0);
    if (source.video < 0) {
        *detail = path + QStringLiteral(": no video stream");
        return std::nullopt;
    }
    return source;
}

// The output file, its muxer and the streams of the clip, set up from the first source.
class ClipMuxer {
public:
    // reserveIndex: leave room for the MP4 index at the front and write it there at the end, in
    // place of FFmpeg's second pass that moves it forward by rewriting the whole file.
    ClipMuxer(const ClipRequest& request, PartialFile& file, bool reserveIndex)
        : m_request(request), m_file(file), m_reserveIndex(reserveIndex) {}

    std::optional<ClipResult> Open(const AVFormatContext* first, int video, int audio) {
        const AVCodecParameters* videoIn = first->streams[video]->codecpar;
        m_container = containerOf(videoIn->codec_id);
        if (m_container == ClipContainer::None) {
            return failure(ClipOutcome::UnsupportedCodec,
                           QStringLiteral("video codec %1").arg(avcodec_get_name(videoIn->codec_id)));
        }
        m_videoCodec = videoIn->codec_id;
        const char* format = m_container == ClipContainer::Mp4 ? "mp4" : "matroska";
        const QByteArray path = QFile::encodeName(m_file.path());
        AVFormatContext* raw = nullptr;
        int result = avformat_alloc_output_context2(&raw, nullptr, format, path.constData());
        if (result < 0 || raw == nullptr) {
            return failure(ClipOutcome::WriteFailed, QStringLiteral("muxer: ") + ffmpegText(result));
        }
        m_context.reset(raw);

        m_video = avformat_new_stream(raw, nullptr);
        if (m_video == nullptr || (result = avcodec_parameters_copy(m_video->codecpar, videoIn)) < 0) {
            return failure(ClipOutcome::WriteFailed, QStringLiteral("video stream"));
        }
        m_video->codecpar->codec_tag = 0; // the AVI FourCC means nothing in the clip's container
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
            return failure(ClipOutcome::CannotCreate, m_file.path() + QStringLiteral(": ") + ffmpegText(result));
        }
        AVDictionary* options = nullptr;
        if (m_container == ClipContainer::Mp4) {
            if (m_reserveIndex) {
                av_dict_set_int(&options, "moov_size", IndexBytesFor(first, video, audio), 0);
            } else {
                av_dict_set(&options, "movflags", "+faststart", 0);
            }
        }
        result = avformat_write_header(raw, &options);
        av_dict_free(&options);
        if (result < 0) {
            return writeFailure(result, QStringLiteral("header"));
        }
        return std::nullopt;
    }

    bool SameVideo(const AVCodecParameters* parameters) const { return parameters->codec_id == m_videoCodec; }
    bool HasAudio() const { return m_audio != nullptr; }
    bool EncodesAudio() const { return m_encoder != nullptr; }

    // A copied packet, its time already in microseconds from the in mark.
    int WriteVideo(AVPacket* packet, int64_t timeUs, int64_t durationUs) {
        return WriteCopied(m_video, &m_lastVideoDts, packet, timeUs, durationUs);
    }

    int WriteAudio(AVPacket* packet, const AVCodecParameters* input, int64_t timeUs, int64_t durationUs) {
        if (m_audio == nullptr) {
            return 0;
        }
        if (m_encoder == nullptr) {
            return WriteCopied(m_audio, &m_lastAudioDts, packet, timeUs, durationUs);
        }
        const int channels = std::max(1, input->ch_layout.nb_channels);
        const int frames = packet->size / (2 * channels);
        const int64_t pts = av_rescale_q(timeUs, kMicroseconds, m_encoder->timeBase());
        return m_encoder->Push(reinterpret_cast<const int16_t*>(packet->data), frames, pts,
                               [this](AVPacket* encoded) { return WriteEncoded(encoded); });
    }

    // Finishes the file: the encoder's last sound, the trailer (and the move of the index to the
    // front), and the close, each checked.
    int Finish() {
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

    ~ClipMuxer() { Close(); }

    ClipContainer container() const { return m_container; }

private:
    // Room for the index of the range's packets: their share of the source's packets, with a
    // margin for the sound's AAC frames and the index's fixed parts.
    int64_t IndexBytesFor(const AVFormatContext* first, int video, int audio) const {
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

    std::optional<ClipResult> OpenAudio(const AVCodecParameters* input) {
        const bool copies = avformat_query_codec(m_context->oformat, input->codec_id, FF_COMPLIANCE_NORMAL) == 1;
        if (!copies && (input->codec_id != AV_CODEC_ID_PCM_S16LE || input->ch_layout.nb_channels > 2)) {
            // Not the recorder's sound: the clip goes without it rather than not at all.
            g_sessionLog.Warn("Clip export: the sound (%s) cannot go into the clip; it is left out.",
                              avcodec_get_name(input->codec_id));
            return std::nullopt;
        }
        m_audio = avformat_new_stream(m_context.get(), nullptr);
        if (m_audio == nullptr) {
            return failure(ClipOutcome::WriteFailed, QStringLiteral("audio stream"));
        }
        if (copies) {
            avcodec_parameters_copy(m_audio->codecpar, input);
            m_audio->codecpar->codec_tag = 0;
            m_audio->time_base = AVRational{1, input->sample_rate > 0 ? input->sample_rate : 8000};
            return std::nullopt;
        }
        int error = 0;
        m_encoder = AacEncoder::Open(input->sample_rate, std::max(1, input->ch_layout.nb_channels),
                                     (m_context->oformat->flags & AVFMT_GLOBALHEADER) != 0, &error);
        if (m_encoder == nullptr) {
            return failure(ClipOutcome::WriteFailed, QStringLiteral("AAC encoder: ") + ffmpegText(error));
        }
        m_encoder->CopyParameters(m_audio->codecpar);
        m_audio->time_base = m_encoder->timeBase();
        return std::nullopt;
    }

    void SetMetadata() {
        const QByteArray creation = m_request.in.toUTC().toString(Qt::ISODateWithMs).toUtf8();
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

    int WriteCopied(AVStream* stream, int64_t* lastDts, AVPacket* packet, int64_t timeUs, int64_t durationUs) {
        int64_t dts = av_rescale_q(timeUs, kMicroseconds, stream->time_base);
        if (*lastDts != AV_NOPTS_VALUE && dts <= *lastDts) {
            dts = *lastDts + 1; // two sources that overlap, or a clock step back
        }
        *lastDts = dts;
        packet->stream_index = stream->index;
        packet->dts = dts;
        packet->pts = dts;
        packet->duration = av_rescale_q(durationUs, kMicroseconds, stream->time_base);
        packet->pos = -1;
        return av_interleaved_write_frame(m_context.get(), packet);
    }

    int WriteEncoded(AVPacket* packet) {
        av_packet_rescale_ts(packet, m_encoder->timeBase(), m_audio->time_base);
        packet->stream_index = m_audio->index;
        return av_interleaved_write_frame(m_context.get(), packet);
    }

    int Close() {
        if (!m_context || m_context->pb == nullptr) {
            return 0;
        }
        // avio_close() flushes but does not report a failed write; the flush before it does.
        avio_flush(m_context->pb);
        const int error = m_context->pb->error;
        const int closed = avio_closep(&m_context->pb);
        return error < 0 ? error : closed;
    }

    const ClipRequest& m_request;
    PartialFile& m_file;
    OutputContextPtr m_context;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    std::unique_ptr<AacEncoder> m_encoder;
    AVCodecID m_videoCodec = AV_CODEC_ID_NONE;
    ClipContainer m_container = ClipContainer::None;
    const bool m_reserveIndex;
    int64_t m_lastVideoDts = AV_NOPTS_VALUE;
    int64_t m_lastAudioDts = AV_NOPTS_VALUE;
};

int64_t packetTimeUs(const AVPacket* packet, const AVStream* stream) {
    const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (ts == AV_NOPTS_VALUE) {
        return AV_NOPTS_VALUE;
    }
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return av_rescale_q(ts - start, stream->time_base, kMicroseconds);
}

int64_t packetDurationUs(const AVPacket* packet, const AVStream* stream) {
    if (packet->duration > 0) {
        return av_rescale_q(packet->duration, stream->time_base, kMicroseconds);
    }
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream->codecpar->sample_rate > 0) {
        const int bytesPerFrame = 2 * std::max(1, stream->codecpar->ch_layout.nb_channels);
        return int64_t(packet->size / bytesPerFrame) * 1000000 / stream->codecpar->sample_rate;
    }
    if (stream->avg_frame_rate.num > 0) {
        return av_rescale_q(1, av_inv_q(stream->avg_frame_rate), kMicroseconds);
    }
    return 40000;
}

// The time of the last key frame at or before `targetUs`, found by reading the packets'
// marks: for a file whose index cannot be used for seeking.
int64_t keyFrameAtOrBefore(const QString& path, int64_t targetUs) {
    QString ignored;
    auto source = openSource(path, &ignored);
    PacketPtr packet(av_packet_alloc());
    if (!source || !packet) {
        return 0;
    }
    const AVStream* stream = source->context->streams[source->video];
    int64_t found = 0;
    while (av_read_frame(source->context.get(), packet.get()) >= 0) {
        const bool candidate = packet->stream_index == source->video && (packet->flags & AV_PKT_FLAG_KEY);
        const int64_t time = candidate ? packetTimeUs(packet.get(), stream) : AV_NOPTS_VALUE;
        av_packet_unref(packet.get());
        if (time == AV_NOPTS_VALUE) {
            continue;
        }
        if (time > targetUs) {
            break;
        }
        found = time;
    }
    return found;
}

} // namespace

ClipContainer ContainerFor(const QString& sourcePath) {
    QString ignored;
    const auto source = openSource(sourcePath, &ignored);
    if (!source) {
        return ClipContainer::None;
    }
    return containerOf(source->context->streams[source->video]->codecpar->codec_id);
}

QString ClipSuffix(ClipContainer container) {
    switch (container) {
    case ClipContainer::Mp4:
        return QStringLiteral(".mp4");
    case ClipContainer::Matroska:
        return QStringLiteral(".mkv");
    case ClipContainer::None:
        break;
    }
    return {};
}

namespace {

// reserveIndex: see ClipMuxer. *indexTooSmall tells that the room left for the index did not do.
ClipResult exportOnce(const ClipRequest& request, std::stop_token stop, const ClipProgress& progress, bool reserveIndex,
                      bool* indexTooSmall) {
    if (request.sources.isEmpty() || !request.in.isValid() || !request.out.isValid() || request.out <= request.in) {
        return failure(ClipOutcome::NothingInRange, QStringLiteral("no sources or an empty range"));
    }
    const int64_t inUs = request.in.toMSecsSinceEpoch() * 1000;
    const int64_t rangeUs = (request.out.toMSecsSinceEpoch() - request.in.toMSecsSinceEpoch()) * 1000;

    PartialFile file(request.target);
    if (!file.created()) {
        const int error = errno;
        return failure(error == ENOSPC || error == EDQUOT ? ClipOutcome::DiskFull : ClipOutcome::CannotCreate,
                       request.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    }
    ClipMuxer muxer(request, file, reserveIndex);
    bool opened = false;
    ClipResult result;
    int64_t firstVideoUs = AV_NOPTS_VALUE;
    int64_t endUs = 0;
    int lastPermille = -1;
    int64_t picturesInRange = 0; // the lead before the in mark alone makes no clip
    PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return failure(ClipOutcome::WriteFailed, QStringLiteral("out of memory"));
    }

    for (const ClipSource& entry : request.sources) {
        // The source's own clock, in microseconds from its first frame; the marks on it.
        const int64_t sourceStartUs = entry.start.toMSecsSinceEpoch() * 1000;
        const int64_t inOnSource = inUs - sourceStartUs;
        const int64_t outOnSource = inOnSource + rangeUs;
        if (outOnSource <= 0) {
            continue; // starts after the out mark
        }
        QString detail;
        auto source = openSource(entry.path, &detail);
        if (!source) {
            return failure(ClipOutcome::UnreadableSource, detail);
        }
        AVFormatContext* input = source->context.get();
        const AVStream* videoIn = input->streams[source->video];
        const AVStream* audioIn = source->audio >= 0 ? input->streams[source->audio] : nullptr;
        // Reads the file again from its start, to the key frame found by scanning its packets.
        int64_t startOnSource = 0;
        const auto readFromScannedKeyFrame = [&]() -> bool {
            QString reopenFailure;
            source = openSource(entry.path, &reopenFailure);
            if (!source) {
                return false;
            }
            input = source->context.get();
            videoIn = input->streams[source->video];
            audioIn = source->audio >= 0 ? input->streams[source->audio] : nullptr;
            startOnSource = keyFrameAtOrBefore(entry.path, inOnSource);
            return true;
        };
        if (input->duration > 0 && input->duration != AV_NOPTS_VALUE &&
            av_rescale_q(input->duration, AV_TIME_BASE_Q, kMicroseconds) < inOnSource) {
            continue; // ends before the in mark
        }
        if (!opened) {
            if (auto failed = muxer.Open(input, source->video, source->audio)) {
                return *failed;
            }
            opened = true;
            result.audioEncoded = muxer.EncodesAudio();
        } else if (!muxer.SameVideo(videoIn->codecpar)) {
            return failure(ClipOutcome::UnsupportedCodec, entry.path + QStringLiteral(": another video codec"));
        }

        // Packets before startOnSource are not wanted: the key frame at or before the in mark.
        bool checkSeek = false;
        if (inOnSource > 0) {
            const int64_t target = av_rescale_q(inOnSource, kMicroseconds, videoIn->time_base) +
                                   (videoIn->start_time != AV_NOPTS_VALUE ? videoIn->start_time : 0);
            if (av_seek_frame(input, source->video, target, AVSEEK_FLAG_BACKWARD) >= 0) {
                startOnSource = INT64_MIN; // the first key frame read
                checkSeek = true;
            } else if (!readFromScannedKeyFrame()) {
                return failure(ClipOutcome::UnreadableSource, entry.path);
            }
        }

        bool started = false;
        bool videoEnded = false;
        while (!videoEnded) {
            if (stop.stop_requested()) {
                result = failure(ClipOutcome::Stopped, {});
                return result;
            }
            const int read = av_read_frame(input, packet.get());
            if (read == AVERROR_EOF) {
                break;
            }
            if (read < 0) {
                // A cut-off tail: what was read is kept, as a player would show it.
                g_sessionLog.Warn("Clip export: reading %s stopped: %s.", qUtf8Printable(entry.path),
                                  media::ffmpegError(read).c_str());
                break;
            }
            struct Unref {
                AVPacket* p;
                ~Unref() { av_packet_unref(p); }
            } unref{packet.get()};
            const bool isVideo = packet->stream_index == source->video;
            const bool isAudio = audioIn != nullptr && packet->stream_index == source->audio;
            if (!isVideo && !isAudio) {
                continue;
            }
            const AVStream* stream = input->streams[packet->stream_index];
            const int64_t onSource = packetTimeUs(packet.get(), stream);
            if (onSource == AV_NOPTS_VALUE || packet->size <= 0) {
                continue;
            }
            const int64_t onClip = onSource - inOnSource; // negative before the in mark
            const int64_t duration = packetDurationUs(packet.get(), stream);
            int written = 0;
            if (isVideo) {
                if (!started) {
                    if (!(packet->flags & AV_PKT_FLAG_KEY) || onSource < startOnSource) {
                        continue;
                    }
                    if (checkSeek && onSource > inOnSource) {
                        // A file without an index seeks to where it can, which may lie past the in
                        // mark: the pictures from the mark on would be missing.
                        checkSeek = false;
                        if (!readFromScannedKeyFrame()) {
                            return failure(ClipOutcome::UnreadableSource, entry.path);
                        }
                        continue;
                    }
                    checkSeek = false;
                    started = true;
                    if (firstVideoUs == AV_NOPTS_VALUE) {
                        firstVideoUs = onClip;
                    }
                }
                if (onClip >= rangeUs) {
                    videoEnded = true;
                    continue;
                }
                written = muxer.WriteVideo(packet.get(), onClip, duration);
                ++result.videoPackets;
                if (onClip + duration > 0) {
                    ++picturesInRange;
                }
                endUs = std::max(endUs, onClip + duration);
                const int permille = static_cast<int>(std::clamp<int64_t>(onClip * 1000 / rangeUs, 0, 1000));
                if (progress && permille != lastPermille) {
                    lastPermille = permille;
                    progress(permille);
                }
            } else {
                if (!started || onClip < firstVideoUs || onClip >= rangeUs) {
                    continue;
                }
                written = muxer.WriteAudio(packet.get(), audioIn->codecpar, onClip, duration);
            }
            if (written < 0) {
                return writeFailure(written, QStringLiteral("writing"));
            }
        }
    }

    if (!opened || picturesInRange == 0) {
        return failure(ClipOutcome::NothingInRange, QStringLiteral("no video between the marks"));
    }
    if (stop.stop_requested()) {
        return failure(ClipOutcome::Stopped, {});
    }
    if (const int finished = muxer.Finish(); finished < 0) {
        // The muxer says EINVAL when the index outgrew the room left for it.
        *indexTooSmall = reserveIndex && finished == AVERROR(EINVAL);
        return writeFailure(finished, QStringLiteral("finishing"));
    }
    if (const int committed = file.Commit(); committed != 0) {
        return failure(committed == ENOSPC ? ClipOutcome::DiskFull : ClipOutcome::WriteFailed,
                       request.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(committed)));
    }
    result.outcome = ClipOutcome::Written;
    result.bytes = QFileInfo(request.target).size();
    result.leadSeconds = firstVideoUs < 0 ? -firstVideoUs / 1e6 : 0.0;
    result.durationSeconds = endUs / 1e6;
    if (progress && lastPermille != 1000) {
        progress(1000);
    }
    return result;
}

} // namespace

ClipResult ExportClip(const ClipRequest& request, std::stop_token stop, const ClipProgress& progress) {
    bool indexTooSmall = false;
    ClipResult result = exportOnce(request, stop, progress, true, &indexTooSmall);
    if (indexTooSmall) {
        g_sessionLog.Warn("Clip export: the index of %s outgrew its room; written again with FFmpeg's second pass.",
                          qUtf8Printable(request.target));
        result = exportOnce(request, stop, progress, false, &indexTooSmall);
    }
    return result;
}

void SetIndexRoomForTest(int64_t bytes) {
    g_indexRoomForTest = bytes;
}

} // namespace clip
