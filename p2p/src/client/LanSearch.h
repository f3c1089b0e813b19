#pragma once

// IOTC_Lan_Search: one probe to every target, answers collected until the wait ends.

#include "common/Asio.h"
#include "p2p/P2PTypes.h"

#include <vector>

namespace p2p {

int lanSearch(const std::vector<Udp::endpoint>& targets, st_LanSearchInfo* entries, int maxEntries,
              unsigned waitMs);

} // namespace p2p
