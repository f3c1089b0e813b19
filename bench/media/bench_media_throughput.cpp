// How fast one camera's worker turns a 720p H.264 stream into RGB pictures, against libavcodec
// decoding the same frames alone. The frames come from memory, so only the worker is measured;
// a receiver on the main thread copies every picture as a video tile does.

#include "BareDecode.h"
#include "BenchReport.h"
#include "CameraScene.h"
#include "FrameThread.h"
#include "VideoLoop.h"
#include "media/MediaTransport.h"
#include "records/Media.h"

#include "p2p/P2PErrors.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

// Hands out the loop's frames as fast as the worker asks, numbered 1, 2, 3 ..., then ends the
// stream.
class ReplayTransport final : public media::MediaTransport {
public:
    ReplayTransport(const camsim::VideoLoop& loop, int frames) : m_loop(loop), m_frames(frames) {}

    int recvFrameData(int, char* buffer, int bufferSize, int* actualSize, int* expectedSize, char* frameInfo,
                      int frameInfoSize, int* actualInfoSize, unsigned int* frameNo) override {
        if (m_next >= m_frames) {
            return P2P_AV_ER_PEER_CLOSED;
        }
        const auto& frame = m_loop.frames[static_cast<size_t>(m_next) % m_loop.frames.size()];
        const int size = static_cast<int>(frame.data.size());
        if (size > bufferSize) {
            return P2P_AV_ER_BUFFER_TOO_SMALL;
        }
        std::memcpy(buffer, frame.data.data(), frame.data.size());
        FrameInfo info;
        info.codec_id = static_cast<uint16_t>(m_loop.format.codec);
        info.flags = frame.keyFrame ? records::kFrameFlagKey : 0;
        std::memcpy(frameInfo, &info, std::min<size_t>(sizeof info, frameInfoSize));
        *actualSize = *expectedSize = size;
        *actualInfoSize = sizeof info;
        *frameNo = static_cast<unsigned>(++m_next);
        return size;
    }
    void cleanVideoBuf(int) override {}
    int waitMedia(int, int, unsigned int) override { return 1; }
    int checkAudioBuf(int) override { return 0; }
    int recvAudioData(int, char*, int, char*, int, unsigned int*) override { return P2P_AV_ER_NO_DATA_YET; }
    void cleanAudioBuf(int) override {}
    int getFreeChannel(int) override { return -1; }
    int servStart(int, unsigned int, unsigned char) override { return -1; }
    void servStop(int) override {}
    int sendAudioData(int, const char*, int, const void*, int) override { return -1; }

private:
    const camsim::VideoLoop& m_loop;
    int m_frames;
    int m_next = 0;
};

// One run of the worker over `frames` frames: pictures per second of the worker thread's CPU time.
double workerFps(QCoreApplication& application, const camsim::VideoLoop& loop, int frames) {
    ReplayTransport transport(loop, frames);
    FrameThread worker(&transport);
    std::atomic<int> pictures{0};
    std::atomic<double> firstCpu{0};
    std::atomic<double> lastCpu{0};
    std::vector<uint8_t> tile(static_cast<size_t>(loop.format.width) * loop.format.height * 3);
    QObject receiver;
    QObject::connect(
        &worker, &FrameThread::RecvFrame, &receiver,
        [&](const uint8_t* data, int width, int height) {
            std::memcpy(tile.data(), data, static_cast<size_t>(width) * height * 3);
        },
        Qt::QueuedConnection);
    // Runs on the worker thread.
    QObject::connect(
        &worker, &FrameThread::RecvFrame, &receiver,
        [&](const uint8_t*, int, int) {
            const double now = mediabench::threadCpuSeconds();
            lastCpu = now;
            if (pictures++ == 0) {
                firstCpu = now;
            }
        },
        Qt::DirectConnection);
    QObject::connect(&worker, &QThread::finished, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    worker.StartRecv(0);
    application.exec();
    worker.StopRecv(true);
    if (pictures < frames * 9 / 10) {
        std::cerr << "bench_media_throughput: only " << pictures << " of " << frames
                  << " pictures were shown\n";
    }
    return pictures > 1 && lastCpu > firstCpu ? (pictures - 1) / (lastCpu - firstCpu) : 0;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    QCoreApplication application(argc, argv);

    camsim::VideoFormat format; // 1280 x 720, 25 fps, H.264
    format.bitrateKbps = 2048;
    std::string error;
    const std::string scene = mediabench::cameraSceneClip(&error);
    const camsim::VideoLoopPtr loop =
        scene.empty() ? nullptr : camsim::buildSourceLoop(scene, format, options.smoke ? 1.0 : 4.0, &error);
    if (!loop) {
        std::cerr << "bench_media_throughput: no 720p loop: " << error << "\n";
        return 1;
    }
    const int frames = options.smoke ? 30 : 1500;

    // Both sides count pictures per second of their own thread's CPU time: the worker is fed from
    // memory and never waits, so that is its throughput on a core of its own, and other work on a
    // shared machine stretches neither side's figure. Best of three rounds per side, taking
    // turns, so that cache and frequency effects of a busy machine decide neither alone.
    const int rounds = options.smoke ? 1 : 3;
    double anchorFps = 0;
    double convertedFps = 0;
    double oursFps = 0;
    for (int round = 0; round < rounds; ++round) {
        const mediabench::BareDecodeResult anchor = mediabench::bareDecode(*loop, frames);
        anchorFps = std::max(anchorFps, anchor.pictures / anchor.threadCpuSeconds);
        const mediabench::BareDecodeResult converted = mediabench::bareDecode(*loop, frames, 1, true);
        convertedFps = std::max(convertedFps, converted.pictures / converted.threadCpuSeconds);
        oursFps = std::max(oursFps, workerFps(application, *loop, frames));
    }
    // The most one thread that decodes and converts can reach, for reading the figure below.
    std::cout << "decode + RGB24 conversion on one thread, no worker: " << convertedFps << " fps ("
              << convertedFps / anchorFps << " of decode alone)\n";
    const bool met = bench::report("media_worker_fps_720p_h264", oursFps, anchorFps, "fps", ">=0.8");
    return met || options.smoke ? 0 : 1;
}
