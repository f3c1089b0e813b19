// Recording and local playing against FFmpeg's own tools in the same run:
//   record_throughput  a 1280x720 H.264 stream through RecordThread to disk, as fast as it takes
//                      frames, against "ffmpeg -c copy" of the same stream into AVI (its own
//                      transcode time, so process start is excluded);
//   record_cpu_9cams   nine 720p25 cameras with sound delivered in real time, added CPU of
//                      recording them, in per cent of one core (the feeding threads stand in for
//                      the cameras' frame and listen threads and run in both halves);
//   playfile_decode    PlayFileThread decode + RGB24 of a 720p file without pacing, against
//                      "ffmpeg -threads 1" decoding the same file; playfile_decode_rgb against
//                      ffmpeg decoding and converting it to RGB24 as the player does.

#include "AudioLoop.h"
#include "BenchReport.h"
#include "PlayFileThread.h"
#include "RecordThread.h"
#include "VideoLoop.h"
#include "record/FreeSpace.h"
#include "records/Media.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

namespace {

struct Frame {
    FrameInfo info;
    std::vector<uint8_t> bytes;
};

std::vector<Frame> encode720p(int frames, int bitrateKbps) {
    camsim::VideoFormat format;
    format.codec = camsim::VideoCodec::H264;
    format.width = 1280;
    format.height = 720;
    format.fps = 25;
    format.keyFrameInterval = 25;
    format.bitrateKbps = bitrateKbps;
    std::string error;
    const auto loop = camsim::buildPatternLoop(format, frames / 25.0, &error);
    if (!loop) {
        throw std::runtime_error(error);
    }
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
        const auto& encoded = loop->frames[static_cast<std::size_t>(i) % loop->frames.size()];
        Frame frame;
        frame.info.codec_id = records::kCodecH264;
        frame.info.flags = encoded.keyFrame ? records::kFrameFlagKey : 0;
        frame.info.timestamp = static_cast<uint32_t>(i * 40);
        frame.bytes = encoded.data;
        out.push_back(std::move(frame));
    }
    return out;
}

std::vector<Frame> pcmFrames(int count) {
    const auto loop = camsim::sharedAudioLoop();
    std::vector<Frame> out;
    for (int i = 0; i < count; ++i) {
        Frame frame;
        frame.info.codec_id = records::kCodecPcm;
        frame.info.timestamp = static_cast<uint32_t>(i * 40);
        const auto* samples = reinterpret_cast<const uint8_t*>(
            loop->pcm.data() + (i % loop->frameCount()) * camsim::kAudioSamplesPerFrame);
        frame.bytes.assign(samples, samples + camsim::kAudioSamplesPerFrame * 2);
        out.push_back(std::move(frame));
    }
    return out;
}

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

