// Nine emulated 720p25 cameras (the camera-like scene) shown live in the real tiles of a 3 × 3
// grid on an X server (Xvfb in full runs), fed by the real frame threads over the P2P layer on
// loopback. The cameras run in a child process, so the CPU time measured here is the client's.
//  - painted pictures per second, the lowest of the nine tiles;
//  - the GUI thread's share of one core;
//  - the whole process against its floor: one thread decoding the same streams, converting each
//    picture and drawing it once into a tile-sized image with the same smooth scaling;
//  - the grid hidden behind another tab against decoding alone;
//  - camera capture to paint, p99.
// A run without arguments does this for 720p H.264 and then, each in a process of its own, for
// nine 1080p25 cameras in H.264 and in H.265 (the smoke run only for the first). One configuration
// alone: --codec h264|h265 --height 720|1080 [--cameras N] (N up to 9; fewer find how many 1080p
// cameras this machine holds).

#include "BareDecode.h"
#include "BenchReport.h"
#include "CameraScene.h"
#include "FrameThread.h"
#include "LoopbackCamera.h"
#include "MultiVideoWidget.h"
#include "VideoWidget.h"
#include "records/IoTypes.h"
#include "records/Media.h"

#include "p2p/P2PClient.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kGridTiles = 9;

// What one run shows: the cameras' format, how many, and the goals and name its figures take.
struct Configuration {
    camsim::VideoFormat format;
    int cameras = kGridTiles;
    std::string prefix = "liveview";
    std::string p99Goal = "value<50";
    std::string floorGoal = "<=1.2";
};

Configuration g_run;

camsim::VideoFormat formatFor(camsim::VideoCodec codec, int height) {
    camsim::VideoFormat format = camsim::videoFormatFor(codec, 6, 25, 0);
    if (height == 1080) {
        // Beyond the resolution table: the cameras send it and the decoder takes the stream's size.
        format.width = 1920;
        format.height = 1080;
        format.bitrateKbps = 1024 * 1920 * 1080 / (1280 * 720);
    }
    return format;
}

const char kUsage[] = "usage: bench_liveview [--smoke] [--codec h264|h265] [--height 720|1080] [--cameras 1-9]";

// Reads --codec, --height and --cameras into `run`; `given` tells whether one of them was given
// (one configuration) or none (every configuration). A value the benchmark has no run for, or an
// option it does not know, is refused: measuring something else than asked would go unnoticed.
bool parseConfiguration(int argc, char** argv, Configuration* run, bool* given, std::string* error) {
    camsim::VideoCodec codec = camsim::VideoCodec::H264;
    int height = 720;
    *given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--smoke") {
            continue;
        }
        if (option != "--codec" && option != "--height" && option != "--cameras") {
            *error = "unknown option '" + option + "'";
            return false;
        }
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        *given = true;
        if (option == "--codec") {
            if (value != "h264" && value != "h265") {
                *error = "--codec: '" + value + "' is not h264 or h265";
                return false;
            }
            codec = value == "h265" ? camsim::VideoCodec::Hevc : camsim::VideoCodec::H264;
        } else if (option == "--height") {
            if (value != "720" && value != "1080") {
                *error = "--height: '" + value + "' is not 720 or 1080";
                return false;
            }
            height = value == "1080" ? 1080 : 720;
        } else {
            int cameras = 0;
            const auto [end, code] = std::from_chars(value.data(), value.data() + value.size(), cameras);
            if (code != std::errc() || end != value.data() + value.size() || cameras < 1 || cameras > kGridTiles) {
                *error = "--cameras: '" + value + "' is not a number from 1 to " + std::to_string(kGridTiles);
                return false;
            }
            run->cameras = cameras;
        }
    }
    run->format = formatFor(codec, height);
    if (height == 1080 || codec != camsim::VideoCodec::H264) {
        std::ostringstream prefix;
        prefix << "liveview_" << height << "p_" << (codec == camsim::VideoCodec::Hevc ? "h265" : "h264");
        if (run->cameras != kGridTiles) {
            prefix << '_' << run->cameras << "cams";
        }
        run->prefix = prefix.str();
        run->p99Goal = "value<80";
        run->floorGoal = "<=1.1";
    }
    return true;
}

