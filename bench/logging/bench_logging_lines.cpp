// Log lines per second with a flush per line, against a plain fwrite+fflush loop writing the
// same formatted lines to a file in the same directory.

#include "BenchReport.h"
#include "Jotwell.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    const int lines = options.smoke ? 2000 : 200000;

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("work"));
    QDir::setCurrent(root.path() + QStringLiteral("/work"));

    // Anchor: the same line layout, formatted by hand, written and flushed one by one.
    double anchorRate = 0;
    {
        FILE* file = std::fopen((root.path() + QStringLiteral("/anchor.log")).toLocal8Bit().constData(), "ab");
        const auto start = bench::Clock::now();
        for (int i = 0; i < lines; ++i) {
            char message[128];
            const int length = std::snprintf(message, sizeof message, "Camera(uid:%s) frame %d received.",
                                             "ABCDEFGHJKLMNPRSTUVW", i);
            QByteArray line =
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss zzz")).toLatin1();
            line += "\t[info]\t";
            line.append(message, length);
            line += "\r\n";
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), file);
            std::fflush(file);
        }
        anchorRate = lines / bench::secondsSince(start);
        std::fclose(file);
    }

    double oursRate = 0;
    {
        qputenv("QT_LOGGING_RULES", "default.debug=false");
        Jotwell log;
        const auto start = bench::Clock::now();
        for (int i = 0; i < lines; ++i) {
            log.Info("Camera(uid:%s) frame %d received.", "ABCDEFGHJKLMNPRSTUVW", i);
        }
        oursRate = lines / bench::secondsSince(start);
    }

    const bool met = bench::report("logging_lines_per_second", oursRate, anchorRate, "lines/s", ">=0.5");
    return (options.smoke || met) ? 0 : 1;
}
