/*
 * Opens recordings and answers questions about their packets without decoding them. OpenSource
 * yields a context with the chosen video and audio stream; PacketTimeUs and PacketDurationUs
 * convert packet fields to microseconds, with each stream's start taken as zero.
 * KeyFrameAtOrBefore uses both the opener and the clock on a context of its own, so its result can
 * be compared directly with times the export loop computes.
 */
#include "ClipInput.h"

#include "media/FfmpegPtr.h"

#include <QFile>

#include <algorithm>

namespace clip {

QString FfmpegText(int code) {
    return QString::fromStdString(media::ffmpegError(code));
}

namespace {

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
    // A file whose streams are not known yet after opening also has to be probed.
    return input->nb_streams > 0;
}

} // namespace

// Both the suffix lookup and the muxer decide through this function, so a file's name and its
// format agree.
ClipContainer ContainerOf(AVCodecID codec) {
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

std::optional<OpenedSource> OpenSource(const QString& path, QString* detail) {
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (result < 0) {
        *detail = path + QStringLiteral(": ") + FfmpegText(result);
        return std::nullopt;
    }
    OpenedSource source;
    // Handed over before the next step that can fail, so each later return closes the input.
    source.context.reset(raw);
    if (!streamsDescribed(raw) && (result = avformat_find_stream_info(raw, nullptr)) < 0) {
        *detail = path + QStringLiteral(": ") + FfmpegText(result);
        return std::nullopt;
    }
    source.video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    source.audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, source.video, nullptr, 0);
    // Only video is required. A negative audio index stays in the result and means there is no
    // sound.
    if (source.video < 0) {
        *detail = path + QStringLiteral(": no video stream");
        return std::nullopt;
    }
    return source;
}


// Decoding time comes first, presentation time is the substitute. With a time base of 1/25 and a
// start of 5, a dts of 105 gives 4000000.
int64_t PacketTimeUs(const AVPacket* packet, const AVStream* stream) {
    const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (ts == AV_NOPTS_VALUE) {
        return AV_NOPTS_VALUE;
    }
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return av_rescale_q(ts - start, stream->time_base, kMicroseconds);
}

// Tries the packet's own duration, then the byte count for sound, then the frame rate. The byte
// count takes two bytes per sample: 640 bytes of mono at 8000 Hz are 320 samples, or 40000.
// Without any of these a packet counts as 40 ms.
int64_t PacketDurationUs(const AVPacket* packet, const AVStream* stream) {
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

// Walks the file from the front and remembers the latest key frame until one lies past the target.
// Returns 0 if nothing suitable is found or the file does not open, which makes the caller start
// at the first key frame.
int64_t KeyFrameAtOrBefore(const QString& path, int64_t targetUs) {
    QString ignored;
    auto source = OpenSource(path, &ignored);
    record::PacketPtr packet(av_packet_alloc());
    if (!source || !packet) {
        return 0;
    }
    const AVStream* stream = source->context->streams[source->video];
    int64_t found = 0;
    while (av_read_frame(source->context.get(), packet.get()) >= 0) {
        const bool candidate = packet->stream_index == source->video && (packet->flags & AV_PKT_FLAG_KEY);
        // Taken before the unref below, which clears the packet's fields.
        const int64_t time = candidate ? PacketTimeUs(packet.get(), stream) : AV_NOPTS_VALUE;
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

} // namespace clip
