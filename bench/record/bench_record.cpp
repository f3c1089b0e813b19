// Recording and local playing against FFmpeg's own tools in the same run:
//   record_throughput  a 1280x720 H.264 stream of camera-sized frames through RecordThread to
//                      disk, as fast as it takes frames, against "ffmpeg -c copy" of the same
//                      stream into AVI (its own transcode time, so process start is excluded);
//   record_cpu_9cams   nine emulated 720p25 cameras on loopback, received and decoded by the
//                      controller as in a 3x3 live view, recording against not recording: the
//                      added process CPU in per cent of one core (median of interleaved rounds);
//                      record_cpu_9cams_threads is the recorder threads' own share of it;
//   playfile_decode    PlayFileThread decode + RGB24 of a 720p file without pacing, against
//                      "ffmpeg -threads 1" decoding the same file; playfile_decode_rgb against
//                      ffmpeg decoding and converting it to RGB24 as the player does.
//
// The video is the emulator's test pattern with sensor noise added before encoding: the bare
// pattern compresses to a few hundred bytes a frame, far from what a camera's scene gives.

#include "BenchReport.h"
#include "NoisyVideo.h"
#include "Emulator.h"
#include "Linkvane.h"
#include "PlayFileThread.h"
#include "RecordThread.h"
#include "TestPattern.h"
#include "VideoEncoder.h"
#include "record/FreeSpace.h"
#include "records/IoTypes.h"
#include "records/Media.h"

#include "p2p/P2PConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

using bench::Frame;
using bench::encodeNoisy720p;

SMsgAVIoctrlSetVideoQualityReq quality720p() {
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.resolution = 6;
    quality.fps = 25;
    return quality;
}

// "rtime=" of ffmpeg -benchmark: the time of its work, without process start and probing.
double ffmpegSeconds(const std::string& arguments) {
    const std::string command =
        "ffmpeg -hide_banner -nostdin -loglevel info -benchmark " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::fprintf(stderr, "cannot run ffmpeg\n");
        return -1;
    }
    std::string output;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        output += line;
    }
    if (pclose(pipe) != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", output.c_str());
        return -1;
    }
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("rtime=([0-9.]+)s"))) {
        std::fprintf(stderr, "no time in ffmpeg's output: %s\n", output.c_str());
        return -1;
    }
    return std::stod(match[1]);
}

qint64 folderBytes(const QString& folder) {
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.avi")}, QDir::Files)) {
        bytes += file.size();
    }
    return bytes;
}

