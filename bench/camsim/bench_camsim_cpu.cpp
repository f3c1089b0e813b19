// CPU cost of the camera emulator: the camsim program serving 9 cameras at 1280x720, 25 fps with
// sound, every stream received by a client, against the same program serving one camera, both
// measured in this run. The emulator runs as its own process so that only its CPU time counts
// (the receiving clients run here).

#include "BenchReport.h"
#include "ChildProcess.h"

#include "records/Records.h"

#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct CameraLine {
    std::string uid;
    std::string password;
};

std::string camsimPath() {
    const char* tree = std::getenv("SIGHTBOX_TREE");
    const std::string base = tree ? tree : "../tree";
    return base + "/bin/camsim";
}

double processCpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::stoull(field);
        } else if (i == 15) {
            stime = std::stoull(field);
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// One camsim process, stopped when this goes out of scope.
class Emulator {
public:
    Emulator(int cameras, const std::filesystem::path& state) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            return;
        }
        const std::string path = camsimPath();
        const std::vector<std::string> arguments = {
            path, "--state", state.string(), "--cameras", std::to_string(cameras), "--loop-seconds", "4"};
        // A free probe port of its own (told on standard output), so that nothing else answers.
        setenv("SIGHTBOX_P2P_LAN_PORT", "0", 1);
        // Port 1 on loopback, where nothing listens: the cameras register with no relay (the
        // default relay port belongs to whoever runs one there).
        setenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1", 1);
        // Tied to this process, so that an interrupted run leaves no emulator behind.
        std::string error;
        m_pid = testsupport::spawnTiedToParent(arguments,
                                               {testsupport::Redirect::copyOf(STDOUT_FILENO, pipeFds[1]),
                                                testsupport::Redirect::toFile(STDIN_FILENO, "/dev/null", O_RDONLY),
                                                testsupport::Redirect::toFile(STDERR_FILENO, "/dev/null", O_WRONLY)},
                                               error);
        close(pipeFds[1]);
        if (m_pid <= 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            m_pid = -1;
            close(pipeFds[0]);
            return;
        }
        FILE* output = fdopen(pipeFds[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, output)) {
            std::string text(line);
            char uid[64] = {}, password[64] = {};
            int port = 0;
            if (std::sscanf(line, "camera %*d: uid %63s name \"%*[^\"]\" password %63s", uid, password) ==
                2) {
                m_cameras.push_back({uid, password});
            } else if (std::sscanf(line, "camsim: LAN probe port %d", &port) == 1) {
                m_probePort = port;
            } else if (text.find("running") != std::string::npos) {
                break;
            }
        }
        m_output = output;
    }
    ~Emulator() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_output) {
            std::fclose(m_output);
        }
    }
    pid_t pid() const { return m_pid; }
    int probePort() const { return m_probePort; }
    const std::vector<CameraLine>& cameras() const { return m_cameras; }

private:
    pid_t m_pid = -1;
    int m_probePort = 0;
    FILE* m_output = nullptr;
    std::vector<CameraLine> m_cameras;
};

struct Result {
    double cpuPercent = -1;
    double videoFramesPerSecond = 0;
};

