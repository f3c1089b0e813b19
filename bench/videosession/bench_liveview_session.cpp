// The live view as the person meets it, against an emulated camera on loopback:
//   liveview_open_to_picture   a camera of the list opened (what a double-click runs) until its
//                              tile has painted a picture, median and p90 over repeated opens
//                              (the tab is closed between them; the session stays up);
//   liveview_snapshot_to_file  a snapshot click until the PNG file is written and the window says
//                              so, for the camera's 1280x720 picture, median and p90.
// Neither has an anchor: the goals are the person's waiting times.

#include "Application.h"
#include "BenchReport.h"
#include "EmulatedCameras.h"
#include "InitManagement.h"
#include "LiveViewOpener.h"
#include "Linkvane.h"
#include "RuntimeTree.h"
#include "TabVideoWidget.h"
#include "VideoSessionDlg.h"
#include "VideoWidget.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    guitest::EmulatedCameras cameras(1);
    if (!cameras.Ok()) {
        std::fprintf(stderr, "emulator: %s\n", qPrintable(cameras.Error()));
        return 1;
    }
    Application application(argc, argv, QStringLiteral("sightbox-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces));

    // A throw-away program tree, as the program lays it out.
    QTemporaryDir root;
    QDir dir(root.path());
    for (const char* sub : {"bin", "conf", "log", "temp", "keys"}) {
        dir.mkpath(QString::fromLatin1(sub));
    }
    const QString tree = qEnvironmentVariable("SIGHTBOX_TREE", QStringLiteral(SIGHTBOX_TREE_DIR));
    for (const char* shared : {"res", "styles"}) {
        QFile::link(tree + QLatin1Char('/') + QLatin1String(shared), dir.filePath(QLatin1String(shared)));
    }
    qputenv("SIGHTBOX_KEY_DIR", dir.filePath(QStringLiteral("keys")).toLocal8Bit());
    QDir::setCurrent(dir.filePath(QStringLiteral("bin")));
    RuntimeTree runtime;
    runtime.installRoot = root.path();
    runtime.workRoot = root.path();
    runtime.workingDirectory = dir.filePath(QStringLiteral("bin"));
    auto init = std::make_unique<InitManagement>(&application, runtime);
    if (!init->StartServices()) {
        std::fprintf(stderr, "the program's services did not start\n");
        return 1;
    }
    Linkvane& session = *init->GetLinkvane();
    const QString uid = cameras.Uid(0);
    session.AddSession(uid, cameras.Name(0), cameras.Password(0));
    session.Reconnect(uid);
    if (!WaitFor([&] { return session.IsConnected(uid); }, 15000)) {
        std::fprintf(stderr, "the camera did not come online\n");
        return 1;
    }

    const int opens = options.smoke ? 2 : 20;
    std::vector<double> openMs;
    for (int i = 0; i < opens; ++i) {
        const auto start = bench::Clock::now();
        liveview::OpenCameraInLiveView(CameraUid(uid));
        VideoSessionDlg* window = liveview::VideoSession();
        VideoWidget* tile = window ? window->Tabs()->FindVideo(uid) : nullptr;
        if (!tile) {
            std::fprintf(stderr, "the camera was not opened\n");
            return 1;
        }
        const auto painted = tile->PaintedFrames();
        const auto accepted = tile->AcceptedFrames();
        if (!WaitFor([&] { return tile->AcceptedFrames() > accepted && tile->PaintedFrames() > painted; }, 10000)) {
            std::fprintf(stderr, "no picture was painted\n");
            return 1;
        }
        openMs.push_back(bench::secondsSince(start) * 1000.0);
        if (i + 1 < opens) {
            window->CloseVideo(uid);
            // The camera's stream has really stopped before the next open.
            WaitFor([&] { return !session.IsPlaying(uid); }, 5000);
        }
    }

    VideoSessionDlg* window = liveview::VideoSession();
    VideoWidget* tile = window->Tabs()->FindVideo(uid);
    const QImage* probe = session.Snapshot(uid);
    const QSize pictureSize = probe ? probe->size() : QSize();
    std::printf("# snapshot picture %dx%d\n", pictureSize.width(), pictureSize.height());
    const int shots = options.smoke ? 2 : 20;
    std::vector<double> shotMs;
    for (int i = 0; i < shots; ++i) {
        tile->SetStatusText(QString(), 0);
        const auto start = bench::Clock::now();
        window->OnScreenSnapshot(uid);
        if (!WaitFor([&] { return tile->GetStatusText().startsWith(QStringLiteral("Save to disk: ")); }, 10000)) {
            std::fprintf(stderr, "the snapshot was not written: %s\n", qPrintable(tile->GetStatusText()));
            return 1;
        }
        shotMs.push_back(bench::secondsSince(start) * 1000.0);
    }

    bool met = true;
    met &= bench::reportValue("liveview_open_to_picture_median", bench::percentile(openMs, 50), "ms", "value<300");
    met &= bench::reportValue("liveview_open_to_picture_p90", bench::percentile(openMs, 90), "ms", "value<300");
    met &= bench::reportValue("liveview_snapshot_to_file_median", bench::percentile(shotMs, 50), "ms", "value<100");
    met &= bench::reportValue("liveview_snapshot_to_file_p90", bench::percentile(shotMs, 90), "ms", "value<100");

    delete liveview::VideoSession();
    init.reset();
    return met || options.smoke ? 0 : 1;
}
