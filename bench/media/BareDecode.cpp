#include "BareDecode.h"

#include "BenchReport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>
#include <time.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace mediabench {

long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

BareDecodeResult bareDecode(const camsim::VideoLoop& loop, int frames, int streams, bool toRgb) {
    const AVCodecID codecId =
        loop.format.codec == camsim::VideoCodec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MJPEG;
    const AVCodec* codec = avcodec_find_decoder(codecId);
    std::vector<AVCodecContext*> contexts;
    for (int i = 0; i < streams; ++i) {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        context->thread_count = 1;
        if (avcodec_open2(context, codec, nullptr) < 0) {
            throw std::runtime_error("decoder did not open");
        }
        contexts.push_back(context);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    SwsContext* converter = nullptr;
    // Padded: the converter's vector code writes a little past the last row.
    std::vector<uint8_t> rgb(toRgb ? static_cast<size_t>(loop.format.width) * loop.format.height * 3 + 64
                                   : 0);

    BareDecodeResult result;
    const long faultsBefore = minorPageFaults();
    const double cpuBefore = bench::processCpuSeconds();
    const double threadCpuBefore = threadCpuSeconds();
    const auto start = bench::Clock::now();
    for (int i = 0; i < frames; ++i) {
        const auto& frame = loop.frames[static_cast<size_t>(i) % loop.frames.size()];
        for (AVCodecContext* context : contexts) {
            packet->data = const_cast<uint8_t*>(frame.data.data());
            packet->size = static_cast<int>(frame.data.size());
            avcodec_send_packet(context, packet);
            while (avcodec_receive_frame(context, picture) == 0) {
                if (toRgb) {
                    converter = sws_getCachedContext(converter, picture->width, picture->height,
                                                     static_cast<AVPixelFormat>(picture->format),
                                                     picture->width, picture->height, AV_PIX_FMT_RGB24,
                                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
                    uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
                    int strides[4] = {3 * picture->width, 0, 0, 0};
                    sws_scale(converter, picture->data, picture->linesize, 0, picture->height, planes,
                              strides);
                }
                ++result.pictures;
                av_frame_unref(picture);
            }
        }
    }
    result.seconds = bench::secondsSince(start);
    result.cpuSeconds = bench::processCpuSeconds() - cpuBefore;
    result.threadCpuSeconds = threadCpuSeconds() - threadCpuBefore;
    result.pageFaults = minorPageFaults() - faultsBefore;

    sws_freeContext(converter);
    av_frame_free(&picture);
    packet->data = nullptr;
    packet->size = 0;
    av_packet_free(&packet);
    for (AVCodecContext* context : contexts) {
        avcodec_free_context(&context);
    }
    return result;
}

} // namespace mediabench
