/*
 * Moves whole relay messages over a socket: a read takes the fixed-size header, has parseHeader
 * check it, then takes exactly the body it announces, and a write sends one finished message. Each
 * call reports once through its handler. Asio does not allow overlapping composed reads, or
 * overlapping composed writes, on one socket, so the next of a kind has to wait for that handler.
 */
#include "common/RelayIo.h"

namespace p2p::relay {

void readMessage(Tcp::socket& socket, MessageBuffer& buffer, MessageHandler handler) {
    asio::async_read(
        socket, asio::buffer(buffer.data(), headerSize),
        [&socket, &buffer, handler = std::move(handler)](const asio::error_code& error, size_t) mutable {
            if (error) {
                handler(error, {}, {});
                return;
            }
            const auto header = parseHeader(std::span<const uint8_t, headerSize>(buffer.data(), headerSize));
            if (!header) {
                handler(asio::error::invalid_argument, {}, {});
                return;
            }
            // Without a body there is nothing more to wait for, so the handler runs straight from
            // the header's completion.
            if (header->bodyLength == 0) {
                handler({}, *header, {});
                return;
            }
            // parseHeader admits only the one length its type allows, so the peer cannot choose
            // the size of this read. The body passed on is a view into buffer and holds only until
            // the next read into it.
            asio::async_read(
                socket, asio::buffer(buffer.data() + headerSize, header->bodyLength),
                [&buffer, header = *header, handler = std::move(handler)](const asio::error_code& bodyError,
                                                                          size_t) {
                    if (bodyError)
                        handler(bodyError, {}, {});
                    else
                        handler({}, header,
                                std::span<const uint8_t>(buffer.data() + headerSize, header.bodyLength));
                });
        });
}

void writeMessage(Tcp::socket& socket, std::vector<uint8_t> message,
                  std::function<void(const asio::error_code&)> handler) {
    // The completion handler shares ownership of the bytes, which keeps them at a fixed heap
    // address until the write has ended.
    auto owned = std::make_shared<std::vector<uint8_t>>(std::move(message));
    asio::async_write(
        socket, asio::buffer(*owned),
        [owned, handler = std::move(handler)](const asio::error_code& error, size_t) { handler(error); });
}

} // namespace p2p::relay
