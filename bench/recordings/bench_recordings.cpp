// The recordings browser's two costs a user waits for:
//   recordings_list_first_rows  a camera folder of 10,000 recordings over seven days, queried in
//                               the browser: milliseconds from the click on Query to the first
//                               rows on screen (goal below 200);
//   recordings_list_gui_stall   the longest the window's event loop was held up meanwhile, until
//                               every row is in the list (goal below 50 ms);
//   recordings_repair           the background repair of an interrupted 100 MiB recording
//                               against "ffmpeg -c copy" remuxing the same file (its own
//                               transcode time, so process start is excluded), in MB/s.

#include "BenchReport.h"
#include "FileBrowseDlg.h"
#include "NoisyVideo.h"
#include "RecordThread.h"
#include "record/FreeSpace.h"
#include "record/RecordingRepair.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QAbstractItemModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWholeBytes = 100 * 1024 * 1024;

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

// Records `bytes` of noisy 720p into ../temp/video/<folder> and returns the file.
QString recordBytes(const std::vector<bench::Frame>& video, const QString& folder, qint64 bytes) {
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.resolution = 6;
    quality.fps = 25;
    RecordThread recorder(QStringLiteral("UIDBENCH000000000002"));
    recorder.SetFolderName(folder);
    recorder.SetHaveAudio(false);
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();
    qint64 fed = 0;
    for (int i = 0; fed < bytes; ++i) {
        while (recorder.QueuedFrames() > 25) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const bench::Frame& original = video[static_cast<std::size_t>(i) % video.size()];
        FrameInfo info = original.info;
        info.timestamp = static_cast<uint32_t>(i * 40);
        recorder.OnRecordFrameData(&info, reinterpret_cast<const char*>(original.bytes.data()),
                                   static_cast<int>(original.bytes.size()));
        fed += static_cast<qint64>(original.bytes.size());
    }
    while (recorder.QueuedFrames() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recorder.StopRecord(true);
    const QDir dir(QStringLiteral("../temp/video/") + folder);
    const QStringList files = dir.entryList({QStringLiteral("*.avi")}, QDir::Files);
    return files.size() == 1 ? dir.filePath(files.front()) : QString();
}

// Cuts the index off, as a killed recorder leaves it: the sizes no longer match and nothing
// knows the length.
bool interrupt(const QString& path) {
    QFile file(path);
    return file.resize(file.size() - file.size() / 50);
}

bool repairAgainstRemux(const bench::Options& options, const QString& root) {
    const std::vector<bench::Frame> video = bench::encodeNoisy720p(options.smoke ? 10 : 50, 8000);
    const QString whole = recordBytes(video, QStringLiteral("repair"), options.smoke ? 4 << 20 : kWholeBytes);
    if (whole.isEmpty() || !interrupt(whole)) {
        std::fprintf(stderr, "recordings_repair: no interrupted recording\n");
        return false;
    }
    const QString pristine = root + QStringLiteral("/interrupted.avi");
    QFile::copy(whole, pristine);
    const double megabytes = QFileInfo(pristine).size() / 1e6;
    double ours = 1e9;
    double anchor = 1e9;
    for (int run = 0; run < (options.smoke ? 1 : 3); ++run) {
        QFile::remove(whole);
        QFile::copy(pristine, whole);
        ::sync();
        const auto start = bench::Clock::now();
        const int handled = record::RepairInterruptedRecordings(QFileInfo(whole).absolutePath());
        const double repaired = bench::secondsSince(start);
        if (handled != 1 || !record::IsCompleteAvi(whole)) {
            std::fprintf(stderr, "recordings_repair: the repair did not mend the file\n");
            return false;
        }
        const std::string output = (root + QStringLiteral("/remux%1.avi").arg(run)).toStdString();
        const double copied = ffmpegSeconds("-i " + pristine.toStdString() + " -c copy -y " + output);
        if (copied <= 0) {
            return false;
        }
        ours = std::min(ours, repaired);
        anchor = std::min(anchor, copied);
    }
    return bench::report("recordings_repair", megabytes / ours, megabytes / anchor, "MB/s", ">=0.5");
}

// 10,000 recordings a few seconds apart over the seven days, all hard links to one short whole
// recording: the listing reads every name and checks every file's chunk headers.
bool fillFolder(const QString& folder, const QString& sample, const QDate& firstDay, int count) {
    QDir().mkpath(folder);
    const QDateTime first(firstDay, QTime(0, 0));
    const qint64 step = 7 * 86400 / count;
    for (int i = 0; i < count; ++i) {
        const QString name = first.addSecs(i * step).toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".avi");
        if (::link(QFile::encodeName(sample).constData(), QFile::encodeName(folder + QLatin1Char('/') + name).constData()) != 0) {
            return false;
        }
    }
    return true;
}

