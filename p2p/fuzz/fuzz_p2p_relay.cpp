// Relay protocol messages, as the relay server, the client's relay path and a device's
// registration parse them: headers, then every body parser on what follows, message after message.

#include "QuietLog.h"
#include "common/RelayWire.h"

#include <cstddef>
#include <cstdint>

using namespace p2p::relay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> rest(data, size);
    while (rest.size() >= headerSize) {
        const auto header = parseHeader(rest.first<headerSize>());
        if (!header || rest.size() - headerSize < header->bodyLength)
            break;
        const auto body = rest.subspan(headerSize, header->bodyLength);
        rest = rest.subspan(headerSize + header->bodyLength);
        switch (header->type) {
        case Type::Welcome:
            if (const auto welcome = parseWelcome(body))
                (void)encodeWelcome(welcome->nonce);
            break;
        case Type::Register:
            if (const auto registration = parseRegister(body)) {
                (void)encodeRegister(*registration);
                // The relay checks whatever arrives against its nonce; here the next bytes are one.
                Nonce nonce{};
                for (size_t i = 0; i < nonce.size() && i < rest.size(); ++i)
                    nonce[i] = rest[i];
                (void)checkRegistration(*registration, nonce);
            }
            break;
        case Type::Registered:
            if (const auto times = parseRegistered(body))
                (void)encodeRegistered(*times);
            break;
        case Type::Refused:
            if (const auto reason = parseRefused(body))
                (void)describe(*reason);
            break;
        case Type::Connect:
            if (const auto uid = parseConnect(body))
                (void)encodeConnect(*uid);
            break;
        case Type::Open:
            if (const auto open = parseOpen(body)) {
                (void)encodeOpen(*open);
                (void)addressText(open->client);
            }
            break;
        case Type::Accept:
            if (const auto token = parseToken(body))
                (void)encodeToken(header->type, *token);
            break;
        default:
            (void)name(header->type);
            break;
        }
    }
    return 0;
}
