// The session library against the bare P2P calls it is built on, cameras on loopback:
//  - Reconnect until status 1, against connect + login by hand;
//  - PostIOCtrl until the reply's signal, against avSendIOCtrl + avRecvIOCtrl by hand;
//  - 100 registered cameras online and idle: the library's share of one core and its memory;
//  - sixty seconds of pan/tilt pulses and schedule writes to a camera on a slow link: the most the
//    process's memory grew, against its size before the burst, and the most the sender held.
//
// The emulated cameras run in a child process (forked before any thread exists), so that the CPU time of
// this process is the client side alone: the session library and the P2P client layer under it.

#include "BenchReport.h"
#include "Emulator.h"
#include "IOSendThread.h"
#include "Linkvane.h"
#include "SessionThread.h"
#include "records/Ptz.h"
#include "records/Schedule.h"

#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* kPassword = "bench-pw";

struct CameraProcess {
    pid_t pid = -1;
    int keepAlive = -1; // closing it ends the child
    std::string probeTarget;
    std::vector<std::string> uids;
};

// The camera of the burst: pan/tilt, on a link that carries 4 KB a second (a camera far out on a
// weak Wi-Fi), about half of what the burst sends.
constexpr std::uint64_t kSlowLinkRate = 4 * 1024;

// Runs `count` emulated cameras in a child process until the parent closes the pipe; the second
// one is on a slow link. Both sides keep the P2P layer's default keep-alive settings, as a
// deployed client and camera do.
CameraProcess StartCameraProcess(int count) {
    int report[2];
    int control[2];
    if (pipe(report) != 0 || pipe(control) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        close(control[1]);
        {
            const std::filesystem::path root =
                std::filesystem::temp_directory_path() / ("bench_session_" + std::to_string(getpid()));
            camsim::EmulatorOptions options;
            options.stateRoot = root.string();
            options.loopSeconds = 0.5;
            p2p::P2PConfig config;
            config.relayHosts.clear();
            config.lanPort = 0;
            options.config = config;
            camsim::CameraOptions camera;
            camera.password = kPassword;
            camera.seedRecordings = 0;
            options.cameras.assign(static_cast<std::size_t>(count), camera);
            options.cameras.at(1).panTilt = true;
            options.cameras.at(1).receiveRate = kSlowLinkRate;
            std::string error;
            auto emulator = camsim::Emulator::start(options, &error);
            if (!emulator) {
                std::fprintf(stderr, "emulator did not start: %s\n", error.c_str());
                _exit(3);
            }
            std::string text = "127.0.0.1:" + std::to_string(emulator->host().lanProbePort()) + "\n";
            for (std::size_t i = 0; i < emulator->cameraCount(); ++i)
                text += emulator->camera(i).uid() + "\n";
            if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(3);
            close(report[1]);
            // Each login and logout is an information line of the emulator: not benchmark output.
            if (std::freopen("/dev/null", "w", stderr) == nullptr)
                _exit(3);
            char byte;
            while (read(control[0], &byte, 1) > 0) {
            }
            emulator.reset();
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
        _exit(0);
    }
    close(report[1]);
    close(control[0]);
    CameraProcess process;
    process.pid = pid;
    process.keepAlive = control[1];
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (process.probeTarget.empty())
            process.probeTarget = line;
        else
            process.uids.push_back(line);
    }
    if (process.uids.size() != static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "camera process did not start\n");
        std::exit(2);
    }
    return process;
}

void StopCameraProcess(CameraProcess& process) {
    close(process.keepAlive);
    int status = 0;
    waitpid(process.pid, &status, 0);
}