// Runs this program once per further configuration, one after the other; false when one failed
// or missed a goal.
bool runFurtherConfigurations(char* self, bool smoke) {
    if (smoke) {
        return true;
    }
    bool met = true;
    for (const char* codec : {"h264", "h265"}) {
        std::cout.flush();
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> args{self, const_cast<char*>("--codec"), const_cast<char*>(codec),
                                    const_cast<char*>("--height"), const_cast<char*>("1080"), nullptr};
            execv("/proc/self/exe", args.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        met = WIFEXITED(status) && WEXITSTATUS(status) == 0 && met;
    }
    return met;
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(bench::Clock::now().time_since_epoch()).count();
}

// The camera process: serves nine cameras until the parent closes its end of `control`.
[[noreturn]] void runCameras(int report, int control) {
    std::vector<std::unique_ptr<mediatest::LoopbackCamera>> cameras;
    std::ostringstream line;
    for (int i = 0; i < g_run.cameras; ++i) {
        cameras.push_back(std::make_unique<mediatest::LoopbackCamera>(
            mediatest::LoopbackCamera::Options{g_run.format, std::nullopt, 2.0}));
        if (i == 0) {
            line << cameras[0]->probePort();
        }
        line << ' ' << cameras.back()->uid();
    }
    mediatest::LoopbackCamera::loop(g_run.format, 2.0);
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

// The floor: decode, convert and draw each picture once into a tile-sized image, one thread.
// Measured from each decoder's first picture on, as the windows it is compared with are.
mediabench::BareDecodeResult floorDecodeConvertDraw(const camsim::VideoLoop& loop, int frames, int streams,
                                                    QSize tile) {
    QImage target(tile, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    return mediabench::bareDecode(
        loop, frames, streams, true, mediabench::Timing::FromFirstPicture,
        [&](const uint8_t* rgb, int width, int height) {
            const QImage wrapped(rgb, width, height, 3 * width, QImage::Format_RGB888);
            const QSize fitted = wrapped.size().scaled(tile, Qt::KeepAspectRatio);
            painter.drawImage(
                QRect(QPoint((tile.width() - fitted.width()) / 2, (tile.height() - fitted.height()) / 2), fitted),
                wrapped);
        });
}

// What a tile painted: the camera's stamp of each picture and when it reached the screen.
struct PaintLog : QObject {
    std::mutex lock;
    double offset = 1e300;  // least (arrival − stamp) seen: the camera's clock against ours
    uint32_t lastStamp = 0; // of the frame being decoded (frame thread)
    uint32_t shownStamp = 0;  // of the picture the tile holds (GUI thread)
    uint32_t paintedStamp = ~0u;
    std::vector<std::pair<uint32_t, double>> paints; // stamp, paint time
    bool recording = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && recording && shownStamp != paintedStamp) {
            paintedStamp = shownStamp;
            paints.emplace_back(shownStamp, nowMs());
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop for about `duration` and returns how long it really ran, in seconds. A
// coarse timer may end a window 5 % early or late: rates over the nominal length were off by that.
double runFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    const auto start = bench::Clock::now();
    loop.exec();
    return bench::secondsSince(start);
}

FrameThreadStats total(const std::vector<std::unique_ptr<FrameThread>>& workers) {
    FrameThreadStats sum;
    for (const auto& worker : workers) {
        const FrameThreadStats one = worker->Stats();
        sum.picturesDecoded += one.picturesDecoded;
        sum.picturesConverted += one.picturesConverted;
        sum.picturesNotConverted += one.picturesNotConverted;
        sum.picturesDroppedBusy += one.picturesDroppedBusy;
        sum.unseenWaits += one.unseenWaits;
    }
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    bool oneConfiguration = false;
    std::string refusal;
    if (!parseConfiguration(argc, argv, &g_run, &oneConfiguration, &refusal)) {
        std::cerr << "bench_liveview: " << refusal << "\n" << kUsage << "\n";
        return 2;
    }
    // Full runs paint on a real X server: offscreen would leave the flush to the screen out.
    if (!options.smoke && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1600x900x24")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::cerr << "bench_liveview: xvfb-run cannot be started\n";
        return 1;
    }

    const int cameraCount = g_run.cameras;
    std::cout << "# " << g_run.prefix << ": " << cameraCount << " cameras " << g_run.format.width << "x"
              << g_run.format.height << " " << camsim::codecName(g_run.format.codec) << " " << g_run.format.fps
              << " fps\n";
    std::cout.flush();

    int reportPipe[2];
    int controlPipe[2];
    if (pipe(reportPipe) != 0 || pipe(controlPipe) != 0) {
        return 1;
    }
    std::string error;
    const std::string scene = mediabench::cameraSceneClip(&error);
    if (scene.empty()) {
        std::cerr << "bench_liveview: " << error << "\n";
        return 1;
    }
    mediatest::LoopbackCamera::setVideoSource(scene);
    const pid_t child = fork(); // before any thread exists in this process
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
    for (ssize_t got; text.find('\n') == std::string::npos && (got = read(reportPipe[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(got));
    }
    std::istringstream line(text);
    unsigned probePort = 0;
    line >> probePort;
    std::vector<std::string> uids(cameraCount);
    for (auto& uid : uids) {
        line >> uid;
    }
    if (probePort == 0 || uids.back().empty()) {
        std::cerr << "bench_liveview: the camera process did not start\n";
        endCameras();
        return 1;
    }

    QApplication application(argc, argv);
    const camsim::VideoLoopPtr loop = mediatest::LoopbackCamera::loop(g_run.format, 2.0);
    std::vector<mediatest::ClientLink> links;
    for (const auto& uid : uids) {
        links.push_back(mediatest::connectClient(uid, uint16_t(probePort)));
        if (!links.back().error.empty()) {
            std::cerr << "bench_liveview: " << links.back().error << "\n";
            endCameras();
            return 1;
        }
    }

    // The window: the grid on one tab, an empty page on the other.
    QTabWidget window;
    auto* grid = new MultiVideoWidget(3, 3);
    window.addTab(grid, QString());
    window.addTab(new QWidget, QStringLiteral("other"));
    window.resize(1280, 760);
    window.show();
    std::vector<std::unique_ptr<FrameThread>> workers;
    std::vector<std::unique_ptr<PaintLog>> logs;
    for (int i = 0; i < cameraCount; ++i) {
        VideoWidget* tile = grid->Tiles().at(i);
        tile->SetUID(QString::fromStdString(uids[size_t(i)]));
        tile->SetPlaying(true);
        auto worker = std::make_unique<FrameThread>();
        auto log = std::make_unique<PaintLog>();
        PaintLog* paintLog = log.get();
        QObject::connect(worker.get(), &FrameThread::RecvPicture, tile, &VideoWidget::OnRecvPicture);
        QObject::connect(
            worker.get(), &FrameThread::RecvFrameData, paintLog,
            [paintLog](const void* info, const char*, int) {
                FrameInfo header;
                std::memcpy(&header, info, sizeof header);
                std::lock_guard guard(paintLog->lock);
                paintLog->lastStamp = header.timestamp;
                paintLog->offset = std::min(paintLog->offset, nowMs() - header.timestamp);
            },
            Qt::DirectConnection);
        QObject::connect(
            worker.get(), &FrameThread::RecvPicture, paintLog,
            [paintLog, tile](const QImage&) {
                uint32_t stamp;
                {
                    std::lock_guard guard(paintLog->lock);
                    stamp = paintLog->lastStamp;
                }
                // Queued behind the tile's own copy of the same picture.
                QMetaObject::invokeMethod(tile, [paintLog, stamp] { paintLog->shownStamp = stamp; }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        tile->installEventFilter(paintLog);
        const auto& link = links[size_t(i)];
        worker->PrepareRecv(link.avIndex);
        avSendIOCtrl(link.avIndex, IoVideoStart, nullptr, 0);
        worker->StartRecv(link.avIndex, false);
        workers.push_back(std::move(worker));
        logs.push_back(std::move(log));
    }
    const QSize tileSize = grid->Tiles().first()->size();
    const auto window1 = std::chrono::milliseconds(options.smoke ? 1000 : 10000);

    // ---- Grid shown ----
    runFor(std::chrono::milliseconds(options.smoke ? 500 : 2000));
    for (auto& log : logs) {
        log->recording = true;
    }
    std::vector<std::uint64_t> paintedBefore;
    for (int i = 0; i < cameraCount; ++i) {
        paintedBefore.push_back(grid->Tiles().at(i)->PaintedFrames());
    }
    FrameThreadStats statsBefore = total(workers);
    double cpuBefore = bench::processCpuSeconds();
    double guiBefore = mediabench::threadCpuSeconds();
    const double shownSeconds = runFor(window1);
    const double shownCpu = bench::processCpuSeconds() - cpuBefore;
    const double guiCpu = mediabench::threadCpuSeconds() - guiBefore;
    FrameThreadStats statsAfter = total(workers);
    const double shownDecoded = double(statsAfter.picturesDecoded - statsBefore.picturesDecoded);
    double minPaintedPerSecond = 1e9;
    for (int i = 0; i < cameraCount; ++i) {
        const double painted =
            double(grid->Tiles().at(i)->PaintedFrames() - paintedBefore[size_t(i)]) / shownSeconds;
        minPaintedPerSecond = std::min(minPaintedPerSecond, painted);
    }
    const std::uint64_t droppedBusy = statsAfter.picturesDroppedBusy - statsBefore.picturesDroppedBusy;
    std::cout << "accepted / painted per tile:";
    for (int i = 0; i < cameraCount; ++i) {
        std::cout << ' ' << grid->Tiles().at(i)->AcceptedFrames() << '/' << grid->Tiles().at(i)->PaintedFrames();
    }
    std::cout << "\n";
    for (auto& log : logs) {
        log->recording = false;
    }

    // ---- Grid hidden: the cameras' frame threads are told that nobody looks ----
    window.setCurrentIndex(1);
    for (int i = 0; i < cameraCount; ++i) {
        workers[size_t(i)]->SetViewerWanted(grid->Tiles().at(i)->WantsPictures());
    }
    runFor(std::chrono::milliseconds(options.smoke ? 300 : 1000));
    statsBefore = total(workers);
    cpuBefore = bench::processCpuSeconds();
    const double hiddenSeconds = runFor(window1);
    const double hiddenCpu = bench::processCpuSeconds() - cpuBefore;
    statsAfter = total(workers);
    const double hiddenDecoded = double(statsAfter.picturesDecoded - statsBefore.picturesDecoded);
    const std::uint64_t hiddenConverted = statsAfter.picturesConverted - statsBefore.picturesConverted;
    const std::uint64_t hiddenWaits = statsAfter.unseenWaits - statsBefore.unseenWaits;

    for (auto& worker : workers) {
        worker->StopRecv(true);
    }
    for (const auto& link : links) {
        avClientStop(link.avIndex);
        IOTC_Session_Close(link.sessionId);
    }
    endCameras();
    if (shownDecoded <= 0 || hiddenDecoded <= 0) {
        std::cerr << "bench_liveview: no pictures arrived\n";
        return 1;
    }

    // ---- Anchors, on the same number of pictures, with the decoders already started as the
    // windows' were ----
    const int framesPerCamera = std::max(1, int(shownDecoded) / cameraCount);
    const mediabench::BareDecodeResult decodeOnly =
        mediabench::bareDecode(*loop, framesPerCamera, cameraCount, false, mediabench::Timing::FromFirstPicture);
    const mediabench::BareDecodeResult floor = floorDecodeConvertDraw(*loop, framesPerCamera, cameraCount, tileSize);
    const double decodePerPicture = decodeOnly.cpuSeconds / std::max(1, decodeOnly.pictures) * 1000.0;
    const double floorPerPicture = floor.cpuSeconds / std::max(1, floor.pictures) * 1000.0;
    const double shownPerPicture = shownCpu / shownDecoded * 1000.0;
    const double hiddenPerPicture = hiddenCpu / hiddenDecoded * 1000.0;

    std::vector<double> latencies;
    for (const auto& log : logs) {
        for (const auto& [stamp, paintedAt] : log->paints) {
            latencies.push_back(paintedAt - (log->offset + stamp));
        }
    }
    std::cout << "windows " << shownSeconds << " s shown, " << hiddenSeconds << " s hidden; tiles "
              << tileSize.width() << "x" << tileSize.height() << "; decoded " << shownDecoded / shownSeconds
              << " pictures/s shown, " << hiddenDecoded / hiddenSeconds << " hidden (" << hiddenConverted
              << " converted, " << hiddenDecoded / std::max<std::uint64_t>(1, hiddenWaits)
              << " pictures per wake-up while hidden); " << droppedBusy
              << " not shown because the tiles were behind\n";
    std::cout << "per picture: decode alone " << decodePerPicture << " ms, floor (decode + convert + draw) "
              << floorPerPicture << " ms, shown " << shownPerPicture << " ms (" << shownPerPicture / decodePerPicture
              << " of decode alone), hidden " << hiddenPerPicture << " ms\n";
    const std::string& name = g_run.prefix;
    bool met = bench::reportValue(name + "_painted_fps_min_tile", minPaintedPerSecond, "fps", "value>=24");
    met = bench::reportValue(name + "_gui_thread_cpu", guiCpu / shownSeconds * 100.0, "%", "value<=20") && met;
    met = bench::report(name + "_process_cpu_vs_floor", shownPerPicture, floorPerPicture, "ms", g_run.floorGoal) && met;
    met = bench::report(name + "_hidden_cpu_vs_decode", hiddenPerPicture, decodePerPicture, "ms", "<=1.1") && met;
    if (!latencies.empty()) {
        met = bench::reportValue(name + "_capture_to_paint_p99", bench::percentile(latencies, 99), "ms", g_run.p99Goal) &&
              met;
    }
    if (!oneConfiguration) {
        met = runFurtherConfigurations(argv[0], options.smoke) && met;
    }
    return met || options.smoke ? 0 : 1;
}