// Records `frames` frames (cycling through video, 25 per second of stream time) into the folder,
// as fast as the recorder takes them: a queue of a few frames, never the drop bound. Returns once
// the recording is stopped and its file closed.
void recordVideo(RecordThread& recorder, const QString& folder, const std::vector<Frame>& video, int frames) {
    recorder.SetFolderName(folder);
    recorder.SetHaveAudio(false);
    recorder.SetVideoQuality(quality720p());
    recorder.StartRecord();
    for (int i = 0; i < frames; ++i) {
        while (recorder.QueuedFrames() > 25) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Frame& original = video[i % video.size()];
        FrameInfo info = original.info;
        info.timestamp = static_cast<uint32_t>(i * 40);
        recorder.OnRecordFrameData(&info, reinterpret_cast<const char*>(original.bytes.data()),
                                   static_cast<int>(original.bytes.size()));
    }
    while (recorder.QueuedFrames() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recorder.StopRecord(true);
}

bool recordThroughput(const bench::Options& options, const std::vector<Frame>& video, const QString& root) {
    const int frames = options.smoke ? 50 : 1500;
    const int distinct = static_cast<int>(video.size());

    // The anchor's input: the same frames as one H.264 elementary stream.
    const std::string elementary = (root + QStringLiteral("/stream.h264")).toStdString();
    double payload = 0;
    {
        std::ofstream out(elementary, std::ios::binary);
        for (int i = 0; i < frames; ++i) {
            const Frame& frame = video[static_cast<std::size_t>(i % distinct)];
            out.write(reinterpret_cast<const char*>(frame.bytes.data()),
                      static_cast<std::streamsize>(frame.bytes.size()));
            payload += static_cast<double>(frame.bytes.size());
        }
    }

    // One recording of the stream into its own folder; seconds, or a negative value on failure.
    auto recordOnce = [&](int run) {
        const QString folder = QStringLiteral("throughput%1").arg(run);
        const auto start = bench::Clock::now();
        {
            RecordThread recorder(QStringLiteral("UIDBENCH000000000001"));
            recordVideo(recorder, folder, video, frames);
        }
        const double seconds = bench::secondsSince(start);
        const qint64 written = folderBytes(QStringLiteral("../temp/video/") + folder);
        if (written < payload) {
            std::fprintf(stderr, "record_throughput: %lld bytes written for %.0f bytes of frames\n",
                         static_cast<long long>(written), payload);
            return -1.0;
        }
        return seconds;
    };
    // Best of a few interleaved runs per side: one run takes well under a second, so a burst of
    // other work on a shared machine would otherwise decide the figure.
    double ours = 1e9;
    double anchor = 1e9;
    for (int run = 0; run < (options.smoke ? 1 : 3); ++run) {
        const double recorded = recordOnce(run);
        const std::string output = (root + QStringLiteral("/copy%1.avi").arg(run)).toStdString();
        const double copied =
            ffmpegSeconds("-f h264 -framerate 25 -i " + elementary + " -c copy -y " + output);
        if (recorded <= 0 || copied <= 0) {
            return false;
        }
        ours = std::min(ours, recorded);
        anchor = std::min(anchor, copied);
    }
    const double mb = payload / 1e6;
    return bench::report("record_throughput", mb / ours, mb / anchor, "MB/s", ">=0.5");
}

// On-CPU seconds of this process's threads whose name is `name` (the scheduler's nanosecond
// figure; the tick-based one rounds a thread that works in short bursts down to nothing).
double threadCpuSeconds(const std::string& name) {
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        std::getline(comm, taskName);
        if (taskName != name) {
            continue;
        }
        std::ifstream schedstat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds) {
            seconds += nanoseconds / 1e9;
        }
    }
    return seconds;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = bench::Clock::now() + limit;
    while (!condition()) {
        if (bench::Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void pumpFor(std::chrono::milliseconds duration) {
    const auto end = bench::Clock::now() + duration;
    while (bench::Clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool recordCpuNineCameras(const bench::Options& options, const QString& root) {
    constexpr int kCameras = 9;
    const int rounds = options.smoke ? 1 : 5;
    const std::chrono::milliseconds phase(options.smoke ? 1000 : 4000);

    camsim::EmulatorOptions emulatorOptions;
    emulatorOptions.stateRoot = (root + QStringLiteral("/cameras")).toStdString();
    emulatorOptions.loopSeconds = 2;
    p2p::P2PConfig config;
    config.relayHosts.clear();
    config.lanPort = 0;
    emulatorOptions.config = config;
    emulatorOptions.cameras.assign(kCameras, camsim::CameraOptions{});
    for (camsim::CameraOptions& camera : emulatorOptions.cameras) {
        camera.seedRecordings = 0;
    }
    std::string error;
    std::unique_ptr<camsim::Emulator> emulator = camsim::Emulator::start(emulatorOptions, &error);
    if (!emulator) {
        std::fprintf(stderr, "record_cpu_9cams: %s\n", error.c_str());
        return false;
    }
    p2p::P2PConfig client = config;
    client.lanTargets = {{"127.0.0.1", emulator->host().lanProbePort()}};
    client.relayHosts = {{"127.0.0.1", 1}}; // nothing listens: the direct path only
    p2p::setClientConfigOverride(client);
    // The session library hands the relays of the deployment settings to the P2P layer itself.
    setenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini", 1);
    setenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1", 1);

    bool measured = false;
    double added = 0;
    double recorderThreads = 0;
    {
        Linkvane controller;
        if (controller.Initialize() != 1) {
            return false;
        }
        QStringList uids;
        for (std::size_t i = 0; i < emulator->cameraCount(); ++i) {
            camsim::Camera& camera = emulator->camera(i);
            const QString uid = QString::fromStdString(camera.uid());
            controller.AddSession(uid, QStringLiteral("cam%1").arg(i),
                                  QString::fromStdString(camera.password()));
            controller.Reconnect(uid);
            uids << uid;
        }
        auto all = [&](const std::function<bool(const QString&)>& condition) {
            return std::all_of(uids.begin(), uids.end(), condition);
        };
        const bool online =
            waitFor([&] { return all([&](const QString& uid) { return controller.IsConnected(uid); }); },
                    std::chrono::seconds(30));
        // As a 3x3 live view: every camera's picture decoded and its sound received.
        for (const QString& uid : uids) {
            controller.PostIOCtrl(uid, IoGetVideoQualityReq, nullptr, 0);
            controller.StartRecvFrame(uid);
            controller.StartListen(uid);
        }
        const bool known = online && waitFor(
                                         [&] {
                                             return all([&](const QString& uid) {
                                                 const auto* quality = controller.GetVideoQuality(uid);
                                                 return quality != nullptr && quality->resolution != 0;
                                             });
                                         },
                                         std::chrono::seconds(10));
        if (!known) {
            std::fprintf(stderr, "record_cpu_9cams: the cameras did not all come online\n");
        } else {
            pumpFor(std::chrono::milliseconds(1500)); // decoders and sockets settle
            auto cpuOver = [&](std::chrono::milliseconds duration) {
                const double before = bench::processCpuSeconds();
                const auto start = bench::Clock::now();
                pumpFor(duration);
                return (bench::processCpuSeconds() - before) / bench::secondsSince(start) * 100.0;
            };
            // Off and on alternate, so that a burst of other work on the machine meets both.
            std::vector<double> differences;
            std::vector<double> threadShares;
            for (int round = 0; round < rounds; ++round) {
                const double idle = cpuOver(phase);
                for (const QString& uid : uids) {
                    controller.StartRecord(QStringLiteral("bench"), uid);
                }
                const double threadsBefore = threadCpuSeconds("RecordThread");
                const auto start = bench::Clock::now();
                const double recording = cpuOver(phase);
                threadShares.push_back((threadCpuSeconds("RecordThread") - threadsBefore) /
                                       bench::secondsSince(start) * 100.0);
                for (const QString& uid : uids) {
                    controller.StopRecord(uid);
                }
                differences.push_back(recording - idle);
            }
            added = bench::percentile(differences, 50);
            recorderThreads = bench::percentile(threadShares, 50);
            measured = true;
        }
        controller.DeInitialize();
    }
    p2p::setClientConfigOverride(std::nullopt);
    emulator.reset();
    if (!measured) {
        return false;
    }
    const bool met = bench::reportValue("record_cpu_9cams", added, "%core", "value<2");
    return bench::reportValue("record_cpu_9cams_threads", recorderThreads, "%core", "value<2") && met;
}

bool playfileDecode(const bench::Options& options, const std::vector<Frame>& video) {
    const int frames = options.smoke ? 25 : 500;
    QString path;
    {
        RecordThread recorder(QStringLiteral("UIDPLAY0000000000001"));
        recordVideo(recorder, QStringLiteral("play"), video, frames);
        const QStringList files =
            QDir(QStringLiteral("../temp/video/play")).entryList({QStringLiteral("*.avi")});
        if (files.size() != 1) {
            return false;
        }
        path = QDir(QStringLiteral("../temp/video/play")).absoluteFilePath(files.front());
    }

    PlayFileThread::SetUnpacedForTest(true);
    PlayFileThread player;
    std::atomic<int> pictures{0};
    std::atomic<bool> ended{false};
    QObject::connect(
        &player, &PlayFileThread::RecvFrame, &player, [&](const uint8_t*, int, int) { ++pictures; },
        Qt::DirectConnection);
    QObject::connect(
        &player, &PlayFileThread::RecvFrameResult, &player,
        [&](int result) {
            if (result == 5) {
                ended = true;
            }
        },
        Qt::DirectConnection);
    auto playOnce = [&] {
        pictures = 0;
        ended = false;
        const auto start = bench::Clock::now();
        if (!player.StartPlayFile(path)) {
            return -1.0;
        }
        while (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double seconds = bench::secondsSince(start);
        player.StopPlayFile();
        if (pictures < frames - 1) {
            std::fprintf(stderr, "playfile_decode: %d pictures of %d\n", pictures.load(), frames);
            return -1.0;
        }
        return seconds;
    };
    const std::string input = "-threads 1 -i \"" + path.toStdString() + "\" -an ";
    // Best of a few interleaved runs per side, as above.
    double ours = 1e9;
    double anchor = 1e9;
    double anchorRgb = 1e9;
    for (int run = 0; run < (options.smoke ? 1 : 3); ++run) {
        const double played = playOnce();
        const double decoded = ffmpegSeconds(input + "-f null -");
        // The same work as the player: decode and convert to RGB24 with bicubic filtering.
        const double converted = ffmpegSeconds(input + "-pix_fmt rgb24 -sws_flags bicubic -f null -");
        if (played <= 0 || decoded <= 0 || converted <= 0) {
            PlayFileThread::SetUnpacedForTest(false);
            return false;
        }
        ours = std::min(ours, played);
        anchor = std::min(anchor, decoded);
        anchorRgb = std::min(anchorRgb, converted);
    }
    PlayFileThread::SetUnpacedForTest(false);
    const bool decode = bench::report("playfile_decode", frames / ours, frames / anchor, "fps", ">=0.9");
    return bench::report("playfile_decode_rgb", frames / ours, frames / anchorRgb, "fps", ">=0.9") && decode;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bench::Options options = bench::parseOptions(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir::setCurrent(dir.path() + QStringLiteral("/bin"));
    // The temporary volume may be small; free space is not what is measured.
    record::SetFreeBytesForTest([](const QString&) { return qint64(1) << 40; });
    // A typical 720p camera stream of 3 Mbit/s: two key-frame intervals, repeated.
    const std::vector<Frame> video = encodeNoisy720p(options.smoke ? 25 : 50, 3000);
    bool met = true;
    met = recordThroughput(options, video, dir.path()) && met;
    met = recordCpuNineCameras(options, dir.path()) && met;
    met = playfileDecode(options, video) && met;
    return met || options.smoke ? 0 : 1;
}