// Counts the statuses and attribute replies of the sessions it watches.
class Watcher {
public:
    void Watch(SessionThread* session) {
        QObject::connect(
            session, &SessionThread::StatusChanged, &m_context,
            [this](const QString&, int status) {
                std::lock_guard lock(m_lock);
                if (status == SessionThread::Status_Online)
                    ++m_online;
                m_changed.notify_all();
            },
            Qt::DirectConnection);
        QObject::connect(
            session, &SessionThread::UpdateAttribute, &m_context,
            [this](const QString&, const SMsgAVIoctrlGetAttributeResp*) {
                std::lock_guard lock(m_lock);
                ++m_attributes;
                m_changed.notify_all();
            },
            Qt::DirectConnection);
    }
    int Online() {
        std::lock_guard lock(m_lock);
        return m_online;
    }
    int Attributes() {
        std::lock_guard lock(m_lock);
        return m_attributes;
    }
    bool WaitOnline(int count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_online >= count; });
    }
    bool WaitAttributes(int count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_attributes >= count; });
    }

private:
    QObject m_context;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_online = 0;
    int m_attributes = 0;
};

double Millis(bench::Clock::time_point start) {
    return bench::secondsSince(start) * 1000.0;
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

// CPU time of the library's own worker threads (session, command sender and search threads carry
// their class names as thread names), from the scheduler's nanosecond run times.
double LibraryThreadCpuSeconds() {
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream commFile(task.path() / "comm");
        std::string comm;
        std::getline(commFile, comm);
        if (comm != "SessionThread" && comm != "IOSendThread" && comm != "SearchThread")
            continue;
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long runNanoseconds = 0;
        if (schedstat >> runNanoseconds)
            total += static_cast<double>(runNanoseconds) / 1e9;
    }
    return total;
}

bool BenchReconnect(Linkvane& lv, const QString& uid, int runs) {
    std::vector<double> ours;
    std::vector<double> anchor;
    const QByteArray uidBytes = uid.toLatin1();
    for (int i = 0; i < runs; ++i) {
        {
            lv.AddSession(uid, QStringLiteral("Bench"), QString::fromLatin1(kPassword));
            Watcher watcher;
            watcher.Watch(lv.GetSession(uid));
            const auto start = bench::Clock::now();
            lv.Reconnect(uid);
            if (!watcher.WaitOnline(1, 10s)) {
                std::fprintf(stderr, "reconnect did not reach status 1\n");
                return false;
            }
            ours.push_back(Millis(start));
            lv.DelSession(uid);
        }
        {
            const auto start = bench::Clock::now();
            const int reserved = IOTC_Get_SessionID();
            const int session = IOTC_Connect_ByUID_Parallel(uidBytes.constData(), reserved);
            const int channel =
                session >= 0 ? avClientStart2(session, "admin", kPassword, 30, nullptr, 0, nullptr) : -1;
            if (channel < 0) {
                std::fprintf(stderr, "bare connect failed: %d %d\n", session, channel);
                return false;
            }
            anchor.push_back(Millis(start));
            avClientStop(channel);
            IOTC_Session_Close(session);
        }
    }
    return bench::report("session_reconnect_to_online", bench::percentile(ours, 50),
                         bench::percentile(anchor, 50), "ms", "<=1.2");
}

