#pragma once

// Standalone Asio; the one place that includes it.

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

namespace p2p {
using Tcp = asio::ip::tcp;
using Udp = asio::ip::udp;
using Strand = asio::strand<asio::io_context::executor_type>;
} // namespace p2p
