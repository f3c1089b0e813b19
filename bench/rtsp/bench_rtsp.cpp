// RTSP cameras against P2P cameras of the same emulator, both decoded by the session library's
// frame threads:
//  - nine 720p25 H.264 streams at once: process CPU over RTSP against the same nine over P2P, and
//    the pictures each RTSP camera hands out per second (what a tile gets to paint);
//  - open to first picture of one RTSP camera (p90);
//  - after the RTSP server restarts, the time until a picture arrives again.
//
// The cameras run in a child process (forked before any thread exists), so this process's CPU
// time is the client side alone.

#include "BenchReport.h"
#include "Emulator.h"
#include "FrameThread.h"
#include "Linkvane.h"
#include "SessionThread.h"
#include "rtsp/RtspCamera.h"

#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The child inherits this through the fork and gives it to its cameras and RTSP server; both kinds
// of client log in with it, so the two sides agree without passing it over the pipe.
constexpr const char* kPassword = "bench-pw";
// Sets the child's camera list, the number of report lines the parent waits for (2 + 9 = 11) and
// the range the open test cycles through.
constexpr int kCameras = 9;

// The parent's hold on the child: its pid and one end of each pipe. Nothing is released on
// destruction; StopCameraProcess does that.
struct CameraProcess {
    pid_t pid = -1;
    int control = -1; // 'r' restarts the RTSP server; closing it ends the child
    int answers = -1; // one line per restart done
    std::string probeTarget;
    int rtspPort = 0;
    std::vector<std::string> uids;
};

// Reads one byte at a time so that nothing past the last wanted newline is consumed: the same pipe
// later carries the restart answers. On end of file or a read error it returns fewer lines than
// asked and drops an unfinished one, so callers compare what they got.
std::vector<std::string> Lines(int fd, std::size_t count) {
    std::vector<std::string> lines;
    std::string text;
    char c;
    while (lines.size() < count && read(fd, &c, 1) == 1) {
        if (c == '\n') {
            lines.push_back(text);
            text.clear();
        } else {
            text += c;
        }
    }
    return lines;
}

// Has to run while this process has a single thread: fork copies only the calling thread, and a
// lock held by another would stay locked in the child.
CameraProcess StartCameraProcess() {
    int report[2];
    int control[2];
    if (pipe(report) != 0 || pipe(control) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The child must drop its own copy of the control pipe's write end, or its read loop would
        // never see end of file when the parent closes the other copy.
        close(report[0]);
        close(control[1]);
        // The child's pid in the name keeps the state of two simultaneous runs apart.
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("bench_rtsp_" + std::to_string(getpid()));
        {
            camsim::EmulatorOptions options;
            options.stateRoot = root.string();
            options.loopSeconds = 2;
            p2p::P2PConfig config;
            config.relayHosts.clear();
            config.lanPort = 0;
            options.config = config;
            camsim::CameraOptions camera;
            camera.password = kPassword;
            camera.seedRecordings = 0;
            camera.microphone = false;
            options.cameras.assign(kCameras, camera);
            camsim::RtspServerOptions rtsp;
            rtsp.password = kPassword;
            options.rtsp = rtsp;
            std::string error;
            auto emulator = camsim::Emulator::start(options, &error);
            if (!emulator) {
                std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
                // _exit skips the exit handlers and stdio buffers copied from the parent. The
                // closed pipe then gives the parent fewer than 11 lines, which it takes as a
                // failed start.
                _exit(3);
            }
            // Report format, in the order the parent unpacks it: probe address, RTSP port, then
            // one uid per camera, each on its own line.
            std::string text = "127.0.0.1:" + std::to_string(emulator->host().lanProbePort()) + "\n" +
                               std::to_string(emulator->rtsp()->port()) + "\n";
            for (std::size_t i = 0; i < emulator->cameraCount(); ++i)
                text += emulator->camera(i).uid() + "\n";
            if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(3);
            // Silenced only after the report, so start-up errors still reach the terminal while
            // later emulator messages stay out of the benchmark's output.
            if (std::freopen("/dev/null", "w", stderr) == nullptr)
                _exit(3);
            char byte;
            // Blocks until a command arrives; a read of 0 means the parent has closed its end or
            // exited. Bytes other than 'r' are ignored.
            while (read(control[0], &byte, 1) > 0) {
                if (byte == 'r') {
                    const bool restarted = emulator->restartRtsp(&error);
                    const char* line = restarted ? "ok\n" : "failed\n";
                    if (write(report[1], line, std::strlen(line)) < 0)
                        _exit(3);
                }
            }
            close(report[1]);
            // The emulator goes down before its state directory is removed below.
            emulator.reset();
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        _exit(0);
    }
    // Without this the parent would itself hold a write end, and Lines would wait forever if the
    // child died early.
    close(report[1]);
    close(control[0]);
    CameraProcess process;
    process.pid = pid;
    process.control = control[1];
    process.answers = report[0];
    const std::vector<std::string> lines = Lines(report[0], 2 + kCameras);
    if (lines.size() != 2 + kCameras) {
        std::fprintf(stderr, "camera process did not start\n");
        std::exit(2);
    }
    process.probeTarget = lines[0];
    process.rtspPort = std::atoi(lines[1].c_str());
    process.uids.assign(lines.begin() + 2, lines.end());
    return process;
}

// Closing the control pipe has to come before waitpid: the child leaves its read loop only on end
// of file, so waiting first would hang. The wait also lasts until the child has removed its state
// directory.
void StopCameraProcess(CameraProcess& process) {
    close(process.control);
    close(process.answers);
    int status = 0;
    waitpid(process.pid, &status, 0);
}

// Counts the pictures a frame thread hands out, as a tile receives them.
class PictureCount {
public:
    // The direct connection runs the lambda in the thread that emits the signal. Counting
    // therefore needs no event loop, which main never runs, but it does need the lock.
    explicit PictureCount(FrameThread* frame) {
        QObject::connect(
            frame, &FrameThread::RecvPicture, &m_context,
            [this](const QImage&) {
                std::lock_guard lock(m_lock);
                ++m_pictures;
                m_changed.notify_all();
            },
            Qt::DirectConnection);
    }
    int Pictures() {
        std::lock_guard lock(m_lock);
        return m_pictures;
    }
    // `pictures` is the total since this counter was made, not a number of further ones; to wait
    // for a new picture, pass the current count plus one. Returns at once if the total is already
    // reached, false on timeout.
    bool WaitFor(int pictures, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_pictures >= pictures; });
    }

