#pragma once

#include <cstdint>
#include <vector>

namespace camsim {

// One IO-control message the emulated camera sends back.
struct Reply {
    uint32_t type;
    std::vector<uint8_t> payload;
};

} // namespace camsim
