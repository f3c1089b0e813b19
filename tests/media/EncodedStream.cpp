#include "EncodedStream.h"

#include "media/FfmpegPtr.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cstring>
#include <stdexcept>
#include <string>

namespace mediatest {

uint8_t lumaOf(int index) {
    return static_cast<uint8_t>(40 + 10 * (index % 16));
}

std::vector<EncodedFrame> encodeFlatPictures(AVCodecID codec, int width, int height, int count, int gop,
                                             int firstIndex) {
    const bool h264 = codec == AV_CODEC_ID_H264;
    const AVCodec* encoder = h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(codec);
    if (!encoder) {
        throw std::runtime_error("no encoder for the test stream");
    }
    media::CodecContextPtr context(avcodec_alloc_context3(encoder));
    context->width = width;
    context->height = height;
    context->time_base = {1, 25};
    context->framerate = {25, 1};
    context->pix_fmt = h264 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUVJ420P;
    context->gop_size = gop;
    context->max_b_frames = 0;
    context->thread_count = 1;
    if (h264) {
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
        av_opt_set(context->priv_data, "tune", "zerolatency", 0);
        av_opt_set(context->priv_data, "x264-params", "scenecut=0", 0);
    }
    if (const int opened = avcodec_open2(context.get(), encoder, nullptr); opened < 0) {
        throw std::runtime_error("opening the test encoder failed: " + media::ffmpegError(opened));
    }
    media::FramePtr picture(av_frame_alloc());
    picture->format = context->pix_fmt;
    picture->width = width;
    picture->height = height;
    av_frame_get_buffer(picture.get(), 0);
    media::PacketPtr packet(av_packet_alloc());

    std::vector<EncodedFrame> frames;
    auto collect = [&](uint8_t luma) {
        while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
            EncodedFrame frame;
            frame.bytes.assign(packet->data, packet->data + packet->size);
            frame.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
            frame.luma = luma;
            frames.push_back(std::move(frame));
            av_packet_unref(packet.get());
        }
    };
    for (int i = 0; i < count; ++i) {
        av_frame_make_writable(picture.get());
        const uint8_t luma = lumaOf(firstIndex + i);
        for (int row = 0; row < height; ++row) {
            std::memset(picture->data[0] + row * picture->linesize[0], luma, width);
        }
        for (int row = 0; row < (height + 1) / 2; ++row) {
            std::memset(picture->data[1] + row * picture->linesize[1], 128, (width + 1) / 2);
            std::memset(picture->data[2] + row * picture->linesize[2], 128, (width + 1) / 2);
        }
        picture->pts = i;
        avcodec_send_frame(context.get(), picture.get());
        collect(luma);
    }
    avcodec_send_frame(context.get(), nullptr);
    collect(frames.empty() ? 0 : frames.back().luma);
    return frames;
}

} // namespace mediatest