bool recordThroughput(const bench::Options& options, const QString& root) {
    const int frames = options.smoke ? 50 : 500;
    const int laps = options.smoke ? 1 : 6;
    const std::vector<Frame> video = encode720p(frames, 8000);

    // The anchor's input: the same frames as one H.264 elementary stream.
    const std::string elementary = (root + QStringLiteral("/stream.h264")).toStdString();
    {
        std::ofstream out(elementary, std::ios::binary);
        for (int lap = 0; lap < laps; ++lap) {
            for (const Frame& frame : video) {
                out.write(reinterpret_cast<const char*>(frame.bytes.data()),
                          static_cast<std::streamsize>(frame.bytes.size()));
            }
        }
    }
    double payload = 0;
    for (const Frame& frame : video) {
        payload += static_cast<double>(frame.bytes.size());
    }
    payload *= laps;

    const auto start = bench::Clock::now();
    {
        RecordThread recorder(QStringLiteral("UIDBENCH000000000001"));
        recorder.SetFolderName(QStringLiteral("throughput"));
        recorder.SetHaveAudio(false);
        recorder.SetVideoQuality(quality720p());
        recorder.StartRecord();
        for (int lap = 0; lap < laps; ++lap) {
            for (const Frame& original : video) {
                // As fast as it takes them: a queue of a few frames, never the drop bound.
                while (recorder.QueuedFrames() > 25) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                FrameInfo info = original.info;
                info.timestamp += static_cast<uint32_t>(lap * frames * 40);
                recorder.OnRecordFrameData(&info, reinterpret_cast<const char*>(original.bytes.data()),
                                           static_cast<int>(original.bytes.size()));
            }
        }
        while (recorder.QueuedFrames() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        recorder.StopRecord(true);
    }
    const double ours = bench::secondsSince(start);
    const qint64 written = folderBytes(QStringLiteral("../temp/video/throughput"));
    if (written < payload) {
        std::fprintf(stderr, "record_throughput: %lld bytes written for %.0f bytes of frames\n",
                     static_cast<long long>(written), payload);
        return false;
    }
    const std::string output = (root + QStringLiteral("/copy.avi")).toStdString();
    const double anchor = ffmpegSeconds("-f h264 -framerate 25 -i " + elementary + " -c copy -y " + output);
    if (anchor <= 0) {
        return false;
    }
    const double mb = payload / 1e6;
    return bench::report("record_throughput", mb / ours, mb / anchor, "MB/s", ">=0.5");
}

bool recordCpuNineCameras(const bench::Options& options) {
    constexpr int kCameras = 9;
    const double seconds = options.smoke ? 1.0 : 10.0;
    const int frames = static_cast<int>(seconds * 25);
    const std::vector<Frame> video = encode720p(std::min(frames, 100), 1024);
    const std::vector<Frame> audio = pcmFrames(frames);

    // Each camera's frames and sound arrive in real time on a thread of their own.
    auto run = [&](bool recording) {
        std::vector<std::unique_ptr<RecordThread>> recorders;
        for (int i = 0; i < kCameras; ++i) {
            auto recorder = std::make_unique<RecordThread>(QStringLiteral("UIDCPU%1").arg(i));
            recorder->SetFolderName(QStringLiteral("cpu%1").arg(i));
            recorder->SetVideoQuality(quality720p());
            if (recording) {
                recorder->StartRecord();
            }
            recorders.push_back(std::move(recorder));
        }
        const double cpuBefore = bench::processCpuSeconds();
        const auto start = bench::Clock::now();
        std::vector<std::thread> feeders;
        for (int c = 0; c < kCameras; ++c) {
            feeders.emplace_back([&, c] {
                RecordThread& recorder = *recorders[static_cast<std::size_t>(c)];
                for (int i = 0; i < frames; ++i) {
                    std::this_thread::sleep_until(start + std::chrono::milliseconds(i * 40 + c * 4));
                    const Frame& v = video[static_cast<std::size_t>(i) % video.size()];
                    FrameInfo info = v.info;
                    info.timestamp = static_cast<uint32_t>(i * 40);
                    recorder.OnRecordFrameData(&info, reinterpret_cast<const char*>(v.bytes.data()),
                                               static_cast<int>(v.bytes.size()));
                    const Frame& a = audio[static_cast<std::size_t>(i)];
                    recorder.OnRecordListenData(&a.info, reinterpret_cast<const char*>(a.bytes.data()),
                                                static_cast<int>(a.bytes.size()));
                }
            });
        }
        for (auto& feeder : feeders) {
            feeder.join();
        }
        const double wall = bench::secondsSince(start);
        for (auto& recorder : recorders) {
            recorder->StopRecord(true);
        }
        return (bench::processCpuSeconds() - cpuBefore) / wall * 100.0;
    };
    const double idle = run(false);
    const double recording = run(true);
    return bench::reportValue("record_cpu_9cams", recording - idle, "%core", "value<2");
}

bool playfileDecode(const bench::Options& options, const QString& root) {
    const int frames = options.smoke ? 25 : 500;
    const std::vector<Frame> video = encode720p(std::min(frames, 250), 2048);
    QString path;
    {
        RecordThread recorder(QStringLiteral("UIDPLAY0000000000001"));
        recorder.SetFolderName(QStringLiteral("play"));
        recorder.SetHaveAudio(false);
        recorder.SetVideoQuality(quality720p());
        recorder.StartRecord();
        for (int i = 0; i < frames; ++i) {
            while (recorder.QueuedFrames() > 25) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const Frame& v = video[static_cast<std::size_t>(i) % video.size()];
            FrameInfo info = v.info;
            info.timestamp = static_cast<uint32_t>(i * 40);
            recorder.OnRecordFrameData(&info, reinterpret_cast<const char*>(v.bytes.data()),
                                       static_cast<int>(v.bytes.size()));
        }
        while (recorder.QueuedFrames() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        recorder.StopRecord(true);
        const QStringList files =
            QDir(QStringLiteral("../temp/video/play")).entryList({QStringLiteral("*.avi")});
        if (files.size() != 1) {
            return false;
        }
        path = QDir(QStringLiteral("../temp/video/play")).absoluteFilePath(files.front());
    }
    (void)root;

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
    const auto start = bench::Clock::now();
    if (!player.StartPlayFile(path)) {
        return false;
    }
    while (!ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double ours = bench::secondsSince(start);
    player.StopPlayFile();
    PlayFileThread::SetUnpacedForTest(false);
    if (pictures < frames - 1) {
        std::fprintf(stderr, "playfile_decode: %d pictures of %d\n", pictures.load(), frames);
        return false;
    }
    const std::string input = "-threads 1 -i \"" + path.toStdString() + "\" -an ";
    const double anchor = ffmpegSeconds(input + "-f null -");
    // The same work as the player: decode and convert to RGB24 with bicubic filtering.
    const double anchorRgb = ffmpegSeconds(input + "-pix_fmt rgb24 -sws_flags bicubic -f null -");
    if (anchor <= 0 || anchorRgb <= 0) {
        return false;
    }
    const bool decode = bench::report("playfile_decode", frames / ours, frames / anchor, "fps", ">=0.9");
    return bench::report("playfile_decode_rgb", frames / ours, frames / anchorRgb, "fps", ">=0.9") && decode;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir::setCurrent(dir.path() + QStringLiteral("/bin"));
    // The temporary volume may be small; free space is not what is measured.
    record::SetFreeBytesForTest([](const QString&) { return qint64(1) << 40; });
    bool met = true;
    met = recordThroughput(options, dir.path()) && met;
    met = recordCpuNineCameras(options) && met;
    met = playfileDecode(options, dir.path()) && met;
    return met || options.smoke ? 0 : 1;
}
