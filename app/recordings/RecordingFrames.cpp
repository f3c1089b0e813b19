#include "RecordingFrames.h"

#include "AppLog.h"
#include "record/AvOwners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Two pictures closer than this are the same one: time stamps pass through several time bases.
constexpr double kSameTime = 0.0005;

QString ErrorText(int code) {
    return QString::fromStdString(media::ffmpegError(code));
}
} // namespace

struct RecordingFrames::Media {
    record::InputContextPtr input;
    media::CodecContextPtr decoder;
    media::FramePtr frame{av_frame_alloc()};
    media::PacketPtr packet{av_packet_alloc()};
    media::ScaleContextPtr scaler;
    int video = -1;
    AVRational timeBase{1, 1};
    int64_t start = 0;
    double duration = 0;
    bool drained = false; // the decoder was told the file ended
};

RecordingFrames::RecordingFrames() : m_media(std::make_unique<Media>()) {}
RecordingFrames::~RecordingFrames() = default;

bool RecordingFrames::IsOpen() const {
    return m_media->decoder != nullptr;
}

double RecordingFrames::Duration() const {
    return m_media->duration;
}

bool RecordingFrames::Open(const QString& path) {
    auto fresh = std::make_unique<Media>();
    m_path.clear();
    m_lastDecoded.reset();
    m_packetsRead = 0;
    m_media = std::make_unique<Media>();
    AVFormatContext* input = nullptr;
    int result = avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr);
    if (result < 0) {
        g_appLog.Warn("Cannot open %s for its pictures: %s.", qUtf8Printable(path), qUtf8Printable(ErrorText(result)));
        return false;
    }
    fresh->input.reset(input);
    result = avformat_find_stream_info(input, nullptr);
    if (result < 0) {
        g_appLog.Warn("Cannot read the streams of %s: %s.", qUtf8Printable(path), qUtf8Printable(ErrorText(result)));
        return false;
    }
    fresh->video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (fresh->video < 0) {
        g_appLog.Warn("%s has no video to show.", qUtf8Printable(path));
        return false;
    }
    const AVStream* stream = input->streams[fresh->video];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    fresh->decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!fresh->decoder || avcodec_parameters_to_context(fresh->decoder.get(), stream->codecpar) < 0) {
        g_appLog.Warn("No decoder for the video of %s.", qUtf8Printable(path));
        fresh->decoder.reset();
        return false;
    }
    // Frame threads would hold pictures back: a key frame alone must come out at once.
    fresh->decoder->thread_type = FF_THREAD_SLICE;
    result = avcodec_open2(fresh->decoder.get(), codec, nullptr);
    if (result < 0) {
        g_appLog.Warn("Cannot open the decoder for %s: %s.", qUtf8Printable(path), qUtf8Printable(ErrorText(result)));
        fresh->decoder.reset();
        return false;
    }
    fresh->timeBase = stream->time_base;
    fresh->start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    fresh->duration = input->duration > 0 ? input->duration / double(AV_TIME_BASE) : 0;
    if (!fresh->frame || !fresh->packet) {
        fresh->decoder.reset();
        return false;
    }
    m_media = std::move(fresh);
    m_path = path;
    return true;
}

double RecordingFrames::SecondsOf(int64_t stamp) const {
    return (stamp - m_media->start) * av_q2d(m_media->timeBase);
}

bool RecordingFrames::SeekBefore(double seconds) {
    Media& m = *m_media;
    const double clamped = std::max(0.0, seconds);
    const auto stamp = m.start + static_cast<int64_t>(std::floor(clamped / av_q2d(m.timeBase)));
    const int result = av_seek_frame(m.input.get(), m.video, stamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m.decoder.get());
    m.drained = false;
    m_lastDecoded.reset();
    if (result < 0) {
        g_appLog.Warn("Seeking %s to %.3f s failed: %s.", qUtf8Printable(m_path), clamped,
                      qUtf8Printable(ErrorText(result)));
        return false;
    }
    return true;
}

std::optional<RecordingFrames::Picture> RecordingFrames::DecodeNext() {
    Media& m = *m_media;
    for (;;) {
        const int received = avcodec_receive_frame(m.decoder.get(), m.frame.get());
        if (received >= 0) {
            std::optional<Picture> picture = Convert();
            av_frame_unref(m.frame.get());
            if (picture) {
                m_lastDecoded = picture->seconds;
                return picture;
            }
            continue;
        }
        if (received != AVERROR(EAGAIN) || m.drained) {
            m_lastDecoded.reset();
            return std::nullopt;
        }
        const int read = av_read_frame(m.input.get(), m.packet.get());
        if (read < 0) {
            // The end: what the decoder still holds comes out after the flush packet.
            avcodec_send_packet(m.decoder.get(), nullptr);
            m.drained = true;
            continue;
        }
        ++m_packetsRead;
        if (m.packet->stream_index == m.video) {
            avcodec_send_packet(m.decoder.get(), m.packet.get());
        }
        av_packet_unref(m.packet.get());
    }
}

std::optional<RecordingFrames::Picture> RecordingFrames::Convert() {
    Media& m = *m_media;
    const AVFrame& frame = *m.frame;
    if (frame.width <= 0 || frame.height <= 0) {
        return std::nullopt;
    }
    const int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    if (stamp == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    m.scaler.reset(sws_getCachedContext(m.scaler.release(), frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                        AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m.scaler) {
        return std::nullopt;
    }
    QImage image(frame.width, frame.height, QImage::Format_RGB888);
    if (image.isNull()) {
        return std::nullopt;
    }
    uint8_t* rows[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m.scaler.get(), frame.data, frame.linesize, 0, frame.height, rows, strides);
    return Picture{std::move(image), SecondsOf(stamp)};
}

std::optional<RecordingFrames::Picture> RecordingFrames::KeyFrameAt(double seconds) {
    if (!IsOpen()) {
        return std::nullopt;
    }
    const double target = m_media->duration > 0 ? std::min(seconds, m_media->duration) : seconds;
    if (!SeekBefore(target)) {
        return std::nullopt;
    }
    return DecodeNext();
}

std::optional<RecordingFrames::Picture> RecordingFrames::FrameAfter(double seconds) {
    if (!IsOpen()) {
        return std::nullopt;
    }
    // Going on from the picture shown costs one picture; anywhere else starts at its key frame.
    if (!m_lastDecoded || std::abs(*m_lastDecoded - seconds) > kSameTime) {
        if (!SeekBefore(seconds)) {
            return std::nullopt;
        }
    }
    for (;;) {
        std::optional<Picture> picture = DecodeNext();
        if (!picture || picture->seconds > seconds + kSameTime) {
            return picture;
        }
    }
}

std::optional<RecordingFrames::Picture> RecordingFrames::FrameBefore(double seconds) {
    if (!IsOpen() || !SeekBefore(seconds - kSameTime * 2)) {
        return std::nullopt;
    }
    std::optional<Picture> before;
    for (;;) {
        std::optional<Picture> picture = DecodeNext();
        if (!picture || picture->seconds >= seconds - kSameTime) {
            break;
        }
        before = std::move(picture);
    }
    if (before) {
        // The decoder stands past the picture returned: the next step forward seeks again.
        m_lastDecoded.reset();
    }
    return before;
}
