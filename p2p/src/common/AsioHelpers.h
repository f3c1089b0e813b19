#pragma once

// The two Asio routines every side repeats: opening a listening socket, and ending a pool of
// network threads without cutting off what they were still sending.

#include "common/Asio.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace p2p {

using WorkGuard = asio::executor_work_guard<asio::io_context::executor_type>;

// Opens, binds (address reuse on, so that a restart finds its port) and listens; the first error.
inline asio::error_code listenOn(Tcp::acceptor& acceptor, const Tcp::endpoint& endpoint) {
    asio::error_code code;
    acceptor.open(endpoint.protocol(), code);
    if (!code)
        acceptor.set_option(Tcp::acceptor::reuse_address(true), code);
    if (!code)
        acceptor.bind(endpoint, code);
    if (!code)
        acceptor.listen(asio::socket_base::max_listen_connections, code);
    return code;
}

// Lets the threads run the work already posted (closing sockets, last messages) for at most
// drainLimit, then stops the context and joins them.
inline void drainAndJoin(asio::io_context& io, std::optional<WorkGuard>& work,
                         std::vector<std::thread>& threads,
                         std::chrono::milliseconds drainLimit = std::chrono::seconds(2)) {
    work.reset();
    const auto deadline = std::chrono::steady_clock::now() + drainLimit;
    while (!io.stopped() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    io.stop();
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
    threads.clear();
}

} // namespace p2p
