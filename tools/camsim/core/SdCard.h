#pragma once

// The camera's memory card: a directory of recordings, one file per recording named by its start
// time ("yyyyMMddhhmmss.rec") holding its length in seconds. Playback streams the camera's own
// video and sound for that length; what matters to a client is the list, the times and the flow.

#include "records/Records.h"

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

struct Recording {
    STimeDay start{};
    int seconds = 0;
};

class SdCard {
public:
    // Uses (and creates) `directory`. A card that is new gets `seedCount` recordings spread over
    // the days before `now`, so that a fresh emulator has something to list and play.
    bool open(const std::string& directory, int seedCount, std::time_t now, std::string* error);

    bool add(const Recording& recording);
    // Recordings that start in [from, to), oldest first.
    std::vector<Recording> between(const STimeDay& from, const STimeDay& to) const;
    std::optional<Recording> find(const STimeDay& start) const;
    // Deletes every recording. False when the directory cannot be emptied.
    bool format();

    std::size_t count() const;
    std::uint32_t totalMegabytes() const { return kTotalMegabytes; }
    std::uint32_t freeMegabytes() const;

private:
    static constexpr std::uint32_t kTotalMegabytes = 30436; // a "32 GB" card
    std::vector<Recording> scanLocked() const;

    mutable std::mutex m_mutex;
    std::string m_directory;
};

} // namespace camsim
