// Latency of one emulated camera on loopback through the real P2P layer:
//  - time to first picture: from the video start commands (as StartRecvFrame posts them, then
//    starts the worker) to the first RecvFrame;
//  - glass to signal: from the camera handing a frame to the transport to the RecvFrame of its
//    picture (the camera stamps each frame with its send time).

#include "BenchReport.h"
#include "CameraScene.h"
#include "FrameThread.h"
#include "LoopbackCamera.h"
#include "records/IoTypes.h"
#include "records/Media.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

uint32_t nowMs() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(bench::Clock::now().time_since_epoch())
            .count());
}

camsim::VideoFormat format720() {
    return camsim::videoFormatFor(camsim::VideoCodec::H264, 6, 25, 0);
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = bench::Clock::now() + timeout;
    while (!done()) {
        if (bench::Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    return true;
}

// Milliseconds from the start commands to the first picture, per attempt.
std::vector<double> timeToFirstPicture(int attempts) {
    mediatest::LoopbackCamera camera{mediatest::LoopbackCamera::Options{format720(), std::nullopt, 2.0}};
    if (!camera.connect()) {
        std::cerr << "bench_media_latency: " << camera.error() << "\n";
        return {};
    }
    std::vector<double> samples;
    for (int i = 0; i < attempts; ++i) {
        FrameThread worker;
        std::atomic<bool> shown{false};
        bench::Clock::time_point firstPicture;
        QObject::connect(
            &worker, &FrameThread::RecvFrame, &worker,
            [&](const uint8_t*, int, int) {
                if (!shown.exchange(true)) {
                    firstPicture = bench::Clock::now();
                }
            },
            Qt::DirectConnection);
        const auto start = bench::Clock::now();
        worker.PrepareRecv(camera.avIndex());
        camera.command(IoVideoPrepare);
        camera.command(IoVideoStart);
        worker.StartRecv(camera.avIndex(), false);
        if (waitFor([&] { return shown.load(); }, 3s)) {
            samples.push_back(std::chrono::duration<double, std::milli>(firstPicture - start).count());
        }
        camera.command(IoVideoStop);
        worker.StopRecv(true);
        QThread::msleep(100); // let the stop reach the camera before the next start
    }
    return samples;
}

// Milliseconds from the camera's send to the RecvFrame of that frame.
std::vector<double> glassToSignal(int frames) {
    mediatest::LoopbackCamera camera{mediatest::LoopbackCamera::Options{format720(), std::nullopt, 2.0}};
    if (!camera.connect()) {
        std::cerr << "bench_media_latency: " << camera.error() << "\n";
        return {};
    }
    camera.detachStream();
    // The camera registers the client's channel on its own thread, just after the login returned.
    std::shared_ptr<p2p::DeviceChannel> channel;
    waitFor([&] { return (channel = camera.commandChannel()) != nullptr; }, 2s);
    const camsim::VideoLoopPtr loop = mediatest::LoopbackCamera::loop(format720(), 2.0);
    if (!channel || !loop) {
        std::cerr << "bench_media_latency: the camera has no command channel or video loop\n";
        return {};
    }

    FrameThread worker;
    std::mutex mutex;
    std::vector<double> samples;
    uint32_t sentAt = 0; // of the frame being decoded; both handlers run on the worker
    QObject::connect(
        &worker, &FrameThread::RecvFrameData, &worker,
        [&](const void* info, const char*, int) {
            FrameInfo header;
            std::memcpy(&header, info, sizeof header);
            sentAt = header.timestamp;
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &FrameThread::RecvFrame, &worker,
        [&](const uint8_t*, int, int) {
            std::lock_guard lock(mutex);
            samples.push_back(static_cast<double>(nowMs() - sentAt));
        },
        Qt::DirectConnection);
    worker.StartRecv(camera.avIndex());

    std::atomic<bool> sending{true};
    std::thread cameraClock([&] {
        auto due = bench::Clock::now();
        for (int i = 0; i < frames && sending; ++i) {
            const auto& frame = loop->frames[static_cast<size_t>(i) % loop->frames.size()];
            FrameInfo header;
            header.codec_id = records::kCodecH264;
            header.flags = frame.keyFrame ? records::kFrameFlagKey : 0;
            header.timestamp = nowMs();
            p2p::FrameInfo bytes{};
            std::memcpy(bytes.data(), &header, sizeof header);
            channel->sendVideo(bytes, frame.data);
            due += 40ms;
            std::this_thread::sleep_until(due);
        }
    });
    waitFor(
        [&] {
            std::lock_guard lock(mutex);
            return samples.size() >= static_cast<size_t>(frames) - 1;
        },
        std::chrono::milliseconds(frames * 40 + 2000));
    sending = false;
    cameraClock.join();
    worker.StopRecv(true);
    std::lock_guard lock(mutex);
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    QCoreApplication application(argc, argv);
    std::string error;
    const std::string scene = mediabench::cameraSceneClip(&error);
    if (scene.empty()) {
        std::cerr << "bench_media_latency: " << error << "\n";
        return 1;
    }
    mediatest::LoopbackCamera::setVideoSource(scene);

    std::vector<double> first = timeToFirstPicture(options.smoke ? 2 : 15);
    std::vector<double> glass = glassToSignal(options.smoke ? 25 : 500);
    if (first.empty() || glass.empty()) {
        std::cerr << "bench_media_latency: no pictures arrived\n";
        return 1;
    }
    bool met =
        bench::reportValue("media_time_to_first_picture_p90", bench::percentile(first, 90), "ms", "value<50");
    met = bench::reportValue("media_glass_to_signal_p99", bench::percentile(glass, 99), "ms", "value<40") &&
          met;
    return met || options.smoke ? 0 : 1;
}
