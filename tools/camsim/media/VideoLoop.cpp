#include "VideoLoop.h"

#include "TestPattern.h"
#include "VideoEncoder.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <mutex>

namespace camsim {

namespace {

// The emulator reports its own errors with context; FFmpeg's informational output (encoder
// statistics, pixel format notes) would bury them when many cameras start.
void quietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Whole key frame intervals, at least one.
int loopFrameCount(const VideoFormat& format, double seconds) {
    const int wanted = std::max(1, static_cast<int>(std::lround(seconds * format.fps)));
    const int interval = std::max(1, format.keyFrameInterval);
    return (wanted + interval - 1) / interval * interval;
}

bool checkLoop(const VideoLoop& loop, int expectedFrames, std::string* error) {
    if (static_cast<int>(loop.frames.size()) != expectedFrames) {
        *error = "the encoder gave " + std::to_string(loop.frames.size()) + " frames for " +
                 std::to_string(expectedFrames) + " pictures";
        return false;
    }
    if (loop.frames.empty() || !loop.frames.front().keyFrame) {
        *error = "the encoded loop does not start with a key frame";
        return false;
    }
    return true;
}

// Encodes pictures one at a time, forcing a key frame at every interval boundary.
class LoopWriter {
public:
    explicit LoopWriter(const VideoFormat& format)
        : m_encoder(format), m_loop(std::make_shared<VideoLoop>()) {
        m_loop->format = format;
    }

    bool open(std::string* error) { return m_encoder.open(error); }
    VideoEncoder& encoder() { return m_encoder; }
    int written() const { return m_index; }

    bool add(AVFrame* picture, std::string* error) {
        const bool key = m_index % std::max(1, m_loop->format.keyFrameInterval) == 0;
        return m_encoder.encode(picture, m_index++, key, m_loop->frames, error);
    }

    VideoLoopPtr finish(std::string* error) {
        if (!m_encoder.flush(m_loop->frames, error) || !checkLoop(*m_loop, m_index, error)) {
            return nullptr;
        }
        return m_loop;
    }

private:
    VideoEncoder m_encoder;
    std::shared_ptr<VideoLoop> m_loop;
    int m_index = 0;
};

} // namespace

VideoLoopPtr buildPatternLoop(const VideoFormat& format, double seconds, std::string* error) {
    quietFfmpegLog();
    LoopWriter writer(format);
    if (!writer.open(error)) {
        return nullptr;
    }
    FramePtr picture = writer.encoder().makeFrame();
    if (!picture) {
        *error = "out of memory allocating a picture";
        return nullptr;
    }
    const int count = loopFrameCount(format, seconds);
    for (int i = 0; i < count; ++i) {
        if (av_frame_make_writable(picture.get()) < 0) {
            *error = "out of memory making a picture writable";
            return nullptr;
        }
        drawTestPattern(picture.get(), i, format.fps);
        if (!writer.add(picture.get(), error)) {
            return nullptr;
        }
    }
    return writer.finish(error);
}

namespace {

// Decodes the best video stream of an input and hands out pictures with their time in seconds.
class SourceReader {
public:
    bool open(const std::string& source, std::string* error) {
        AVFormatContext* raw = nullptr;
        int result = avformat_open_input(&raw, source.c_str(), nullptr, nullptr);
        if (result < 0) {
            *error = "cannot open video source '" + source + "': " + ffmpegError(result);
            return false;
        }
        m_input.reset(raw);
        result = avformat_find_stream_info(raw, nullptr);
        if (result < 0) {
            *error = "cannot read the streams of '" + source + "': " + ffmpegError(result);
            return false;
        }
        const AVCodec* decoder = nullptr;
        m_stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (m_stream < 0 || decoder == nullptr) {
            *error = "'" + source + "' has no video stream that this FFmpeg decodes";
            return false;
        }
        m_decoder.reset(avcodec_alloc_context3(decoder));
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        if (!m_decoder || !m_packet || !m_frame) {
            *error = "out of memory setting up the decoder";
            return false;
        }
        avcodec_parameters_to_context(m_decoder.get(), raw->streams[m_stream]->codecpar);
        result = avcodec_open2(m_decoder.get(), decoder, nullptr);
        if (result < 0) {
            *error = "cannot open the decoder for '" + source + "': " + ffmpegError(result);
            return false;
        }
        m_timeBase = raw->streams[m_stream]->time_base;
        const AVRational rate = raw->streams[m_stream]->avg_frame_rate;
        m_fallbackStep = (rate.num > 0 && rate.den > 0) ? av_q2d(av_inv_q(rate)) : 0.04;
        return true;
    }

