// The main window's camera list:
//  - 999 cameras of one list answer (local mode): from the answer to all rows laid out and
//    painted, against a bare QListWidget filled with the same 999 names;
//  - 100 emulated cameras connecting at once: how late a 5 ms GUI timer runs (p99) while their
//    statuses arrive, and the process memory per listed camera.
//
// The program tree is a temporary directory (the window writes "../conf" and "../temp" below it);
// the P2P layer probes only the emulator on loopback.

#include "AccountThread.h"
#include "BenchReport.h"
#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceWidget.h"
#include "Emulator.h"
#include "Linkvane.h"
#include "SessionThread.h"

#include "p2p/P2PConfig.h"
#include "p2p/P2PDevice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The GUI thread's CPU time between ticks, overall and behind the latest ticks (those at or past
// the lateness p99).
void PrintBusyBetweenTicks(std::vector<double> lateness, std::vector<double> busy) {
    if (lateness.empty() || lateness.size() != busy.size())
        return;
    std::vector<double> sortedLateness = lateness;
    const double lateP99 = bench::percentile(sortedLateness, 99);
    std::vector<double> behindLate;
    for (std::size_t i = 0; i < lateness.size(); ++i)
        if (lateness[i] >= lateP99)
            behindLate.push_back(busy[i]);
    std::vector<double> sortedBusy = busy;
    const double busyP50 = bench::percentile(sortedBusy, 50);
    const double busyP99 = bench::percentile(sortedBusy, 99);
    const double busyMax = sortedBusy.back();
    const double lateBusyMax = *std::max_element(behindLate.begin(), behindLate.end());
    std::fprintf(stderr,
                 "GUI thread CPU between ticks: p50 %.2f ms, p99 %.2f ms, max %.2f ms; behind the %zu ticks "
                 "at or past the lateness p99 (%.2f ms): at most %.2f ms\n",
                 busyP50, busyP99, busyMax, behindLate.size(), lateP99, lateBusyMax);
}

void SetLoopbackP2P(const QString& lanTargets) {
    qputenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini");
    qputenv("SIGHTBOX_P2P_LAN_TARGETS", lanTargets.toLatin1());
    qputenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1");
    qputenv("SIGHTBOX_P2P_CONNECT_TIMEOUT_MS", "3000");
}

struct Window {
    std::unique_ptr<AccountThread> account;
    DeviceListDlg* dialog = nullptr;
};

Window OpenWindow(Linkvane& linkvane, const QString& user) {
    Window w;
    w.account = std::make_unique<AccountThread>(QStringLiteral("https://127.0.0.1:1"));
    w.account->Login(user, AccountPassword(QString()), true);
    w.dialog = new DeviceListDlg(w.account.get(), &linkvane);
    w.dialog->setAttribute(Qt::WA_DeleteOnClose);
    w.dialog->InitWindow();
    w.dialog->show();
    return w;
}

// 999 list records of cameras that no one answers for (their sessions keep trying meanwhile).
double FillThousand(Linkvane& linkvane, int cameras, double* bareMs) {
    std::vector<DeviceAttribute> records(static_cast<std::size_t>(cameras));
    for (int i = 0; i < cameras; ++i) {
        const QString uid = QString::fromStdString(p2p::DeviceIdentity::generate()->uid());
        FillDeviceAttribute(records[static_cast<std::size_t>(i)], QStringLiteral("Camera %1").arg(i), CameraUid(uid),
                            CameraPassword(QStringLiteral("pw")));
    }
    // A user of its own: the window reads (and keeps) the user's local list.
    Window w = OpenWindow(linkvane, QStringLiteral("rows"));
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    w.dialog->OnUpdateDeviceList(records.data(), cameras);
    w.dialog->ListView()->scrollToBottom();
    w.dialog->repaint();
    QApplication::processEvents();
    const double oursMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (w.dialog->ListView()->count() != cameras)
        std::fprintf(stderr, "only %d of %d rows\n", w.dialog->ListView()->count(), cameras);

    QListWidget bare;
    bare.resize(w.dialog->ListView()->size());
    bare.show();
    QApplication::processEvents();
    timer.restart();
    for (int i = 0; i < cameras; ++i)
        bare.addItem(QString::fromLatin1(records[static_cast<std::size_t>(i)].name));
    bare.scrollToBottom();
    bare.repaint();
    QApplication::processEvents();
    *bareMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    delete w.dialog;
    linkvane.DelAllSession();
    return oursMs;
}

struct ConnectResult {
    double p99Ms = 0;
    double megabytesPerCamera = 0;
    int online = 0;
};