bool BenchPostRoundTrip(Linkvane& lv, const QString& uid, int runs) {
    lv.AddSession(uid, QStringLiteral("Bench"), QString::fromLatin1(kPassword));
    Watcher watcher;
    watcher.Watch(lv.GetSession(uid));
    lv.Reconnect(uid);
    if (!watcher.WaitOnline(1, 10s))
        return false;

    const QByteArray uidBytes = uid.toLatin1();
    const int session = IOTC_Connect_ByUID_Parallel(uidBytes.constData(), IOTC_Get_SessionID());
    const int channel =
        session >= 0 ? avClientStart2(session, "admin", kPassword, 30, nullptr, 0, nullptr) : -1;
    if (channel < 0)
        return false;

    std::vector<double> ours;
    std::vector<double> anchor;
    char buffer[1024];
    for (int i = 0; i < runs; ++i) {
        {
            const int before = watcher.Attributes();
            const auto start = bench::Clock::now();
            lv.PostIOCtrl(uid, IoGetAttributeReq, nullptr, 0);
            if (!watcher.WaitAttributes(before + 1, 5s))
                return false;
            ours.push_back(Millis(start) * 1000.0);
        }
        {
            const auto start = bench::Clock::now();
            avSendIOCtrl(channel, IoGetAttributeReq, nullptr, 0);
            unsigned int type = 0;
            while (type != IoGetAttributeResp) {
                if (avRecvIOCtrl(channel, &type, buffer, sizeof buffer, 5000) < 0)
                    return false;
            }
            anchor.push_back(Millis(start) * 1000.0);
        }
    }
    avClientStop(channel);
    IOTC_Session_Close(session);
    lv.DelSession(uid);

    const double oursMedian = bench::percentile(ours, 50);
    const double anchorMedian = bench::percentile(anchor, 50);
    const bool met = bench::report("session_post_to_reply_signal", oursMedian, anchorMedian, "us", "<=1.5");
    // What the queue hand-off, the receive loop and the logging add to one command's round trip.
    bench::reportValue("session_post_overhead", oursMedian - anchorMedian, "us", "value<1000");
    return met;
}

bool BenchIdle(Linkvane& lv, const std::vector<std::string>& uids, std::chrono::milliseconds window) {
    const double rssBefore = ResidentMegabytes();
    Watcher watcher;
    for (const std::string& uid : uids) {
        const QString key = QString::fromStdString(uid);
        lv.AddSession(key, QStringLiteral("Idle"), QString::fromLatin1(kPassword));
        watcher.Watch(lv.GetSession(key));
        lv.Reconnect(key);
    }
    if (!watcher.WaitOnline(static_cast<int>(uids.size()), 120s)) {
        std::fprintf(stderr, "only %d of %zu cameras online\n", watcher.Online(), uids.size());
        return false;
    }
    // A window asks each camera something once: every command sender runs its idle loop too.
    std::size_t posted = 0;
    for (const std::string& uid : uids)
        posted += lv.PostIOCtrl(QString::fromStdString(uid), IoGetAttributeReq, nullptr, 0) ? 1 : 0;
    if (posted != uids.size())
        std::fprintf(stderr, "%zu of %zu cameras took the command\n", posted, uids.size());
    std::this_thread::sleep_for(1s);

    const double libraryStart = LibraryThreadCpuSeconds();
    const double processStart = bench::processCpuSeconds();
    const auto start = bench::Clock::now();
    std::this_thread::sleep_for(window);
    const double seconds = bench::secondsSince(start);
    const double library = (LibraryThreadCpuSeconds() - libraryStart) / seconds * 100.0;
    const double process = (bench::processCpuSeconds() - processStart) / seconds * 100.0;
    const double rssAfter = ResidentMegabytes();

    const std::string suffix = std::to_string(uids.size());
    const bool met = bench::reportValue("session_idle_cpu_" + suffix, library, "%core", "value<1");
    // The whole client process: the library and the P2P layer's network threads (keep-alives).
    bench::reportValue("session_idle_process_cpu_" + suffix, process, "%core", "value<100");
    bench::reportValue("session_idle_memory_" + suffix, rssAfter - rssBefore, "MB", "value<100");
    lv.DelAllSession();
    return met;
}

