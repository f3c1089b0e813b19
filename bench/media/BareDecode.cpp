#include "BareDecode.h"

#include "BenchReport.h"
#include "media/VideoCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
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

BareDecodeResult bareDecode(const camsim::VideoLoop& loop, int frames, int streams, bool toRgb, Timing timing,
                            const RgbSink& sink) {
    const AVCodecID codecId = media::codecIdFor(static_cast<uint32_t>(loop.format.codec));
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
    // Feeds frame `index` to every decoder; returns how many of them gave a picture.
    std::vector<bool> gavePicture(contexts.size(), false);
    const auto decodeFrame = [&](size_t index) {
        const auto& frame = loop.frames[index % loop.frames.size()];
        int pictures = 0;
        for (size_t c = 0; c < contexts.size(); ++c) {
            packet->data = const_cast<uint8_t*>(frame.data.data());
            packet->size = static_cast<int>(frame.data.size());
            avcodec_send_packet(contexts[c], packet);
            while (avcodec_receive_frame(contexts[c], picture) == 0) {
                if (toRgb) {
                    converter = sws_getCachedContext(converter, picture->width, picture->height,
                                                     static_cast<AVPixelFormat>(picture->format),
                                                     picture->width, picture->height, AV_PIX_FMT_RGB24,
                                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
                    uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
                    int strides[4] = {3 * picture->width, 0, 0, 0};
                    sws_scale(converter, picture->data, picture->linesize, 0, picture->height, planes,
                              strides);
                    if (sink) {
                        sink(rgb.data(), picture->width, picture->height);
                    }
                }
                gavePicture[c] = true;
                ++pictures;
                av_frame_unref(picture);
            }
        }
        return pictures;
    };

    size_t next = 0;
    if (timing == Timing::FromFirstPicture) {
        // A loop whose first pass gives no picture never will: stop there rather than spin.
        while (next < loop.frames.size() &&
               !std::all_of(gavePicture.begin(), gavePicture.end(), [](bool gave) { return gave; })) {
            decodeFrame(next++);
        }
    }
    BareDecodeResult result;
    const long faultsBefore = minorPageFaults();
    const double cpuBefore = bench::processCpuSeconds();
    const double threadCpuBefore = threadCpuSeconds();
    const auto start = bench::Clock::now();
    for (int i = 0; i < frames; ++i) {
        result.pictures += decodeFrame(next++);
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