ConnectResult ConnectMany(Linkvane& linkvane, camsim::Emulator& emulator) {
    const int cameras = static_cast<int>(emulator.cameraCount());
    std::vector<DeviceAttribute> records(static_cast<std::size_t>(cameras));
    for (int i = 0; i < cameras; ++i) {
        camsim::Camera& camera = emulator.camera(static_cast<std::size_t>(i));
        FillDeviceAttribute(records[static_cast<std::size_t>(i)], QStringLiteral("Cam %1").arg(i),
                            CameraUid(QString::fromStdString(camera.uid())), CameraPassword(QString::fromStdString(camera.password())));
    }
    Window w = OpenWindow(linkvane, QStringLiteral("connect"));
    QApplication::processEvents();
    const double before = ResidentMegabytes();

    // A 5 ms timer: how late each tick comes is the latency the GUI shows while the cameras connect.
    // Beside each lateness, the GUI thread's own CPU time since the tick before: a late tick with
    // little CPU behind it waited for a core (the machine is shared), one with much was held up by
    // the window's own work.
    std::vector<double> lateness;
    std::vector<double> busyBetweenTicks;
    QElapsedTimer clock;
    clock.start();
    qint64 expected = 0;
    double cpuAtTick = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = ThreadCpuMs();
        if (expected != 0) {
            lateness.push_back(std::max<double>(0.0, static_cast<double>(now - expected) / 1e6));
            busyBetweenTicks.push_back(cpu - cpuAtTick);
        }
        cpuAtTick = cpu;
        expected = now + 5'000'000;
    });
    tick.start(5);
    const double cpuBefore = ThreadCpuMs();
    w.dialog->OnUpdateDeviceList(records.data(), cameras);
    const auto allOnline = [&] {
        int online = 0;
        for (int i = 0; i < cameras; ++i) {
            const DeviceWidget* item = w.dialog->ItemOf(CameraUid(QString::fromLatin1(records[static_cast<std::size_t>(i)].uid)));
            online += item && item->StatusText() == DeviceWidget::StatusLabel(1);
        }
        return online;
    };
    // A real event loop, as the program runs: QTest::qWaitFor sleeps 10 ms between its passes,
    // which would be counted here as the window's own lateness.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (allOnline() == cameras)
            loop.quit();
    });
    check.start(50);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // Busy time of the GUI thread against the wall clock: lateness beyond it is waiting for a core.
    std::fprintf(stderr, "%d cameras online after %.0f ms, GUI thread busy %.0f ms, %zu timer ticks\n", allOnline(),
                 clock.nsecsElapsed() / 1e6, ThreadCpuMs() - cpuBefore, lateness.size());
    tick.stop();
    PrintBusyBetweenTicks(lateness, busyBetweenTicks);

    ConnectResult result;
    result.online = allOnline();
    result.p99Ms = bench::percentile(lateness, 99);
    result.megabytesPerCamera = (ResidentMegabytes() - before) / cameras;
    delete w.dialog;
    linkvane.DelAllSession();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tree;
    for (const char* dir : {"bin", "conf", "log", "temp"})
        QDir(tree.path()).mkpath(QString::fromLatin1(dir));
    QDir::setCurrent(QDir(tree.path()).filePath(QStringLiteral("bin")));

    const int connecting = options.smoke ? 5 : 100;
    const int listed = options.smoke ? 50 : 999;

    camsim::EmulatorOptions emulatorOptions;
    QTemporaryDir state;
    emulatorOptions.stateRoot = state.path().toStdString();
    emulatorOptions.loopSeconds = 1;
    p2p::P2PConfig config;
    config.relayHosts.clear();
    config.lanPort = 0;
    emulatorOptions.config = config;
    for (int i = 0; i < connecting; ++i) {
        camsim::CameraOptions camera;
        camera.password = "bench-pw";
        camera.seedRecordings = 0;
        emulatorOptions.cameras.push_back(camera);
    }
    std::string error;
    auto emulator = camsim::Emulator::start(std::move(emulatorOptions), &error);
    if (!emulator) {
        std::fprintf(stderr, "emulator: %s\n", error.c_str());
        return 2;
    }
    SetLoopbackP2P(QStringLiteral("127.0.0.1:%1").arg(emulator->host().lanProbePort()));
    Linkvane linkvane;
    if (linkvane.Initialize() != 1) {
        std::fprintf(stderr, "the session library did not start\n");
        return 2;
    }

    bool met = true;
    // "--rows" measures the list alone (for profiling).
    const bool rowsOnly = argc > 1 && std::string(argv[argc - 1]) == "--rows";
    if (!rowsOnly) {
        const ConnectResult connected = ConnectMany(linkvane, *emulator);
        if (connected.online != connecting)
            std::fprintf(stderr, "only %d of %d cameras online\n", connected.online, connecting);
        met &= bench::reportValue("devicelist_connect_gui_latency_p99", connected.p99Ms, "ms", "value<20");
        bench::reportValue("devicelist_memory_per_camera", connected.megabytesPerCamera, "MB", "value<10");
    }

    double bareMs = 0;
    const double oursMs = FillThousand(linkvane, listed, &bareMs);
    // The figure is judged on its value; a bare list of the same names is printed beside it.
    std::fprintf(stderr, "a bare QListWidget with %d names: %.1f ms\n", listed, bareMs);
    met &= bench::reportValue("devicelist_999_rows_shown", oursMs, "ms", "value<300");

    linkvane.DeInitialize();
    return met || options.smoke ? 0 : 1;
}
