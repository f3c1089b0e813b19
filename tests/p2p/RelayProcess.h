#pragma once

// The relay server program run as a child process on a loopback port, for tests and benchmarks.
// It ends with the thread that started it, should that die without the destructor
// (tests/ChildProcess.h).

#include "../ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace p2ptest {

class RelayProcess {
public:
    RelayProcess() = default;
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;
    ~RelayProcess() { stop(); }

    // Starts sightbox-relay on 127.0.0.1:port (0: a free port) with the extra arguments and waits
    // for its "listening" line. False (with the reason in error) when it did not come up.
    bool start(uint16_t port, const std::vector<std::string>& extra, std::string& error) {
        stop();
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0) {
            error = "pipe failed";
            return false;
        }
        std::vector<std::string> arguments = {SIGHTBOX_RELAY_BINARY, "--listen",
                                              "127.0.0.1:" + std::to_string(port)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        pid_ = testsupport::spawnTiedToParent(arguments, {testsupport::Redirect::copyOf(STDOUT_FILENO, output[1])},
                                              error);
        close(output[1]);
        if (pid_ <= 0) {
            close(output[0]);
            pid_ = -1;
            return false;
        }
        const std::string line = readLine(output[0], std::chrono::seconds(5));
        close(output[0]);
        const auto colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
            error = "the relay did not start: \"" + line + "\"";
            stop();
            return false;
        }
        port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
        return true;
    }

    // SIGTERM and wait; kill() instead for a relay that dies without cleaning up.
    void stop() { end(SIGTERM); }
    void kill() { end(SIGKILL); }

    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // Resident memory of the relay process in KiB (VmRSS), or -1.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmRSS:") {
                long value = -1;
                status >> value;
                return value;
            }
            status.ignore(4096, '\n');
        }
        return -1;
    }

private:
    void end(int signal) {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    static std::string readLine(int fd, std::chrono::milliseconds limit) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd entry{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (poll(&entry, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0)
                continue;
            char c = 0;
            if (read(fd, &c, 1) != 1 || c == '\n')
                break;
            line.push_back(c);
        }
        return line;
    }

    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

} // namespace p2ptest
