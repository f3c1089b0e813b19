#pragma once

// The account server program (sightbox-accountd) run as a child process on a free loopback port
// with a throw-away state folder, for tests and benchmarks. Header-only, plain C++, so GoogleTest
// programs, window tests and benchmarks can all use it.
//
//   accounttest::AccountServerProcess server;
//   ASSERT_TRUE(server.start()) << server.error();
//   server.addUser("demo@example.com", "secret1");
//   server.baseUrl();   // "https://127.0.0.1:<port>"
//   server.caFile();    // the certificate a client must trust
//
// The program is SIGHTBOX_ACCOUNTD_BINARY when the build defines it, else
// $SIGHTBOX_TREE/bin/sightbox-accountd. It ends with the thread that started it, should that
// die without the destructor (tests/ChildProcess.h).

#include "../ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace accounttest {

class AccountServerProcess {
public:
    AccountServerProcess() = default;
    AccountServerProcess(const AccountServerProcess&) = delete;
    AccountServerProcess& operator=(const AccountServerProcess&) = delete;
    ~AccountServerProcess() {
        stop();
        if (!stateFolder_.empty() && ownsStateFolder_) {
            std::error_code ignored;
            std::filesystem::remove_all(stateFolder_, ignored);
        }
    }

    static std::string binary() {
#ifdef SIGHTBOX_ACCOUNTD_BINARY
        return SIGHTBOX_ACCOUNTD_BINARY;
#else
        const char* tree = std::getenv("SIGHTBOX_TREE");
        return std::string(tree ? tree : ".") + "/bin/sightbox-accountd";
#endif
    }

    // Keeps everything in this PostgreSQL database (a postgresql:// URL) instead of SQLite in the
    // state folder, for the server and the seeding commands. Before start().
    void setDatabase(const std::string& url) { database_ = url; }
    const std::string& database() const { return database_; }
    // A second server of the same deployment: the other's state folder (its camera password key,
    // certificate and outbox) and database. Before start(); the other one outlives this one.
    void shareDeploymentOf(const AccountServerProcess& other) {
        stateFolder_ = other.stateFolder_;
        database_ = other.database_;
        ownsStateFolder_ = false;
    }

    // Starts the server with the extra options (e.g. {"--session-idle", "2"}) on `port` (0: a
    // free one) and waits for its "listening on" line. The state folder is made once and kept
    // across stop()/start(), so a restarted server has the same accounts and certificate but no
    // sessions. False with the reason in error().
    bool start(const std::vector<std::string>& extra = {}, int port = 0) {
        stop();
        if (stateFolder_.empty() && !makeStateFolder())
            return false;
        std::vector<std::string> arguments = {binary(), "--state", stateFolder_, "--listen",
                                              "127.0.0.1:" + std::to_string(port)};
        if (!database_.empty())
            arguments.insert(arguments.end(), {"--database", database_});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        int output = -1;
        pid_ = spawn(arguments, -1, &output);
        if (pid_ <= 0)
            return false;
        options_ = extra;
        baseUrl_.clear();
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (readLine(output, deadline, line)) {
            const std::string trust = "trust certificate ";
            const std::string listening = "listening on ";
            if (auto at = line.find(trust); at != std::string::npos)
                caFile_ = line.substr(at + trust.size());
            if (auto at = line.find(listening); at != std::string::npos) {
                baseUrl_ = line.substr(at + listening.size());
                lastPort_ = this->port();
                break;
            }
        }
        close(output);
        if (baseUrl_.empty()) {
            error_ = "the account server did not start (last line: \"" + line + "\")";
            stop();
            return false;
        }
        return true;
    }

    // Stops and starts again on the same port with the same options: every session ends, the
    // address the program was given stays valid.
    bool restart() { return start(options_, lastPort_); }

