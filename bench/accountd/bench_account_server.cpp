// The account server program on a loopback port, through HTTPS:
//   - a login (the Argon2id check included), median; beside it the hash's own cost in-process
//     with the same crypto_pwhash limits;
//   - 200 concurrent clients, each on its own kept-alive connection, listing their cameras
//     back to back for 10 s: p99 latency and errors. The clients are driven by two event-loop
//     threads, as load generators drive connections (AsyncListClients.h); the same load from
//     one blocking thread per client is printed beside it for comparison;
//   - the same 200 clients against the PostgreSQL store (a private cluster), judged against the
//     SQLite figures of the same run, and split over two servers on that one database, reported
//     against one server;
//   - a registration flood from one address: once the limit has engaged, the CPU time the
//     server spends on 1,000 more attempts within 10 s.

#include "AccountClient.h"
#include "AsyncListClients.h"
#include "AccountServerProcess.h"
#include "BenchReport.h"
#include "PostgresCluster.h"
#include "Secrets.h"

#include <sodium.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <mutex>
#include <thread>
#include <vector>

using namespace accounttest;

namespace {

double milliseconds(bench::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool benchLogin(AccountServerProcess& server, bool smoke) {
    const int rounds = smoke ? 3 : 25;
    AccountClient client(server.host(), server.port(), server.caFile());
    std::vector<double> logins;
    client.login("bench0@example.com", "bench-password"); // connection and TLS set up once
    for (int i = 0; i < rounds; ++i) {
        const auto start = bench::Clock::now();
        const Reply reply = client.login("bench0@example.com", "bench-password");
        logins.push_back(milliseconds(bench::Clock::now() - start));
        if (reply.code("loginRetValue") != 0) {
            std::fprintf(stderr, "login failed: %s\n", reply.body.c_str());
            return false;
        }
    }
    // The hash alone, with the limits the server uses.
    const accountd::HashCost cost = accountd::passwordHashCost();
    char hash[crypto_pwhash_STRBYTES];
    const std::string password = "bench-password";
    if (sodium_init() < 0 ||
        crypto_pwhash_str(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit) != 0)
        return false;
    std::vector<double> hashes;
    for (int i = 0; i < rounds; ++i) {
        const auto start = bench::Clock::now();
        if (crypto_pwhash_str_verify(hash, password.data(), password.size()) != 0)
            return false;
        hashes.push_back(milliseconds(bench::Clock::now() - start));
    }
    std::printf("account: crypto_pwhash_str (Argon2id) opslimit=%llu memlimit=%zu MiB\n", cost.opsLimit,
                cost.memLimit >> 20);
    const bool loginMet = bench::reportValue("account_login_median", bench::percentile(logins, 50), "ms", "value<300");
    bench::reportValue("account_pwhash_verify_median", bench::percentile(hashes, 50), "ms", "value<300");
    return loginMet;
}

// Logged-in session cookies of the seeded accounts; several clients share one account's
// session, as one person's several windows would.
std::vector<std::string> sessionCookies(AccountServerProcess& server, int accounts) {
    std::vector<std::string> cookies;
    for (int a = 0; a < accounts; ++a) {
        AccountClient client(server.host(), server.port(), server.caFile());
        const std::string email = "bench" + std::to_string(a) + "@example.com";
        if (client.login(email, "bench-password").code("loginRetValue") != 0)
            return {};
        cookies.push_back(client.cookie());
    }
    return cookies;
}

// The same load with one blocking client thread each, for comparison: the generator's own 200
// threads then wait for the two cores beside the server's, and that wait dominates the tail.
void threadPerClientLists(AccountServerProcess& server, const std::vector<std::string>& cookies, int clients,
                          std::chrono::seconds duration) {
    std::atomic<long> errors{0};
    std::mutex samplesMutex;
    std::vector<double> samples;
    std::barrier ready(clients + 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            AccountClient client(server.host(), server.port(), server.caFile());
            client.setCookie(cookies[static_cast<std::size_t>(c) % cookies.size()]);
            if (client.list().cameras.size() != 10) // connects and shakes hands before the clock runs
                ++errors;
            ready.arrive_and_wait();
            std::vector<double> mine;
            while (!stop) {
                const auto start = bench::Clock::now();
                const Reply reply = client.list();
                mine.push_back(milliseconds(bench::Clock::now() - start));
                if (reply.status != 200 || reply.cameras.size() != 10)
                    ++errors;
            }
            std::lock_guard lock(samplesMutex);
            samples.insert(samples.end(), mine.begin(), mine.end());
        });
    }
    ready.arrive_and_wait();
    std::this_thread::sleep_for(duration);
    stop = true;
    for (auto& thread : threads)
        thread.join();
    std::printf("account: thread per client, for comparison: %zu lists (%.0f per second), median %.1f ms, "
                "p99 %.1f ms, %ld errors\n",
                samples.size(), static_cast<double>(samples.size()) / static_cast<double>(duration.count()),
                bench::percentile(samples, 50), bench::percentile(samples, 99), errors.load());
}

