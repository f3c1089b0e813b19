// A recorder writing onto a volume that fills up: run by the disk-full test inside a mount
// namespace whose small tmpfs is the working tree, since the file vanishes with the namespace.
//
//   record_full_disk_child <root>
// Records into <root>/temp until the recorder stops, then prints what it saw and what FFmpeg
// reads back from the file:
//   statuses <list> / recording <0|1> / files <n> / packets <n> / streams <n>

#include "RecordTestSupport.h"
#include "RecordThread.h"
#include "record/FreeSpace.h"

#include <QDir>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_full_disk_child <root>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    QDir(root).mkpath(QStringLiteral("bin"));
    QDir::setCurrent(root + QStringLiteral("/bin"));
    // The volume is small on purpose; the free-space check at opening is not what is tested.
    record::SetFreeBytesForTest([](const QString&) { return qint64(1) << 40; });

    // Several seconds of Motion JPEG: more than the volume holds.
    const auto video = recordtest::videoFrames(79, 640, 480, 25, 6.0);
    const auto audio = recordtest::audioFrames(6.0);

    RecordThread recorder(QStringLiteral("UIDFULL0000000000001"));
    std::mutex mutex;
    QString statuses;
    QObject::connect(
        &recorder, &RecordThread::ChangedRecordStatus, &recorder,
        [&](QString, int status) {
            std::lock_guard lock(mutex);
            statuses += QString::number(status) + QLatin1Char(',');
        },
        Qt::DirectConnection);
    recorder.SetFolderName(QStringLiteral("full"));
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.resolution = 3;
    quality.fps = 25;
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();
    recordtest::feed(recorder, video, audio);
    recordtest::waitDrained(recorder);
    const bool recording = recorder.IsRecording();
    recorder.StopRecord(true);

    const QStringList files = recordtest::aviFiles(root + QStringLiteral("/temp/video/full"));
    const recordtest::FileFacts facts =
        files.isEmpty() ? recordtest::FileFacts{} : recordtest::readFile(files.front());
    std::lock_guard lock(mutex);
    std::printf("statuses %s\nrecording %d\nfiles %d\npackets %lld\nstreams %d\n", qPrintable(statuses),
                recording ? 1 : 0, static_cast<int>(files.size()), static_cast<long long>(facts.videoPackets),
                facts.streams);
    return 0;
}