// What a held pan/tilt pad and a busy settings window send in `window`: a pulse (a move and a
// stop) every 40 ms and the record schedule every 200 ms, at the pace they are made, to a camera
// whose link carries far less.
bool BenchCommandBurst(Linkvane& lv, const QString& uid, std::chrono::milliseconds window) {
    lv.AddSession(uid, QStringLiteral("Burst"), QString::fromLatin1(kPassword));
    Watcher watcher;
    watcher.Watch(lv.GetSession(uid));
    lv.Reconnect(uid);
    if (!watcher.WaitOnline(1, 10s)) {
        std::fprintf(stderr, "the burst camera did not come online\n");
        return false;
    }
    IOSendThread* sender = lv.GetIOSend(uid);
    std::this_thread::sleep_for(1s);
    const double residentBefore = ResidentMegabytes();
    double mostResident = residentBefore;
    std::size_t mostQueued = 0;
    std::uint64_t mostUnconfirmed = 0;
    const int types[] = {IoPtzCommand, IoSetRecordScheduleReq};
    const auto sample = [&] {
        mostResident = std::max(mostResident, ResidentMegabytes());
        mostQueued = std::max(mostQueued, sender->Pending());
        std::uint64_t unconfirmed = 0;
        for (const int type : types)
            unconfirmed += sender->Delivered(type).unconfirmed;
        mostUnconfirmed = std::max(mostUnconfirmed, unconfirmed);
    };
    SMsgAVIoctrlPtzCmd move{};
    move.control = PTZ_LEFT;
    SMsgAVIoctrlPtzCmd stop{};
    stop.control = PTZ_STOP;
    SMsgAVIoctrlRecordSchedule schedule{};
    std::uint64_t posted = 0;
    std::uint64_t refused = 0;
    const auto post = [&](int type, const auto& record) {
        ++posted;
        if (!lv.PostIOCtrl(uid, type, reinterpret_cast<const char*>(&record), sizeof record))
            ++refused;
    };
    constexpr auto kPulse = 40ms;
    const auto start = bench::Clock::now();
    auto next = start;
    for (int tick = 0; bench::Clock::now() - start < window; ++tick) {
        post(IoPtzCommand, move);
        post(IoPtzCommand, stop);
        if (tick % 5 == 0)
            post(IoSetRecordScheduleReq, schedule);
        sample();
        next += kPulse;
        std::this_thread::sleep_until(next);
    }
    std::printf("# session_command_burst: %llu commands posted in %.0f s, %llu refused at the queue's bound\n",
                static_cast<unsigned long long>(posted), bench::secondsSince(start),
                static_cast<unsigned long long>(refused));
    bool met = bench::report("session_command_burst_peak_memory", mostResident, residentBefore, "MB", "<=1.05");
    met &= bench::reportValue("session_command_burst_memory_growth", mostResident - residentBefore, "MB", "value<2");
    met &= bench::reportValue("session_command_burst_most_queued", static_cast<double>(mostQueued), "commands",
                              "value<=" + std::to_string(IOSendThread::kMaxQueued));
    met &= bench::reportValue("session_command_burst_most_unconfirmed", static_cast<double>(mostUnconfirmed),
                              "commands", "value<=" + std::to_string(IOSendThread::kMaxUntaken));
    lv.DelSession(uid);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    const int idleCameras = options.smoke ? 5 : 100;
    CameraProcess cameras = StartCameraProcess(2 + idleCameras);

    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("work"));
    QDir::setCurrent(root.path() + QStringLiteral("/work"));
    setenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini", 1);
    setenv("SIGHTBOX_P2P_LAN_TARGETS", cameras.probeTarget.c_str(), 1);
    setenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1", 1);

    bool met = true;
    {
        Linkvane lv;
        if (lv.Initialize() != 1)
            return 2;
        const QString benchUid = QString::fromStdString(cameras.uids[0]);
        met &= BenchReconnect(lv, benchUid, options.smoke ? 3 : 41);
        met &= BenchPostRoundTrip(lv, benchUid, options.smoke ? 20 : 2001);
        met &= BenchCommandBurst(lv, QString::fromStdString(cameras.uids[1]), options.smoke ? 2s : 60s);
        const std::vector<std::string> idle(cameras.uids.begin() + 2, cameras.uids.end());
        met &= BenchIdle(lv, idle, options.smoke ? 1s : 10s);
        lv.DeInitialize();
    }
    StopCameraProcess(cameras);
    return (options.smoke || met) ? 0 : 1;
}