struct ListFigures {
    std::vector<double> latenciesMs;
    double seconds = 0;
    long errors = 0;
    long reconnects = 0;
    std::string firstError;

    double perSecond() const { return seconds > 0 ? static_cast<double>(latenciesMs.size()) / seconds : 0; }
    double percentile(double p) const {
        std::vector<double> sorted = latenciesMs;
        return bench::percentile(sorted, p);
    }
};

// Kept-alive clients listing back to back, spread evenly over the servers of one deployment.
struct ListSetup {
    const char* label;
    std::vector<AccountServerProcess*> servers;
    std::vector<std::string> cookies;
    int clients = 200;
};

void runLists(const ListSetup& setup, std::chrono::milliseconds duration, ListFigures& figures) {
    std::vector<accountbench::ListLoadResult> results(setup.servers.size());
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < setup.servers.size(); ++i) {
        runs.emplace_back([&, i] {
            accountbench::ListLoad load;
            load.host = setup.servers[i]->host();
            load.port = setup.servers[i]->port();
            load.caFile = setup.servers[i]->caFile();
            load.cookies = setup.cookies;
            load.clients = setup.clients / static_cast<int>(setup.servers.size());
            load.threads = setup.servers.size() > 1 ? 1 : 2; // two generator threads in all
            load.duration = duration;
            results[i] = accountbench::RunListLoad(load);
        });
    }
    for (std::thread& run : runs)
        run.join();
    for (const auto& result : results) {
        figures.latenciesMs.insert(figures.latenciesMs.end(), result.latenciesMs.begin(), result.latenciesMs.end());
        figures.errors += result.errors;
        figures.reconnects += result.reconnects;
        if (figures.firstError.empty())
            figures.firstError = result.firstError;
    }
    figures.seconds += std::chrono::duration<double>(duration).count();
}

// The set-ups take turns, round after round, so that the load other work puts on the machine
// meanwhile falls on all of them alike and their ratios stay fair.
std::vector<ListFigures> interleavedLists(const std::vector<ListSetup>& setups, int rounds,
                                          std::chrono::milliseconds each) {
    std::vector<ListFigures> figures(setups.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < setups.size(); ++i)
            runLists(setups[i], each, figures[i]);
    for (std::size_t i = 0; i < setups.size(); ++i) {
        const ListFigures& f = figures[i];
        std::printf("account: %s: %d clients on %zu server(s), %zu lists in %.0f s (%.0f per second), median %.1f ms, "
                    "p99 %.1f ms, %ld reconnections, %ld errors%s%s\n",
                    setups[i].label, setups[i].clients, setups[i].servers.size(), f.latenciesMs.size(), f.seconds,
                    f.perSecond(), f.percentile(50), f.percentile(99), f.reconnects, f.errors,
                    f.firstError.empty() ? "" : ", first: ", f.firstError.c_str());
    }
    return figures;
}

bool seedAccounts(AccountServerProcess& server, int accounts) {
    for (int a = 0; a < accounts; ++a) {
        const std::string email = "bench" + std::to_string(a) + "@example.com";
        if (!server.addUser(email, "bench-password")) {
            std::fprintf(stderr, "%s\n", server.error().c_str());
            return false;
        }
        for (int c = 0; c < 10; ++c)
            server.addCamera(email, "BENCH" + std::to_string(a) + "X" + std::to_string(c), "Camera " + std::to_string(c),
                             "pw-" + std::to_string(c));
    }
    return true;
}

