// Dragging through a long recording in the recordings browser's picture view:
//   scrub_picture_latency  a 1 GB local H.264 recording (about 14 minutes of noisy 720p) swept
//                          with the button held, one pointer move each 16 ms as a mouse gives
//                          them: for each move, the milliseconds until a picture of it or of a
//                          later move is on the view (p95; goal below 100);
//   scrub_gui_stall        the longest the window's event loop was held up meanwhile (goal
//                          below 20 ms);
//   scrub_pictures_shown   the share of moves whose own picture was shown (the rest were
//                          overtaken by newer moves), reported.

#include "BenchReport.h"
#include "NoisyVideo.h"
#include "PlaybackWidget.h"
#include "RecordThread.h"
#include "ScrubDecoder.h"
#include "record/FreeSpace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Records `seconds` of noisy 720p (no sound) through the recorder into ../temp/video/<folder>.
QString recordLong(const QString& folder, double seconds, int bitrateKbps) {
    const std::vector<bench::Frame> video = bench::encodeNoisy720p(50, bitrateKbps);
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.resolution = 6;
    quality.fps = 25;
    RecordThread::SetSplitBytesForTest(qint64(4) << 30); // one file, however large
    RecordThread recorder(QStringLiteral("UIDBENCH000000000031"));
    recorder.SetFolderName(folder);
    recorder.SetHaveAudio(false);
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();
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
    }
    while (recorder.QueuedFrames() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recorder.StopRecord(true);
    const QDir dir(QStringLiteral("../temp/video/") + folder);
    const QStringList files = dir.entryList({QStringLiteral("*.avi")}, QDir::Files);
    return files.size() == 1 ? dir.absoluteFilePath(files.front()) : QString();
}

struct DragRun {
    std::vector<double> latenciesMs; // per move
    double longestStallMs = 0;
    int ownPictures = 0;
};

// Sweeps the pointer over the file and back, a move each 16 ms, with the view painting each
// picture as the browser's does.
DragRun drag(const QString& path, int moves) {
    ScrubDecoder decoder;
    PlaybackWidget view;
    view.resize(960, 540);
    view.SetStopped(false);
    view.show();
    DragRun run;
    std::vector<double> askedAt; // ms since the start, per request number - 1
    std::size_t answered = 0;    // moves [0, answered) have had a picture
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&decoder, &ScrubDecoder::PictureReady, &view,
                     [&](quint64 number, const QString&, const QImage& picture, double, double) {
                         view.ShowPicture(picture);
                         view.repaint();
                         const double now = clock.nsecsElapsed() / 1e6;
                         ++run.ownPictures;
                         for (; answered < number; ++answered) {
                             run.latenciesMs.push_back(now - askedAt[answered]);
                         }
                         if (answered == static_cast<std::size_t>(moves)) {
                             loop.quit();
                         }
                     });
    QTimer pointer;
    pointer.setInterval(16);
    int moved = 0;
    QObject::connect(&pointer, &QTimer::timeout, [&] {
        if (moved == moves) {
            pointer.stop();
            return;
        }
        // Over to the end and back, with the small unevenness of a hand.
        const double phase = 2.0 * moved / moves;
        const double fraction = std::clamp((phase <= 1 ? phase : 2 - phase) + 0.003 * std::sin(moved), 0.0, 1.0);
        askedAt.push_back(clock.nsecsElapsed() / 1e6);
        decoder.Ask({path, ScrubDecoder::Kind::KeyFrame, 0, fraction});
        ++moved;
    });
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a decoder that never answers
    clock.start();
    sinceTick.start();
    tick.start();
    pointer.start();
    loop.exec();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    const bench::Options options = bench::parseOptions(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir::setCurrent(dir.path() + QStringLiteral("/bin"));
    record::SetFreeBytesForTest([](const QString&) { return qint64(1) << 40; });

    // At 9.8 Mbit/s, 820 seconds are about 1 GB.
    const QString path = recordLong(QStringLiteral("scrub"), options.smoke ? 20 : 820, 9800);
    if (path.isEmpty()) {
        std::fprintf(stderr, "scrub: no recording\n");
        return 1;
    }
    std::fprintf(stderr, "scrub: recording of %.0f MB\n", QFileInfo(path).size() / 1e6);
    const int moves = options.smoke ? 60 : 600;
    DragRun run = drag(path, moves);
    if (run.latenciesMs.size() != static_cast<std::size_t>(moves)) {
        std::fprintf(stderr, "scrub: %zu of %d moves were answered\n", run.latenciesMs.size(), moves);
        return 1;
    }
    bool met = bench::reportValue("scrub_picture_latency", bench::percentile(run.latenciesMs, 95), "ms", "value<100");
    met = bench::reportValue("scrub_gui_stall", run.longestStallMs, "ms", "value<20") && met;
    bench::reportValue("scrub_pictures_shown", 100.0 * run.ownPictures / moves, "%", "value>=0");
    return met ? 0 : 1;
}
