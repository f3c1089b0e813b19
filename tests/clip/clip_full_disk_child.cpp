// An export onto a volume that fills up: run by the disk-full test inside a mount namespace whose
// small tmpfs is the target folder, since that volume vanishes with the namespace.
//
//   clip_full_disk_child <source.avi> <start, ms since the epoch> <target folder>
// Prints what the export said and what the folder holds afterwards:
//   outcome <n> / files <names, comma-separated>

#include "export/ClipExport.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: clip_full_disk_child <source> <start-ms> <folder>\n");
        return 2;
    }
    clip::ClipRequest request;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(QByteArray(argv[2]).toLongLong());
    request.sources = {{QString::fromLocal8Bit(argv[1]), start}};
    request.in = start;
    request.out = start.addSecs(60);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    request.target = folder + QStringLiteral("/clip.mp4");
    request.cameraName = QStringLiteral("Full");
    request.uid = QStringLiteral("UIDFULL0000000000001");
    const clip::ClipResult result = clip::ExportClip(request);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::printf("outcome %d\nfiles %s\n", static_cast<int>(result.outcome), qPrintable(files.join(QLatin1Char(','))));
    return 0;
}