// 200 clients listing against SQLite, against PostgreSQL, and against two servers on that one
// PostgreSQL database.
bool benchConcurrentLists(AccountServerProcess& sqliteServer, int accounts, bool smoke) {
    const int clients = smoke ? 10 : 200;
    const std::vector<std::string> sqliteCookies = sessionCookies(sqliteServer, accounts);
    if (sqliteCookies.empty())
        return false;
    std::vector<ListSetup> setups = {{"SQLite", {&sqliteServer}, sqliteCookies, clients}};

    PostgresCluster cluster;
    AccountServerProcess postgres, second;
    if (PostgresCluster::available()) {
        const std::string database = cluster.start() ? cluster.createDatabase() : std::string();
        if (database.empty()) {
            std::fprintf(stderr, "%s\n", cluster.error().c_str());
            return false;
        }
        postgres.setDatabase(database);
        if (!seedAccounts(postgres, accounts) || !postgres.start({"--quiet"})) {
            std::fprintf(stderr, "%s\n", postgres.error().c_str());
            return false;
        }
        second.shareDeploymentOf(postgres);
        if (!second.start({"--quiet"})) {
            std::fprintf(stderr, "%s\n", second.error().c_str());
            return false;
        }
        const std::vector<std::string> cookies = sessionCookies(postgres, accounts);
        if (cookies.empty())
            return false;
        setups.push_back({"PostgreSQL", {&postgres}, cookies, clients});
        setups.push_back({"PostgreSQL, two servers", {&postgres, &second}, cookies, clients});
    } else {
        std::printf("account: PostgreSQL not installed; its figures are left out\n");
    }

    const std::vector<ListFigures> figures =
        interleavedLists(setups, smoke ? 1 : 5, smoke ? std::chrono::milliseconds(500) : std::chrono::seconds(2));
    const ListFigures& sqlite = figures[0];
    bool met = bench::reportValue("account_list_200_clients_p99", sqlite.percentile(99), "ms", "value<=50");
    bench::reportValue("account_list_200_clients_median", sqlite.percentile(50), "ms", "value<=50");
    met = bench::reportValue("account_list_200_clients_errors", static_cast<double>(sqlite.errors), "count", "value<1") &&
          met && !sqlite.latenciesMs.empty();
    if (figures.size() == 3) {
        const ListFigures& one = figures[1];
        const ListFigures& two = figures[2];
        met = bench::reportValue("account_list_200_clients_postgresql_p99", one.percentile(99), "ms", "value<=50") && met;
        met = bench::report("account_list_200_clients_postgresql_vs_sqlite", one.perSecond(), sqlite.perSecond(),
                            "lists/s", ">=0.7") &&
              met;
        met = bench::reportValue("account_list_200_clients_postgresql_errors", static_cast<double>(one.errors + two.errors),
                                 "count", "value<1") &&
              met;
        bench::report("account_list_200_clients_two_servers_vs_one", two.perSecond(), one.perSecond(), "lists/s", ">0");
        bench::reportValue("account_list_200_clients_two_servers_p99", two.percentile(99), "ms", "value<=50");
    }
    threadPerClientLists(sqliteServer, sqliteCookies, clients, smoke ? std::chrono::seconds(1) : std::chrono::seconds(10));
    return met;
}

// User plus system CPU seconds a process has used so far, from /proc.
double processCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stod(field);
        if (index == 15)
            break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One address registers new accounts until the limit engages, then keeps trying: 1,000 more
// attempts spread over 10 s, on one kept-alive connection and, for comparison, one new TLS
// connection each. The figure is the server's own CPU time for them.
bool benchRegistrationFlood(bool smoke) {
    AccountServerProcess server;
    if (!server.start({"--quiet"})) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return false;
    }
    AccountClient client(server.host(), server.port(), server.caFile());
    int admitted = 0;
    int attempt = 0;
    for (; attempt < 100; ++attempt) {
        const auto code = client.registerAccount("flood" + std::to_string(attempt) + "@example.com", "flood-password")
                              .code("registerRetValue");
        if (code == -4)
            break;
        admitted += code == 0;
    }
    std::printf("account: registration flood: the limit engaged after %d registrations\n", admitted);
    const int attempts = smoke ? 50 : 1000;
    const auto spread = smoke ? std::chrono::milliseconds(500) : std::chrono::milliseconds(10000);
    const auto flood = [&](bool newConnections) {
        const double before = processCpuSeconds(server.pid());
        long refused = 0;
        const auto start = bench::Clock::now();
        for (int i = 0; i < attempts; ++i) {
            std::this_thread::sleep_until(start + spread * i / attempts);
            const std::string email = "flood" + std::to_string(++attempt) + "@example.com";
            if (newConnections) {
                AccountClient fresh(server.host(), server.port(), server.caFile());
                refused += fresh.registerAccount(email, "flood-password").code("registerRetValue") == -4;
            } else {
                refused += client.registerAccount(email, "flood-password").code("registerRetValue") == -4;
            }
        }
        const double used = processCpuSeconds(server.pid()) - before;
        std::printf("account: registration flood (%s): %d attempts in %.1f s, %ld refused, server CPU %.3f s\n",
                    newConnections ? "a new TLS connection each" : "one kept-alive connection", attempts,
                    bench::secondsSince(start), refused, used);
        return std::pair<double, long>(used, refused);
    };
    const auto [keptAlive, refusedKept] = flood(false);
    const auto [fresh, refusedFresh] = flood(true);
    const bool met = bench::reportValue("account_registration_flood_1000_cpu", keptAlive, "core-s", "value<0.2");
    // For comparison only: here nearly all of it is the TLS handshakes, whose cost the machine's
    // OpenSSL settings (the key exchange group) decide, not the registration limit.
    bench::reportValue("account_registration_flood_1000_new_connections_cpu", fresh, "core-s", "value>=0");
    return met && refusedKept == attempts && refusedFresh == attempts;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    AccountServerProcess server;
    const int accounts = options.smoke ? 2 : 20;
    if (!seedAccounts(server, accounts))
        return 1;
    if (!server.start({"--quiet"})) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    bool met = benchLogin(server, options.smoke);
    met = benchConcurrentLists(server, accounts, options.smoke) && met;
    server.stop();
    met = benchRegistrationFlood(options.smoke) && met;
    return (met || options.smoke) ? 0 : 1;
}
