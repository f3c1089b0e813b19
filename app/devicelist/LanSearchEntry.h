#pragma once

// One row of a LAN search result as the search dialog shows it. The answers come from the network
// (anyone on it can send one), so each field is read only within its bounds, whether or not it is
// terminated, and characters that cannot be shown are dropped.

#include "p2p/P2PTypes.h"

#include <QString>

struct LanSearchRow {
    QString uid;
    QString ip;
};

LanSearchRow ReadLanSearchEntry(const st_LanSearchInfo& entry);
