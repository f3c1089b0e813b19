#pragma once

// Many kept-alive HTTPS clients of the account server driven by a few event-loop threads, the
// way load generators such as wrk drive their connections: each asks for its camera list again as
// soon as the previous answer is in. One blocking thread per client would put hundreds of
// threads of the generator itself on the machine's cores, and the time those threads wait for a
// core, not the server, would make the tail of the latencies.

#include <chrono>
#include <string>
#include <vector>

namespace accountbench {

struct ListLoad {
    std::string host;
    int port = 0;
    std::string caFile;
    std::vector<std::string> cookies; // "name=value"; client i uses cookies[i % size]
    int clients = 200;
    int threads = 2;
    std::chrono::milliseconds duration{10000};
    std::size_t camerasPerList = 10;
};

struct ListLoadResult {
    std::vector<double> latenciesMs; // of the lists asked for within the duration
    long errors = 0;                 // failed exchanges or lists not as expected
    long reconnects = 0;             // connections the server ended after its request limit
    std::string firstError;
};

ListLoadResult RunListLoad(const ListLoad& load);

} // namespace accountbench
