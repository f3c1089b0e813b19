#include "VideoDecoder.h"

#include "SessionLog.h"

namespace media {

VideoDecoder::VideoDecoder() : m_frame(av_frame_alloc()), m_packet(av_packet_alloc()) {}

bool VideoDecoder::prepare(AVCodecID codec, bool* recreated) {
    *recreated = false;
    if (m_context && m_codec == codec) {
        return true;
    }
    *recreated = true;
    release();
    if (!m_frame || !m_packet) {
        g_sessionLog.Error("Allocating the decoded-frame or packet object failed.");
        return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(codec);
    if (!decoder) {
        g_sessionLog.Error("No decoder for codec %s.", avcodec_get_name(codec));
        return false;
    }
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context) {
        g_sessionLog.Error("Allocating a %s decoder context failed.", decoder->name);
        return false;
    }
    // One decoding thread per camera: a grid of cameras already keeps the cores busy, and frame
    // threading would hold every picture back by a frame.
    context->thread_count = 1;
    const int opened = avcodec_open2(context.get(), decoder, nullptr);
    if (opened < 0) {
        g_sessionLog.Error("Opening the %s decoder failed: %s.", decoder->name, ffmpegError(opened).c_str());
        return false;
    }
    m_context = std::move(context);
    m_codec = codec;
    return true;
}

void VideoDecoder::decode(const uint8_t* data, int size,
                          const std::function<void(const AVFrame&)>& onPicture) {
    if (!m_context) {
        return;
    }
    // Not reference-counted: FFmpeg copies the bytes into a padded buffer of its own, so the
    // receive buffer may be reused at once and the decoder never reads past the frame.
    m_packet->data = const_cast<uint8_t*>(data);
    m_packet->size = size;
    const int sent = avcodec_send_packet(m_context.get(), m_packet.get());
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0) {
        g_sessionLog.Debug("Decoder rejected a frame of %d bytes: %s.", size, ffmpegError(sent).c_str());
        // A rejected packet may still leave pictures to collect, so fall through.
    }
    for (;;) {
        const int received = avcodec_receive_frame(m_context.get(), m_frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            break;
        }
        if (received < 0) {
            g_sessionLog.Debug("Decoding a frame failed: %s.", ffmpegError(received).c_str());
            break;
        }
        onPicture(*m_frame);
        av_frame_unref(m_frame.get());
    }
}

void VideoDecoder::release() {
    m_context.reset();
    m_codec = AV_CODEC_ID_NONE;
    if (m_frame) {
        av_frame_unref(m_frame.get());
    }
}

} // namespace media
