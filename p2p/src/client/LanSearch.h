#pragma once

// IOTC_Lan_Search: one probe to every target, answers collected until the wait ends; a host whose
// answer could not list all its cameras is asked again for the rest.

#include "common/Asio.h"
#include "p2p/P2PTypes.h"

#include <vector>

namespace p2p {

int lanSearch(const std::vector<Udp::endpoint>& targets, st_LanSearchInfo* entries, int maxEntries,
              unsigned waitMs);

} // namespace p2p
