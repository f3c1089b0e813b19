// The account server program on a loopback port, through HTTPS:
//   - a login (the Argon2id check included), median; beside it the hash's own cost in-process
//     with the same crypto_pwhash limits;
//   - 200 concurrent clients, each on its own kept-alive connection, listing their cameras
//     back to back for 10 s: p99 latency and errors. The clients are driven by two event-loop
//     threads, as load generators drive connections (AsyncListClients.h); the same load from
//     one blocking thread per client is printed beside it for comparison.

#include "AccountClient.h"
#include "AsyncListClients.h"
#include "AccountServerProcess.h"
#include "BenchReport.h"
#include "Secrets.h"

#include <sodium.h>

#include <atomic>
#include <barrier>
#include <cstdio>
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

bool benchConcurrentLists(AccountServerProcess& server, bool smoke) {
    const int clients = smoke ? 10 : 200;
    const std::vector<std::string> cookies = sessionCookies(server, smoke ? 2 : 20);
    if (cookies.empty())
        return false;
    accountbench::ListLoad load;
    load.host = server.host();
    load.port = server.port();
    load.caFile = server.caFile();
    load.cookies = cookies;
    load.clients = clients;
    load.duration = smoke ? std::chrono::seconds(1) : std::chrono::seconds(10);
    accountbench::ListLoadResult result = accountbench::RunListLoad(load);
    const double seconds = std::chrono::duration<double>(load.duration).count();
    std::printf("account: %d clients, %zu lists in %.0f s (%.0f per second), %ld reconnections, %ld errors%s%s\n",
                clients, result.latenciesMs.size(), seconds,
                static_cast<double>(result.latenciesMs.size()) / seconds, result.reconnects, result.errors,
                result.firstError.empty() ? "" : ", first: ", result.firstError.c_str());
    const bool p99Met = bench::reportValue("account_list_200_clients_p99", bench::percentile(result.latenciesMs, 99),
                                           "ms", "value<=50");
    bench::reportValue("account_list_200_clients_median", bench::percentile(result.latenciesMs, 50), "ms",
                       "value<=50");
    const bool errorsMet = bench::reportValue("account_list_200_clients_errors", static_cast<double>(result.errors),
                                              "count", "value<1");
    threadPerClientLists(server, cookies, clients, smoke ? std::chrono::seconds(1) : std::chrono::seconds(10));
    return p99Met && errorsMet && !result.latenciesMs.empty();
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options options = bench::parseOptions(argc, argv);
    AccountServerProcess server;
    const int accounts = options.smoke ? 2 : 20;
    for (int a = 0; a < accounts; ++a) {
        const std::string email = "bench" + std::to_string(a) + "@example.com";
        if (!server.addUser(email, "bench-password")) {
            std::fprintf(stderr, "%s\n", server.error().c_str());
            return 1;
        }
        for (int c = 0; c < 10; ++c)
            server.addCamera(email, "BENCH" + std::to_string(a) + "X" + std::to_string(c), "Camera " + std::to_string(c),
                             "pw-" + std::to_string(c));
    }
    if (!server.start({"--quiet"})) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    bool met = benchLogin(server, options.smoke);
    met = benchConcurrentLists(server, options.smoke) && met;
    return (met || options.smoke) ? 0 : 1;
}
