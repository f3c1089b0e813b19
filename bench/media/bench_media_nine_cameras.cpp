// Nine emulated 720p25 cameras received over the real P2P layer on loopback, decoded, converted
// and copied by a receiver on the main thread, as a grid of nine tiles does. The cameras run in a
// child process so that the CPU time measured here is the client's alone; the anchor is
// libavcodec decoding the same number of frames of the same stream, nothing else.

#include "BareDecode.h"
#include "BenchReport.h"
#include "CameraScene.h"
#include "FrameThread.h"
#include "LoopbackCamera.h"
#include "records/IoTypes.h"

#include "p2p/P2PClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCameras = 9;

camsim::VideoFormat format720() {
    return camsim::videoFormatFor(camsim::VideoCodec::H264, 6, 25, 0);
}

// The camera process: serves nine cameras until the parent closes its end of `control`.
[[noreturn]] void runCameras(int report, int control) {
    std::vector<std::unique_ptr<mediatest::LoopbackCamera>> cameras;
    std::ostringstream line;
    for (int i = 0; i < kCameras; ++i) {
        cameras.push_back(std::make_unique<mediatest::LoopbackCamera>(
            mediatest::LoopbackCamera::Options{format720(), std::nullopt, 2.0}));
        if (i == 0) {
            line << cameras[0]->probePort();
        }
        line << ' ' << cameras.back()->uid();
    }
    mediatest::LoopbackCamera::loop(format720(), 2.0); // encoded before the client starts
    line << '\n';
    const std::string text = line.str();
    if (write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        _exit(1);
    }
    close(report);
    char byte = 0;
    while (read(control, &byte, 1) > 0) {
    }
    cameras.clear();
    _exit(0);
}

struct Tile : QObject {
    std::vector<uint8_t> picture;
};

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    int reportPipe[2];
    int controlPipe[2];
    if (pipe(reportPipe) != 0 || pipe(controlPipe) != 0) {
        return 1;
    }
    std::string error;
    const std::string scene = mediabench::cameraSceneClip(&error);
    if (scene.empty()) {
        std::cerr << "bench_media_nine_cameras: " << error << "\n";
        return 1;
    }
    mediatest::LoopbackCamera::setVideoSource(scene);
    // Before any thread exists in this process.
    const pid_t child = fork();
    if (child == 0) {
        close(reportPipe[0]);
        close(controlPipe[1]);
        runCameras(reportPipe[1], controlPipe[0]);
    }
    close(reportPipe[1]);
    close(controlPipe[0]);
    auto endCameras = [&] {
        close(controlPipe[1]);
        waitpid(child, nullptr, 0);
    };

    std::string text;
    char buffer[512];
    for (ssize_t got;
         text.find('\n') == std::string::npos && (got = read(reportPipe[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    std::istringstream line(text);
    unsigned probePort = 0;
    line >> probePort;
    std::vector<std::string> uids(kCameras);
    for (auto& uid : uids) {
        line >> uid;
    }
    if (probePort == 0 || uids.back().empty()) {
        std::cerr << "bench_media_nine_cameras: the camera process did not start\n";
        endCameras();
        return 1;
    }

    QCoreApplication application(argc, argv);
    const camsim::VideoLoopPtr loop = mediatest::LoopbackCamera::loop(format720(), 2.0);
    std::vector<mediatest::ClientLink> links;
    for (const auto& uid : uids) {
        links.push_back(mediatest::connectClient(uid, static_cast<uint16_t>(probePort)));
        if (!links.back().error.empty()) {
            std::cerr << "bench_media_nine_cameras: " << links.back().error << "\n";
            endCameras();
            return 1;
        }
    }

    std::atomic<int> pictures{0};
    std::vector<std::unique_ptr<FrameThread>> workers;
    std::vector<std::unique_ptr<Tile>> tiles;
    for (const auto& link : links) {
        auto worker = std::make_unique<FrameThread>();
        auto tile = std::make_unique<Tile>();
        Tile* target = tile.get();
        QObject::connect(
            worker.get(), &FrameThread::RecvFrame, target,
            [target](const uint8_t* data, int width, int height) {
                target->picture.assign(data, data + static_cast<size_t>(width) * height * 3);
            },
            Qt::QueuedConnection);
        QObject::connect(
            worker.get(), &FrameThread::RecvFrame, target,
            [&pictures](const uint8_t*, int, int) { ++pictures; }, Qt::DirectConnection);
        worker->PrepareRecv(link.avIndex);
        avSendIOCtrl(link.avIndex, IoVideoStart, nullptr, 0);
        worker->StartRecv(link.avIndex, false);
        workers.push_back(std::move(worker));
        tiles.push_back(std::move(tile));
    }

    // A real event loop, as the program's: it sleeps until a notice arrives. Polling it would
    // charge the client with wake-ups a GUI never makes.
    auto runFor = [&](std::chrono::milliseconds duration) {
        QEventLoop loop;
        QTimer::singleShot(duration, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(std::chrono::milliseconds(options.smoke ? 300 : 1500)); // every stream past its first picture
    const int picturesBefore = pictures;
    const long faultsBefore = mediabench::minorPageFaults();
    const double cpuBefore = bench::processCpuSeconds();
    runFor(std::chrono::milliseconds(options.smoke ? 1000 : 10000));
    const double oursCpu = bench::processCpuSeconds() - cpuBefore;
    const long oursFaults = mediabench::minorPageFaults() - faultsBefore;
    const int oursPictures = pictures - picturesBefore;

    for (auto& worker : workers) {
        worker->StopRecv(true);
    }
    for (const auto& link : links) {
        avClientStop(link.avIndex);
        IOTC_Session_Close(link.sessionId);
    }
    endCameras();
    if (oursPictures <= 0) {
        std::cerr << "bench_media_nine_cameras: no pictures arrived\n";
        return 1;
    }

    const mediabench::BareDecodeResult anchor =
        mediabench::bareDecode(*loop, oursPictures / kCameras, kCameras);
    const double oursPerPicture = oursCpu / oursPictures * 1000.0;
    const double anchorPerPicture = anchor.cpuSeconds / anchor.pictures * 1000.0;
    const mediabench::BareDecodeResult converted =
        mediabench::bareDecode(*loop, oursPictures / kCameras, kCameras, true);
    const double convertedPerPicture = converted.cpuSeconds / converted.pictures * 1000.0;
    // What no receiving, handing out or copying is in: where the figure below stands against it.
    std::cout << "decode + RGB24 conversion alone: " << convertedPerPicture << " ms per picture ("
              << convertedPerPicture / anchorPerPicture << " of decode alone)\n";
    std::cout << "nine cameras: " << oursPictures << " pictures in the window ("
              << oursPictures / (options.smoke ? 1.0 : 10.0) << " per second of 225 sent)\n";
    bool met =
        bench::report("media_nine_cameras_cpu_per_picture", oursPerPicture, anchorPerPicture, "ms", "<=1.3");
    met = bench::report(
              "media_nine_cameras_page_faults_per_picture", static_cast<double>(oursFaults) / oursPictures,
              std::max(1.0, static_cast<double>(anchor.pageFaults)) / anchor.pictures, "faults", "<=2") &&
          met;
    return met || options.smoke ? 0 : 1;
}
