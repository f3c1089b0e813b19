#pragma once

// Starts a program the tests talk to (the account server, the relay, the camera emulator) so that
// it ends with the test: a test killed by a signal, by a crash or by ctest's time-out runs no
// destructor, and a child started with posix_spawn would keep running, holding its port and
// folder. This one gets SIGTERM when the thread that started it ends, so start it from a thread
// that outlives it (the test's main thread). Header-only, plain POSIX.
//
//   std::vector<testsupport::Redirect> redirects = {testsupport::Redirect::toFile(STDERR_FILENO, log)};
//   const pid_t pid = testsupport::spawnTiedToParent({binary, "--listen", "127.0.0.1:0"}, redirects, error);

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// One of the child's descriptors, set before the program starts: a copy of one of ours, or a file.
struct Redirect {
    int target = -1;
    int from = -1;     // dup2(from, target) when >= 0
    std::string path;  // else open(path, flags, 0600) as target
    int flags = 0;

    static Redirect copyOf(int target, int from) { return {target, from, {}, 0}; }
    static Redirect toFile(int target, const std::string& path, int flags = O_WRONLY | O_CREAT | O_APPEND) {
        return {target, -1, path, flags};
    }
};

namespace detail {

// Between fork and exec the child may only make async-signal-safe calls: everything it needs is
// prepared before the fork, and a failure is reported as errno through `report`.
[[noreturn]] inline void becomeProgram(pid_t parent, char* const* argv, const std::vector<Redirect>& redirects,
                                       int report) {
    int failure = 0;
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        failure = errno;
    // The parent may have died before the death signal was armed; then nobody would send it.
    else if (getppid() != parent)
        _exit(1);
    for (std::size_t i = 0; failure == 0 && i < redirects.size(); ++i) {
        const Redirect& redirect = redirects[i];
        int fd = redirect.from;
        if (fd < 0 && (fd = open(redirect.path.c_str(), redirect.flags | O_CLOEXEC, 0600)) < 0) {
            failure = errno;
            break;
        }
        // dup2 onto itself would keep O_CLOEXEC; a descriptor already in place needs no copy.
        if (fd == redirect.target ? fcntl(fd, F_SETFD, 0) != 0 : dup2(fd, redirect.target) < 0)
            failure = errno;
    }
    if (failure == 0) {
        execve(argv[0], argv, environ);
        failure = errno;
    }
    while (write(report, &failure, sizeof failure) < 0 && errno == EINTR) {
    }
    _exit(127);
}

} // namespace detail

// Starts arguments[0] (a path, not looked up in PATH) with the redirects applied in order. The
// child's pid, or -1 with the reason in `error` (the program could not be run: nothing to reap).
inline pid_t spawnTiedToParent(const std::vector<std::string>& arguments, const std::vector<Redirect>& redirects,
                               std::string& error) {
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int report[2];
    if (arguments.empty() || pipe2(report, O_CLOEXEC) != 0) {
        error = "cannot start a child process: " + std::string(arguments.empty() ? "no program" : std::strerror(errno));
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        detail::becomeProgram(parent, argv.data(), redirects, report[1]);
    close(report[1]);
    if (pid < 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(errno);
        close(report[0]);
        return -1;
    }
    // The report's write end closes at exec: no bytes mean the program runs.
    int failure = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == 0)
        return pid;
    waitpid(pid, nullptr, 0);
    error = "cannot start " + arguments[0] + ": " + std::strerror(got == sizeof failure ? failure : EIO);
    return -1;
}

} // namespace testsupport
