// Exporting a clip as the recordings browser does it, against FFmpeg's own copy of the same range:
//   clip_export_throughput  a 10-minute clip from a 1 GB local H.264 recording with sound (12
//                           minutes of noisy 720p): the whole export (the recording's and the
//                           clip's SHA-256, the stream copy into a fast-start MP4 with the sound
//                           encoded to AAC, the signed manifest) against "ffmpeg -ss -to -i
//                           -c:v copy -c:a aac" of the same range, in seconds of clip per second
//                           (goal: at least 0.9 of FFmpeg);
//   clip_export_gui_stall   the longest the window's event loop was held up meanwhile, with the
//                           progress bar following the export (goal below 50 ms).

#include "BenchReport.h"
#include "ClipExportJob.h"
#include "FileDigest.h"
#include "export/ClipExport.h"
#include "NoisyVideo.h"
#include "RecordThread.h"
#include "record/FreeSpace.h"
#include "record/RecordingList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <thread>
#include <unistd.h>

namespace {

// "rtime=" of ffmpeg -benchmark: the time of its work, without process start and probing.
double ffmpegSeconds(const std::string& arguments) {
    const std::string command = "ffmpeg -hide_banner -nostdin -loglevel info -benchmark " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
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
        return -1;
    }
    return std::stod(match[1]);
}

