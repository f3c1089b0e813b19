#pragma once

// Reading and writing relay protocol messages (RelayWire.h) on an Asio TCP socket, shared by the
// relay server, the client's relay path and the device's registration.

#include "common/Asio.h"
#include "common/RelayWire.h"

#include <functional>
#include <memory>

namespace p2p::relay {

using MessageBuffer = std::array<uint8_t, maxMessageSize>;
// error is set (and header and body empty) when the socket failed or the header broke the protocol
// (asio::error::invalid_argument); the caller closes the connection.
using MessageHandler =
    std::function<void(const asio::error_code& error, Header header, std::span<const uint8_t> body)>;

// Reads exactly one message: never a byte beyond it, so that whatever follows on the socket (the
// spliced stream) is left for its next reader. socket and buffer must outlive the operation; the
// handler runs on the socket's executor.
void readMessage(Tcp::socket& socket, MessageBuffer& buffer, MessageHandler handler);

// Writes one message; the buffer lives in the operation.
void writeMessage(Tcp::socket& socket, std::vector<uint8_t> message,
                  std::function<void(const asio::error_code&)> handler);

} // namespace p2p::relay