    // SIGTERM and wait. The address stays known (a stopped server is an unreachable one).
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        pid_ = -1;
    }
    // Freezes the server (SIGSTOP) and returns once every thread of it has stopped: a signal only
    // takes effect when the process is next scheduled, and on a busy machine its other threads
    // could still answer a request in between.
    bool freeze() {
        if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0)
            return false;
        int status = 0;
        return waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    // Lets a frozen server go on.
    void thaw() {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
    }
    // How the last stopped server ended: its exit code, or minus the signal that killed it.
    int exitCode() const { return exitCode_; }

    // Seeding through the program's own command line (works while the server runs).
    bool addUser(const std::string& email, const std::string& password) {
        return runWithInput({"add-user", email}, password);
    }
    bool addCamera(const std::string& email, const std::string& uid, const std::string& name,
                   const std::string& password) {
        return runWithInput({"add-camera", email, uid, name}, password);
    }

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& baseUrl() const { return baseUrl_; }             // "https://127.0.0.1:<port>"
    const std::string& caFile() const { return caFile_; }               // PEM file to trust
    const std::string& stateFolder() const { return stateFolder_; }
    std::string outboxFolder() const { return stateFolder_ + "/outbox"; }
    // Everything the server and the seeding commands logged (two servers of one deployment log
    // into one file).
    std::string logFile() const { return stateFolder_ + "/server.log"; }
    std::string host() const { return "127.0.0.1"; }
    int port() const {
        const auto colon = baseUrl_.rfind(':');
        return colon == std::string::npos ? -1 : std::atoi(baseUrl_.c_str() + colon + 1);
    }
    const std::string& error() const { return error_; }

private:
    bool makeStateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sightbox-accountd-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary state folder";
            return false;
        }
        stateFolder_ = pattern;
        return true;
    }

    // Starts the program; with input >= 0 it becomes the child's standard input; with output
    // set, the child's standard output is readable there.
    pid_t spawn(const std::vector<std::string>& arguments, int input, int* output) {
        int pipeFds[2] = {-1, -1};
        if (output && pipe2(pipeFds, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            return -1;
        }
        const std::string log = logFile();
        std::vector<testsupport::Redirect> redirects;
        if (output)
            redirects.push_back(testsupport::Redirect::copyOf(STDOUT_FILENO, pipeFds[1]));
        else // a seeding command's report goes to the log, not into a test's or benchmark's output
            redirects.push_back(testsupport::Redirect::toFile(STDOUT_FILENO, log));
        if (input >= 0)
            redirects.push_back(testsupport::Redirect::copyOf(STDIN_FILENO, input));
        redirects.push_back(testsupport::Redirect::toFile(STDERR_FILENO, log));
        const pid_t pid = testsupport::spawnTiedToParent(arguments, redirects, error_);
        if (output) {
            close(pipeFds[1]);
            *output = pipeFds[0];
            if (pid <= 0) {
                close(pipeFds[0]);
                *output = -1;
            }
        }
        return pid;
    }

    bool runWithInput(const std::vector<std::string>& command, const std::string& secret) {
        if (stateFolder_.empty() && !makeStateFolder())
            return false;
        int input[2];
        if (pipe2(input, O_CLOEXEC) != 0)
            return false;
        std::vector<std::string> arguments = {binary(), "--state", stateFolder_};
        if (!database_.empty())
            arguments.insert(arguments.end(), {"--database", database_});
        arguments.insert(arguments.end(), command.begin(), command.end());
        const pid_t pid = spawn(arguments, input[0], nullptr);
        close(input[0]);
        const std::string line = secret + "\n";
        const bool written = pid > 0 && write(input[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(input[1]);
        if (pid <= 0)
            return false;
        int status = 0;
        waitpid(pid, &status, 0);
        if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error_ = "sightbox-accountd " + command[0] + " failed";
            return false;
        }
        return true;
    }

    static bool readLine(int fd, std::chrono::steady_clock::time_point deadline, std::string& line) {
        line.clear();
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd entry{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (poll(&entry, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0)
                continue;
            char c = 0;
            if (read(fd, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            line.push_back(c);
        }
        return false;
    }

    pid_t pid_ = -1;
    int exitCode_ = 0;
    int lastPort_ = 0;
    std::vector<std::string> options_;
    std::string stateFolder_;
    bool ownsStateFolder_ = true;
    std::string database_;
    std::string baseUrl_;
    std::string caFile_;
    std::string error_;
};

} // namespace accounttest
