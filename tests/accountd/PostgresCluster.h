#pragma once

// A private PostgreSQL cluster for tests and benchmarks: initdb and pg_ctl in a temporary folder,
// listening only on a Unix socket in that folder, stopped and removed by the destructor. initdb
// refuses to run as root, so as root the cluster runs as the unprivileged user "nobody" (the
// folder is handed to it); the account server, still root, reaches the socket all the same.
//
//   accounttest::PostgresCluster cluster;
//   ASSERT_TRUE(cluster.start()) << cluster.error();
//   std::string url = cluster.createDatabase();   // a fresh, empty database per call

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace accounttest {

class PostgresCluster {
public:
    PostgresCluster() = default;
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster() {
        stop();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    static std::string binaries() {
        const char* configured = std::getenv("SIGHTBOX_POSTGRES_BIN");
        return configured && *configured ? configured : "/usr/lib/postgresql/15/bin";
    }
    static bool available() { return access((binaries() + "/initdb").c_str(), X_OK) == 0; }

    bool start() {
        if (running_)
            return true;
        if (folder_.empty() && !makeFolder())
            return false;
        if (!std::filesystem::exists(folder_ + "/data/PG_VERSION") &&
            !run({binaries() + "/initdb", "-D", folder_ + "/data", "-U", "sightbox", "--auth=trust", "-E", "UTF8",
                  "--no-locale", "--no-sync"},
                 "initdb"))
            return false;
        // Small and fast: a test cluster needs neither durability nor many connections.
        const std::string settings = "-k " + folder_ + " -c listen_addresses= -c fsync=off -c synchronous_commit=off "
                                     "-c full_page_writes=off -c shared_buffers=16MB -c max_connections=60";
        if (!run({binaries() + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/server.log", "-w", "-t", "60",
                  "-o", settings, "start"},
                 "pg_ctl start"))
            return false;
        running_ = true;
        startWatchdog();
        return true;
    }

    void stop() {
        stopWatchdog();
        if (running_)
            run({binaries() + "/pg_ctl", "-D", folder_ + "/data", "-m", "fast", "-w", "-t", "60", "stop"}, "pg_ctl stop");
        running_ = false;
    }
    // Stops and starts the cluster: every open connection is cut.
    bool restart() {
        stop();
        return start();
    }

    // A new empty database; its postgresql:// URL, or empty with the reason in error().
    std::string createDatabase() {
        static std::atomic<int> counter{0};
        const std::string name = "accounts_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        PGconn* connection = PQconnectdb(("host=" + folder_ + " user=sightbox dbname=postgres").c_str());
        bool made = PQstatus(connection) == CONNECTION_OK;
        if (made) {
            PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
            made = PQresultStatus(result) == PGRES_COMMAND_OK;
            if (!made)
                error_ = PQresultErrorMessage(result);
            PQclear(result);
        } else {
            error_ = PQerrorMessage(connection);
        }
        PQfinish(connection);
        return made ? url(name) : std::string();
    }

    std::string url(const std::string& database) const {
        return "postgresql://sightbox@/" + database + "?host=" + folder_;
    }
    const std::string& folder() const { return folder_; }
    const std::string& error() const { return error_; }

private:
    static bool asRoot() { return geteuid() == 0; }

    bool makeFolder() {
        // Short: the socket's path must fit in 107 bytes.
        std::string pattern = "/tmp/sbpg-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        folder_ = pattern;
        if (asRoot()) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                error_ = "cannot hand " + folder_ + " to the user nobody";
                return false;
            }
        }
        return true;
    }

    // Runs a PostgreSQL program to its end, as "nobody" when this process is root.
    bool run(std::vector<std::string> arguments, const std::string& what) {
        if (asRoot()) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                error_ = "no user nobody to run PostgreSQL as";
                return false;
            }
            arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"});
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = folder_ + "/tools.log";
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Run from a folder the unprivileged user may enter.
        posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error_ = what + " failed; see " + log;
            return false;
        }
        return true;
    }

    // A PostgreSQL server outlives the process that started it. Should this process die without
    // its destructor (a crash, a test's time-out), a small shell that reads the end of a pipe only
    // this process holds sees it close, stops the cluster and removes its folder. The orderly end
    // writes "keep" first and the shell leaves without touching the cluster. (A shell that slept
    // until a signal left its sleep behind now and then, holding the test's output open, so the
    // test runner waited for it until the time limit.)
    void startWatchdog() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        const std::string asOwner = asRoot() ? "/usr/bin/setpriv --reuid=nobody --regid=nogroup --clear-groups -- " : "";
        const std::string cleanUp = asOwner + binaries() + "/pg_ctl -D " + folder_ + "/data -m immediate stop; rm -rf " +
                                    folder_;
        std::vector<std::string> arguments = {
            "/bin/sh", "-c", "if read -r word && [ \"$word\" = keep ]; then exit 0; fi; " + cleanUp};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&watchdog_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            watchdog_ = -1;
            ::close(fds[1]);
        } else {
            watchdogPipe_ = fds[1];
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
    }
    void stopWatchdog() {
        if (watchdog_ <= 0)
            return;
        const char keep[] = "keep\n";
        [[maybe_unused]] const ssize_t written = ::write(watchdogPipe_, keep, sizeof keep - 1);
        ::close(watchdogPipe_);
        watchdogPipe_ = -1;
        int status = 0;
        waitpid(watchdog_, &status, 0);
        watchdog_ = -1;
    }

    std::string folder_;
    std::string error_;
    bool running_ = false;
    pid_t watchdog_ = -1;
    int watchdogPipe_ = -1; // the write end; its closing tells the watchdog this process is gone
};

} // namespace accounttest
