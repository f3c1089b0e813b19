#pragma once

// Standalone Asio with its OpenSSL stream; the one place that includes them.

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>
#include <asio/ssl.hpp>

namespace p2p {
using Tcp = asio::ip::tcp;
using Udp = asio::ip::udp;
using TlsStream = asio::ssl::stream<Tcp::socket>;
using Strand = asio::strand<asio::io_context::executor_type>;
} // namespace p2p
