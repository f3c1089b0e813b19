// A firmware upload through the settings window to an online emulated camera (loopback,
// in-process): from the window's start of the upload until the camera holds the whole image, and
// how late the GUI thread's event loop runs meanwhile (a 5 ms timer's lateness), as a person
// watching the progress bar would feel it.

#include "BenchReport.h"
#include "DeviceSetRig.h"

#include "Application.h"
#include "FirmwareUpload.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv,
                            QStringLiteral("sightbox-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    camsim::CameraOptions camera;
    camera.rebootTime = std::chrono::milliseconds(300);
    devsettest::Rig rig(camera);
    if (!rig.Connect()) {
        std::fprintf(stderr, "the emulated camera did not come online\n");
        return 2;
    }
    DeviceSetDlg* window = rig.Open();
    if (!rig.WaitFilled(window)) {
        std::fprintf(stderr, "the window was not filled\n");
        return 2;
    }

    // Firmware-like content: not compressible into nothing, not all zeros.
    const int size = options.smoke ? 1000 * 1000 : 8 * 1000 * 1000;
    QByteArray image(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image[i] = static_cast<char>(state & 0xFF);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.csf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        std::fprintf(stderr, "the firmware file could not be written\n");
        return 2;
    }
    file.close();

    constexpr int kTickMs = 5;
    std::vector<double> lateness;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        lateness.push_back(std::max(0.0, sinceTick.nsecsElapsed() / 1e6 - kTickMs));
        sinceTick.restart();
    });

    const auto uploads = rig.Camera().counters().firmwareUploads.load();
    const auto start = bench::Clock::now();
    sinceTick.start();
    tick.start();
    window->OnUpgradeFirmware(path);
    const bool arrived =
        QTest::qWaitFor([&] { return rig.Camera().counters().firmwareUploads.load() > uploads; }, 120000);
    const double seconds = bench::secondsSince(start);
    tick.stop();
    if (!arrived || rig.Camera().lastFirmwareImage() != std::vector<std::uint8_t>(image.begin(), image.end())) {
        std::fprintf(stderr, "the camera did not receive the image (%d of %d chunks posted)\n",
                     window->Upload() ? window->Upload()->ChunksPosted() : 0,
                     window->Upload() ? window->Upload()->ChunkCount() : 0);
        return 2;
    }
    const double rate = size / 1e6 / seconds;
    const double p99 = bench::percentile(lateness, 99);
    bool met = bench::reportValue("devicesettings_firmware_upload_rate", rate, "MB/s", "value>=2");
    met = bench::reportValue("devicesettings_firmware_gui_latency_p99", p99, "ms", "value<20") && met;
    rig.Close(window);
    // A smoke run proves the upload still works end to end; its figures on a shared machine are
    // not the measurement.
    return met || options.smoke ? 0 : 1;
}
