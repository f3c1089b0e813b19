#include "VideoEncoder.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace camsim {

VideoEncoder::VideoEncoder(const VideoFormat& format) : m_format(format) {}

AVPixelFormat VideoEncoder::pixelFormat() const {
    return m_format.codec == VideoCodec::Mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
}

bool VideoEncoder::open(std::string* error) {
    const AVCodec* codec = m_format.codec == VideoCodec::H264   ? avcodec_find_encoder_by_name("libx264")
                           : m_format.codec == VideoCodec::Hevc ? avcodec_find_encoder_by_name("libx265")
                                                                : avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (codec == nullptr) {
        *error = std::string("no ") + codecName(m_format.codec) + " encoder in this FFmpeg build";
        return false;
    }
    m_context.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    if (!m_context || !m_packet) {
        *error = "out of memory allocating the encoder";
        return false;
    }
    AVCodecContext* context = m_context.get();
    context->width = m_format.width;
    context->height = m_format.height;
    context->time_base = AVRational{1, m_format.fps};
    context->framerate = AVRational{m_format.fps, 1};
    context->pix_fmt = pixelFormat();
    context->bit_rate = static_cast<int64_t>(m_format.bitrateKbps) * 1000;
    context->gop_size = m_format.keyFrameInterval;
    context->max_b_frames = 0;
    context->thread_count = 1;
    if (m_format.codec == VideoCodec::H264) {
        av_opt_set(context->priv_data, "preset", "veryfast", 0);
        av_opt_set(context->priv_data, "tune", "zerolatency", 0);
        // Key frames exactly at the interval, not at scene cuts, so loops end on a boundary.
        av_opt_set(context->priv_data, "x264-params", "scenecut=0:keyint_min=1", 0);
        context->rc_max_rate = context->bit_rate;
        context->rc_buffer_size = static_cast<int>(context->bit_rate);
    } else if (m_format.codec == VideoCodec::Hevc) {
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
        av_opt_set(context->priv_data, "tune", "zerolatency", 0);
        // As for H.264: key frames on the interval only; every key frame repeats the parameter
        // sets, so that a client that starts watching in the middle can decode from it.
        const std::string params = "scenecut=0:min-keyint=1:keyint=" + std::to_string(m_format.keyFrameInterval) +
                                   ":repeat-headers=1:bframes=0:log-level=error";
        av_opt_set(context->priv_data, "x265-params", params.c_str(), 0);
    } else {
        // A fixed quantiser keeps every JPEG well below the 512 KiB a client accepts per frame.
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * 6;
        // The standard Huffman tables: RTP's JPEG payload carries none, so a receiver of the
        // RTSP stream decodes with these (optimised tables came out as garbage there).
        av_opt_set(context->priv_data, "huffman", "default", 0);
    }
    const int result = avcodec_open2(context, codec, nullptr);
    if (result < 0) {
        *error =
            std::string("cannot open the ") + codecName(m_format.codec) + " encoder: " + ffmpegError(result);
        return false;
    }
    return true;
}

FramePtr VideoEncoder::makeFrame() const {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return frame;
    }
    frame->width = m_format.width;
    frame->height = m_format.height;
    frame->format = pixelFormat();
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        frame.reset();
    }
    return frame;
}

bool VideoEncoder::encode(AVFrame* picture, int index, bool forceKey, std::vector<EncodedFrame>& out,
                          std::string* error) {
    picture->pts = index;
    picture->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    picture->key_frame = forceKey ? 1 : 0;
    const int result = avcodec_send_frame(m_context.get(), picture);
    if (result < 0) {
        *error = "encoding a frame failed: " + ffmpegError(result);
        return false;
    }
    return drain(out, error);
}

bool VideoEncoder::flush(std::vector<EncodedFrame>& out, std::string* error) {
    const int result = avcodec_send_frame(m_context.get(), nullptr);
    if (result < 0 && result != AVERROR_EOF) {
        *error = "flushing the encoder failed: " + ffmpegError(result);
        return false;
    }
    return drain(out, error);
}

bool VideoEncoder::drain(std::vector<EncodedFrame>& out, std::string* error) {
    for (;;) {
        const int result = avcodec_receive_packet(m_context.get(), m_packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            *error = "receiving an encoded frame failed: " + ffmpegError(result);
            return false;
        }
        EncodedFrame frame;
        frame.data.assign(m_packet->data, m_packet->data + m_packet->size);
        frame.keyFrame = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
        out.push_back(std::move(frame));
        av_packet_unref(m_packet.get());
    }
}

} // namespace camsim
