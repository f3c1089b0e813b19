// LAN probe requests (devices parse them) and answers (clients parse them).

#include "QuietLog.h"
#include "common/Probe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> datagram(data, size);
    if (const auto request = p2p::probe::parseRequest(datagram))
        (void)p2p::probe::encodeRequest(*request);
    if (const auto answer = p2p::probe::parseAnswer(datagram))
        (void)p2p::probe::encodeAnswer(*answer);
    return 0;
}