// Starts `count` cameras, receives all their video and sound, and measures the emulator's CPU.
Result measure(int count, double seconds) {
    const auto state = std::filesystem::temp_directory_path() /
                       ("camsim_bench_" + std::to_string(getpid()) + "_" + std::to_string(count));
    std::filesystem::remove_all(state);
    Result result;
    {
        Emulator emulator(count, state);
        if (emulator.pid() <= 0 || static_cast<int>(emulator.cameras().size()) != count ||
            !emulator.probePort()) {
            std::fprintf(stderr, "the emulator did not start %d cameras\n", count);
            return result;
        }
        p2p::P2PConfig config;
        config.relayHosts.clear();
        config.lanTargets = {{"127.0.0.1", static_cast<uint16_t>(emulator.probePort())}};
        p2p::setClientConfigOverride(config);
        IOTC_Initialize(0, nullptr, nullptr, nullptr, nullptr);
        avInitialize(64);

        std::vector<std::pair<int, int>> sessions;
        for (const CameraLine& camera : emulator.cameras()) {
            const int session = IOTC_Get_SessionID();
            if (IOTC_Connect_ByUID_Parallel(camera.uid.c_str(), session) < 0) {
                std::fprintf(stderr, "cannot connect to %s\n", camera.uid.c_str());
                continue;
            }
            const int channel =
                avClientStart2(session, "admin", camera.password.c_str(), 5, nullptr, 0, nullptr);
            if (channel < 0) {
                std::fprintf(stderr, "cannot log in to %s: %d\n", camera.uid.c_str(), channel);
                IOTC_Session_Close(session);
                continue;
            }
            avSendIOCtrl(channel, IoVideoPrepare, nullptr, 0);
            avSendIOCtrl(channel, IoVideoStart, nullptr, 0);
            avSendIOCtrl(channel, IoAudioStart, nullptr, 0);
            sessions.emplace_back(session, channel);
        }

        std::atomic<bool> stop{false};
        std::atomic<long> videoFrames{0};
        std::vector<std::thread> receivers;
        for (const auto& [session, channel] : sessions) {
            receivers.emplace_back([&, channel = channel] {
                std::vector<char> buffer(524288);
                char info[16];
                unsigned number = 0;
                while (!stop) {
                    const int ready = P2P_Wait_Media(channel, P2P_MEDIA_VIDEO | P2P_MEDIA_AUDIO, 100);
                    if (ready < 0 && ready != P2P_AV_ER_TIMEOUT) {
                        return;
                    }
                    if (ready > 0 && (ready & P2P_MEDIA_VIDEO) &&
                        avRecvFrameData2(channel, buffer.data(), static_cast<int>(buffer.size()), nullptr,
                                         nullptr, info, 16, nullptr, &number) >= 0) {
                        ++videoFrames;
                    }
                    if (ready > 0 && (ready & P2P_MEDIA_AUDIO)) {
                        avRecvAudioData(channel, buffer.data(), static_cast<int>(buffer.size()), info, 16,
                                        &number);
                    }
                }
            });
        }

        // Settle (first key frames, queues), then measure.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const double cpuStart = processCpuSecondsOf(emulator.pid());
        const long framesStart = videoFrames;
        const auto start = bench::Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double wall = bench::secondsSince(start);
        result.cpuPercent = (processCpuSecondsOf(emulator.pid()) - cpuStart) / wall * 100;
        result.videoFramesPerSecond = double(videoFrames - framesStart) / wall;

        stop = true;
        for (auto& receiver : receivers) {
            receiver.join();
        }
        for (const auto& [session, channel] : sessions) {
            avClientStop(channel);
            IOTC_Session_Close(session);
        }
        avDeInitialize();
        IOTC_DeInitialize();
        p2p::setClientConfigOverride(std::nullopt);
    }
    std::filesystem::remove_all(state);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    const double seconds = options.smoke ? 1.0 : 10.0;

    const Result one = measure(1, seconds);
    const Result nine = measure(9, seconds);
    if (one.cpuPercent < 0 || nine.cpuPercent < 0) {
        return 1;
    }
    std::printf("camsim: %.1f video frames/s received from 1 camera, %.1f from 9\n", one.videoFramesPerSecond,
                nine.videoFramesPerSecond);
    bench::report("camsim_cpu_9_cameras_720p25_audio", nine.cpuPercent, one.cpuPercent, "%core", "value<10");
    // The goal is on the 9-camera figure itself; the one-camera cost beside it shows how it scales.
    const bool met = nine.cpuPercent < 10 && nine.videoFramesPerSecond > 9 * 25 * 0.8;
    return (options.smoke || met) ? 0 : 1;
}