    // The next decoded picture, or null at the end of the input (or on a read error, reported
    // through `error`).
    AVFrame* next(double* seconds, std::string* error) {
        for (;;) {
            const int result = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (result == 0) {
                *seconds = timeOf(m_frame.get());
                return m_frame.get();
            }
            if (result == AVERROR_EOF) {
                return nullptr;
            }
            if (result != AVERROR(EAGAIN)) {
                *error = "decoding the source failed: " + ffmpegError(result);
                return nullptr;
            }
            if (m_draining) {
                return nullptr;
            }
            const int read = av_read_frame(m_input.get(), m_packet.get());
            if (read < 0) {
                m_draining = true;
                avcodec_send_packet(m_decoder.get(), nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream) {
                avcodec_send_packet(m_decoder.get(), m_packet.get());
            }
            av_packet_unref(m_packet.get());
        }
    }

private:
    double timeOf(const AVFrame* frame) {
        const int64_t stamp = frame->best_effort_timestamp;
        double seconds = stamp == AV_NOPTS_VALUE ? m_lastTime + m_fallbackStep : stamp * av_q2d(m_timeBase);
        if (!m_haveStart) {
            m_start = seconds;
            m_haveStart = true;
        }
        m_lastTime = seconds;
        return seconds - m_start;
    }

    InputFormatPtr m_input;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    FramePtr m_frame;
    int m_stream = -1;
    AVRational m_timeBase{1, 1};
    double m_fallbackStep = 0.04;
    double m_start = 0;
    double m_lastTime = 0;
    bool m_haveStart = false;
    bool m_draining = false;
};

} // namespace

VideoLoopPtr buildSourceLoop(const std::string& source, const VideoFormat& format, double maxSeconds,
                             std::string* error) {
    quietFfmpegLog();
    SourceReader reader;
    if (!reader.open(source, error)) {
        return nullptr;
    }
    LoopWriter writer(format);
    if (!writer.open(error)) {
        return nullptr;
    }
    FramePtr picture = writer.encoder().makeFrame();
    if (!picture) {
        *error = "out of memory allocating a picture";
        return nullptr;
    }
    ScaleContextPtr scaler;
    const int limit = std::max(1, static_cast<int>(std::lround(maxSeconds * format.fps)));
    bool havePicture = false;

    // Resample to the camera's rate: output frame i shows the last source picture whose time is
    // at most i / fps, so faster sources drop pictures and slower ones repeat them.
    double seconds = 0;
    while (writer.written() < limit) {
        AVFrame* decoded = reader.next(&seconds, error);
        if (decoded == nullptr) {
            if (!error->empty()) {
                return nullptr;
            }
            break;
        }
        while (havePicture && writer.written() < limit && double(writer.written()) / format.fps < seconds) {
            if (!writer.add(picture.get(), error)) {
                return nullptr;
            }
        }
        scaler.reset(sws_getCachedContext(scaler.release(), decoded->width, decoded->height,
                                          static_cast<AVPixelFormat>(decoded->format), format.width,
                                          format.height, writer.encoder().pixelFormat(), SWS_BILINEAR,
                                          nullptr, nullptr, nullptr));
        if (!scaler || av_frame_make_writable(picture.get()) < 0) {
            *error = "cannot convert the source pictures to " + format.describe();
            return nullptr;
        }
        sws_scale(scaler.get(), decoded->data, decoded->linesize, 0, decoded->height, picture->data,
                  picture->linesize);
        havePicture = true;
    }
    if (!havePicture) {
        *error = "'" + source + "' gave no picture";
        return nullptr;
    }
    // The last picture, repeated up to a whole key frame interval.
    const int interval = std::max(1, format.keyFrameInterval);
    const int count = std::max(1, (writer.written() + interval - 1) / interval) * interval;
    while (writer.written() < count) {
        if (!writer.add(picture.get(), error)) {
            return nullptr;
        }
    }
    return writer.finish(error);
}

} // namespace camsim
