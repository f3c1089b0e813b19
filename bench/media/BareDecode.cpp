#include "BareDecode.h"

#include "BenchReport.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <sys/resource.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace mediabench {

long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

BareDecodeResult bareDecode(const camsim::VideoLoop& loop, int frames, int streams) {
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

    BareDecodeResult result;
    const long faultsBefore = minorPageFaults();
    const double cpuBefore = bench::processCpuSeconds();
    const auto start = bench::Clock::now();
    for (int i = 0; i < frames; ++i) {
        const auto& frame = loop.frames[static_cast<size_t>(i) % loop.frames.size()];
        for (AVCodecContext* context : contexts) {
            packet->data = const_cast<uint8_t*>(frame.data.data());
            packet->size = static_cast<int>(frame.data.size());
            avcodec_send_packet(context, packet);
            while (avcodec_receive_frame(context, picture) == 0) {
                ++result.pictures;
                av_frame_unref(picture);
            }
        }
    }
    result.seconds = bench::secondsSince(start);
    result.cpuSeconds = bench::processCpuSeconds() - cpuBefore;
    result.pageFaults = minorPageFaults() - faultsBefore;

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