bool listingInTheBrowser(const bench::Options& options) {
    const std::vector<bench::Frame> video = bench::encodeNoisy720p(5, 3000);
    const QString sample = recordBytes(video, QStringLiteral("sample"), 64 * 1024);
    const QDate today = QDate::currentDate();
    const int count = options.smoke ? 500 : 10000;
    if (sample.isEmpty() || !fillFolder(QStringLiteral("../temp/video/Bench camera"), sample, today.addDays(-6), count)) {
        std::fprintf(stderr, "recordings_list: cannot lay out the folder\n");
        return false;
    }

    double firstRowsMs = 1e9;
    double worstStallMs = 0;
    for (int run = 0; run < (options.smoke ? 1 : 3); ++run) {
        auto* browser = new FileBrowseDlg;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->InitWindow();
        browser->AddDevice(CameraUid(QStringLiteral("UIDBENCH000000000003")), QStringLiteral("Bench camera"));
        browser->show();
        auto edits = browser->findChildren<QDateEdit*>();
        edits[0]->setDate(today.addDays(-6));
        edits[1]->setDate(today);
        browser->findChild<QComboBox*>(QStringLiteral("video_type"))->setCurrentIndex(1);
        auto* view = browser->findChild<QListView*>(QStringLiteral("event_list"));
        QAbstractItemModel* list = view->model();
        QCoreApplication::processEvents();

        // A tick every 5 ms: the longest gap between ticks is the longest the window was held up.
        double stallMs = 0;
        auto lastTick = bench::Clock::now();
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = bench::Clock::now();
            stallMs = std::max(stallMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
            lastTick = now;
        });
        double shownMs = -1;
        int listed = 0;
        QObject::connect(browser, &FileBrowseDlg::LocalListed, [&] { listed = 1; });
        ticker.start();
        lastTick = bench::Clock::now();
        const auto start = bench::Clock::now();
        browser->findChild<QPushButton*>(QStringLiteral("common_app_small"))->click();
        const auto deadline = start + std::chrono::seconds(60);
        while (bench::Clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (shownMs < 0 && list->rowCount() > 0) {
                // Shown means painted: the paint the loop would do next is done here, inside the time.
                view->viewport()->repaint();
                shownMs = bench::secondsSince(start) * 1000;
            }
            if (listed) {
                break;
            }
        }
        // The click itself ran on the loop too.
        ticker.stop();
        const int rows = list->rowCount();
        delete browser;
        if (shownMs < 0 || rows != count) {
            std::fprintf(stderr, "recordings_list: %d of %d rows after %.0f ms to the first\n", rows, count, shownMs);
            return false;
        }
        firstRowsMs = std::min(firstRowsMs, shownMs);
        worstStallMs = std::max(worstStallMs, stallMs);
    }
    bool met = bench::reportValue("recordings_list_first_rows", firstRowsMs, "ms", "value<200");
    met = bench::reportValue("recordings_list_gui_stall", worstStallMs, "ms", "value<50") && met;
    return met;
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
    bool met = true;
    met = listingInTheBrowser(options) && met;
    met = repairAgainstRemux(options, dir.path()) && met;
    return met || options.smoke ? 0 : 1;
}