// Records `seconds` of noisy 720p with sound through the recorder into ../temp/video/<folder>.
QString recordNoisy(const QString& folder, double seconds, int bitrateKbps) {
    const std::vector<bench::Frame> video = bench::encodeNoisy720p(50, bitrateKbps);
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.resolution = 6;
    quality.fps = 25;
    RecordThread::SetSplitBytesForTest(qint64(4) << 30); // one file, however large
    RecordThread recorder(QStringLiteral("UIDBENCH000000000004"));
    recorder.SetFolderName(folder);
    recorder.SetHaveAudio(true);
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();
    const std::vector<char> pcm(640, 0); // 40 ms of 8 kHz 16-bit sound
    const int frames = static_cast<int>(seconds * 25);
    for (int i = 0; i < frames; ++i) {
        while (recorder.QueuedFrames() > 50) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const bench::Frame& original = video[static_cast<std::size_t>(i) % video.size()];
        FrameInfo info = original.info;
        info.timestamp = static_cast<uint32_t>(i * 40);
        recorder.OnRecordFrameData(&info, reinterpret_cast<const char*>(original.bytes.data()),
                                   static_cast<int>(original.bytes.size()));
        FrameInfo sound{};
        sound.codec_id = 140;
        sound.timestamp = info.timestamp;
        recorder.OnRecordListenData(&sound, pcm.data(), static_cast<int>(pcm.size()));
    }
    while (recorder.QueuedFrames() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recorder.StopRecord(true);
    const QDir dir(QStringLiteral("../temp/video/") + folder);
    const QStringList files = dir.entryList({QStringLiteral("*.avi")}, QDir::Files);
    return files.size() == 1 ? dir.absoluteFilePath(files.front()) : QString();
}

struct OurRun {
    double seconds = -1;
    double longestStallMs = 0;
};

// One export through the job, with the event loop ticking every millisecond and a progress bar
// following it, as in the browser.
OurRun exportOnce(const record::RecordingFile& source, const QDateTime& in, const QDateTime& out, const QString& target) {
    ClipExportPlan plan;
    plan.in = in;
    plan.out = out;
    plan.items.append(ClipExportItem{QStringLiteral("Bench camera"), QStringLiteral("UIDBENCH000000000004"), {source},
                                     target, {}, false});
    QProgressBar bar;
    bar.setRange(0, 1000);
    bar.show();
    ClipExportJob job(plan);
    QObject::connect(&job, &ClipExportJob::Progress, &bar, &QProgressBar::setValue);
    QEventLoop loop;
    ClipExportJob::Outcome outcome = ClipExportJob::Outcome::Cancelled;
    QObject::connect(&job, &ClipExportJob::Finished, &loop, [&](ClipExportJob::Outcome result) {
        outcome = result;
        loop.quit();
    });
    QElapsedTimer sinceTick;
    OurRun run;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    const auto start = bench::Clock::now();
    sinceTick.start();
    tick.start();
    job.Start();
    loop.exec();
    run.seconds = bench::secondsSince(start);
    if (outcome != ClipExportJob::Outcome::Done) {
        std::fprintf(stderr, "clip_export: the export ended with %d\n", static_cast<int>(outcome));
        run.seconds = -1;
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    const bench::Options options = bench::parseOptions(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir(dir.path()).mkpath(QStringLiteral("keys"));
    QDir::setCurrent(dir.path() + QStringLiteral("/bin"));
    qputenv("SIGHTBOX_KEY_DIR", QFile::encodeName(dir.path() + QStringLiteral("/keys")));
    record::SetFreeBytesForTest([](const QString&) { return qint64(1) << 40; });

    // 12 minutes of this video with its sound are about 1 GB; the clip is the ten minutes from 1:00 to 11:00.
    const double recordedSeconds = options.smoke ? 12 : 720;
    const double fromSeconds = options.smoke ? 1 : 60;
    const double toSeconds = options.smoke ? 11 : 660;
    const QString path = recordNoisy(QStringLiteral("clip"), recordedSeconds, 9800);
    if (path.isEmpty()) {
        std::fprintf(stderr, "clip_export: no recording\n");
        return 1;
    }
    const QDateTime start = record::RecordingStart(QFileInfo(path).fileName());
    const record::RecordingFile source{path, start, record::RecordingState::Complete};
    std::fprintf(stderr, "clip_export: recording of %.0f MB\n", QFileInfo(path).size() / 1e6);

    double ours = 1e9;
    double anchor = 1e9;
    double stall = 0;
    const QString ourClip = dir.filePath(QStringLiteral("ours.mp4"));
    const std::string theirClip = dir.filePath(QStringLiteral("ffmpeg.mp4")).toStdString();
    for (int round = 0; round < (options.smoke ? 1 : 3); ++round) {
        QFile::remove(ourClip);
        QFile::remove(ourClip + QStringLiteral(".manifest.json"));
        QFile::remove(QString::fromStdString(theirClip));
        const double copied = ffmpegSeconds("-ss " + std::to_string(fromSeconds) + " -to " + std::to_string(toSeconds) +
                                            " -i '" + path.toStdString() + "' -c:v copy -c:a aac -y '" + theirClip + "'");
        const OurRun run = exportOnce(source, start.addMSecs(qint64(fromSeconds * 1000)),
                                      start.addMSecs(qint64(toSeconds * 1000)), ourClip);
        if (copied <= 0 || run.seconds <= 0) {
            return 1;
        }
        anchor = std::min(anchor, copied);
        ours = std::min(ours, run.seconds);
        stall = std::max(stall, run.longestStallMs);
    }
    // Where the time goes, for the reader of the figures.
    {
        clip::ClipRequest request;
        request.sources = {{path, start}};
        request.in = start.addMSecs(qint64(fromSeconds * 1000));
        request.out = start.addMSecs(qint64(toSeconds * 1000));
        request.target = dir.filePath(QStringLiteral("copy-only.mp4"));
        double copy = 1e9;
        for (int i = 0; i < (options.smoke ? 1 : 3); ++i) {
            QFile::remove(request.target); // freeing the last one's pages is not the copy's work
            const auto started = bench::Clock::now();
            clip::ExportClip(request);
            copy = std::min(copy, bench::secondsSince(started));
        }
        auto phase = bench::Clock::now();
        phase = bench::Clock::now();
        DigestFile(request.target);
        const double clipDigest = bench::secondsSince(phase);
        phase = bench::Clock::now();
        DigestFile(path);
        const double sourceDigest = bench::secondsSince(phase);
        std::fprintf(stderr, "clip_export: copy alone %.3f s, clip digest %.3f s, recording digest %.3f s (beside the copy)\n",
                     copy, clipDigest, sourceDigest);
    }
    const double clipSeconds = toSeconds - fromSeconds;
    bool met = bench::report("clip_export_throughput", clipSeconds / ours, clipSeconds / anchor, "clip-s/s", ">=0.9");
    met = bench::reportValue("clip_export_gui_stall", stall, "ms", "value<50") && met;
    return met || options.smoke ? 0 : 1;
}