private:
    QObject m_context;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_pictures = 0;
};

// `camera` counts from 1: camera 3 gets a path ending in /camera3.
rtsp::SourceOptions RtspOptions(const CameraProcess& cameras, int camera) {
    rtsp::SourceOptions options;
    options.address.url = QStringLiteral("rtsp://127.0.0.1:%1/camera%2").arg(cameras.rtspPort).arg(camera);
    options.address.user = QStringLiteral("admin");
    options.address.password = QString::fromLatin1(kPassword);
    // A restarted server is tried again soon, as a person watching expects.
    options.firstRetry = 200ms;
    return options;
}

struct Streaming {
    double cpuSeconds = 0;
    double slowestFps = 0;
};

// CPU of this process while the nine cameras stream for `seconds`, once all have pictures.
template <class Start> Streaming Measure(double seconds, std::vector<std::unique_ptr<PictureCount>>& counts, Start start) {
    // Connecting and logging in stay outside the measurement: CPU and counts are read only after
    // each camera has handed out ten pictures.
    start();
    for (auto& count : counts) {
        if (!count->WaitFor(10, 30s)) {
            std::fprintf(stderr, "a camera sent no picture\n");
            std::exit(2);
        }
    }
    std::vector<int> before;
    for (auto& count : counts)
        before.push_back(count->Pictures());
    const double cpu = bench::processCpuSeconds();
    const auto started = bench::Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    Streaming result;
    result.cpuSeconds = bench::processCpuSeconds() - cpu;
    // The sleep may overrun, so rates are divided by the time that really passed.
    const double elapsed = bench::secondsSince(started);
    result.slowestFps = 1e9;
    // The slowest camera is kept, not the average: eight at 25 fps and one at 20 would average
    // 24.4 and hide the lagging tile.
    for (std::size_t i = 0; i < counts.size(); ++i)
        result.slowestFps = std::min(result.slowestFps, (counts[i]->Pictures() - before[i]) / elapsed);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    CameraProcess cameras = StartCameraProcess();
    QCoreApplication app(argc, argv);
    const double seconds = options.smoke ? 2 : 10;
    bool met = true;

    // ---- Nine streams: P2P first, then RTSP, same loops ----
    {
        p2p::P2PConfig config = p2p::loadP2PConfig();
        config.relayHosts.clear();
        // Splits at the last colon: "host:40000" gives "host" and 40000.
        const auto colon = cameras.probeTarget.rfind(':');
        config.lanTargets = {{cameras.probeTarget.substr(0, colon),
                              static_cast<std::uint16_t>(std::atoi(cameras.probeTarget.c_str() + colon + 1))}};
        p2p::setClientConfigOverride(config);
    }
    Streaming p2pRun;
    {
        Linkvane controller;
        if (controller.Initialize() != 1) {
            std::fprintf(stderr, "P2P layer did not start\n");
            return 2;
        }
        std::vector<std::unique_ptr<PictureCount>> counts;
        for (const std::string& uid : cameras.uids) {
            const QString key = QString::fromStdString(uid);
            controller.AddSession(key, key, QString::fromLatin1(kPassword));
            counts.push_back(std::make_unique<PictureCount>(controller.GetFrame(key)));
        }
        p2pRun = Measure(seconds, counts, [&] {
            // All cameras are asked to connect before the first wait, so the connection times can
            // overlap instead of adding up.
            for (const std::string& uid : cameras.uids)
                controller.Reconnect(QString::fromStdString(uid));
            for (const std::string& uid : cameras.uids) {
                const QString key = QString::fromStdString(uid);
                const auto deadline = bench::Clock::now() + 30s;
                // Running into the deadline is not an error here; a camera that stays offline
                // shows up in Measure, which exits when its ten pictures do not come.
                while (!controller.IsConnected(key) && bench::Clock::now() < deadline)
                    std::this_thread::sleep_for(20ms);
                controller.StartRecvFrame(key);
            }
        });
        // P2P ends before the RTSP run starts, because the CPU reading covers the whole process
        // and would charge its threads to RTSP.
        controller.DeInitialize();
    }
    Streaming rtspRun;
    {
        std::vector<std::unique_ptr<rtsp::RtspCamera>> rtspCameras;
        std::vector<std::unique_ptr<PictureCount>> counts;
        for (int i = 1; i <= kCameras; ++i) {
            rtspCameras.push_back(std::make_unique<rtsp::RtspCamera>(QStringLiteral("rtsp-%1").arg(i),
                                                                     QStringLiteral("Camera %1").arg(i),
                                                                     RtspOptions(cameras, i)));
            counts.push_back(std::make_unique<PictureCount>(rtspCameras.back()->GetFrame()));
        }
        rtspRun = Measure(seconds, counts, [&] {
            for (auto& camera : rtspCameras) {
                camera->Connect();
                camera->StartRecvFrame();
            }
        });
    }
    // `&=` does not short-circuit, so later figures are still reported after a missed goal.
    met &= bench::report("rtsp_nine_720p25_cpu", rtspRun.cpuSeconds, p2pRun.cpuSeconds, "cpu-s", "<=1.1");
    met &= bench::reportValue("rtsp_nine_720p25_slowest_fps", rtspRun.slowestFps, "fps", "value>=24");

    // ---- Open to first picture ----
    {
        std::vector<double> samples;
        const int opens = options.smoke ? 3 : 20;
        for (int i = 0; i < opens; ++i) {
            // Cycles through the cameras: i = 0 opens camera 1, i = 8 camera 9, i = 9 camera 1
            // again. A new client each time makes every sample a full open.
            rtsp::RtspCamera camera(QStringLiteral("rtsp-open"), QStringLiteral("Open"), RtspOptions(cameras, 1 + i % kCameras));
            PictureCount count(camera.GetFrame());
            const auto started = bench::Clock::now();
            camera.StartRecvFrame();
            camera.Connect();
            if (!count.WaitFor(1, 10s)) {
                std::fprintf(stderr, "no first picture\n");
                return 2;
            }
            samples.push_back(bench::secondsSince(started) * 1000);
        }
        met &= bench::reportValue("rtsp_open_to_first_picture_p90", bench::percentile(samples, 90), "ms", "value<500");
    }

    // ---- Server restart ----
    {
        rtsp::RtspCamera camera(QStringLiteral("rtsp-restart"), QStringLiteral("Restart"), RtspOptions(cameras, 1));
        PictureCount count(camera.GetFrame());
        camera.StartRecvFrame();
        camera.Connect();
        if (!count.WaitFor(10, 10s)) {
            std::fprintf(stderr, "no picture before the restart\n");
            return 2;
        }
        // The clock starts before the request, so the figure includes the server's restart and the
        // 300 ms pause below: a 100 ms restart and a picture 250 ms after the pause report about
        // 650 ms.
        const auto started = bench::Clock::now();
        // Blocks until the child has finished the restart; "failed" or a closed pipe ends the
        // benchmark.
        if (write(cameras.control, "r", 1) != 1 || Lines(cameras.answers, 1) != std::vector<std::string>{"ok"}) {
            std::fprintf(stderr, "the RTSP server did not restart\n");
            return 2;
        }
        // Pictures already on their way before the restart do not count.
        std::this_thread::sleep_for(300ms);
        const int before = count.Pictures();
        if (!count.WaitFor(before + 1, 20s)) {
            std::fprintf(stderr, "no picture after the restart\n");
            return 2;
        }
        met &= bench::reportValue("rtsp_picture_back_after_server_restart", bench::secondsSince(started) * 1000, "ms",
                                  "value<3000");
    }

    StopCameraProcess(cameras);
    // A missed goal gives 1 in a full run only; a smoke run ignores the figures. Steps that could
    // not run at all have already ended with 2.
    return met || options.smoke ? 0 : 1;
}
