// The settings reader: the INI file and host lists are outside input too.

#include "QuietLog.h"
#include "p2p/P2PConfig.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    p2p::P2PConfig config;
    p2p::applyIniText(config, text);
    (void)p2p::parseHostList(text, 1);
    return 0;
}
