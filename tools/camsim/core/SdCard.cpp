#include "SdCard.h"

#include "TimeDay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace camsim {

namespace fs = std::filesystem;

bool SdCard::open(const std::string& directory, int seedCount, std::time_t now, std::string* error) {
    std::lock_guard lock(m_mutex);
    m_directory = directory;
    std::error_code code;
    const bool existed = fs::exists(directory, code);
    fs::create_directories(directory, code);
    if (code) {
        *error = "cannot create the card directory " + directory + ": " + code.message();
        return false;
    }
    if (!existed) {
        // Every 45 minutes back from an hour ago: a few days of recordings, more than one list
        // message holds for a multi-day query.
        for (int i = 0; i < seedCount; ++i) {
            const std::time_t start = now - 3600 - static_cast<std::time_t>(i) * 45 * 60;
            std::ofstream(fs::path(directory) / (timeDayName(localTimeDay(start)) + ".rec"))
                << (20 + i % 5 * 10) << "\n";
        }
    }
    return true;
}

bool SdCard::add(const Recording& recording) {
    std::lock_guard lock(m_mutex);
    std::ofstream out(fs::path(m_directory) / (timeDayName(recording.start) + ".rec"));
    out << recording.seconds << "\n";
    return static_cast<bool>(out);
}

std::vector<Recording> SdCard::scanLocked() const {
    std::vector<Recording> found;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(m_directory, code)) {
        if (entry.path().extension() != ".rec") {
            continue;
        }
        Recording recording;
        if (!parseTimeDayName(entry.path().stem().string(), &recording.start)) {
            continue;
        }
        std::ifstream in(entry.path());
        if (!(in >> recording.seconds) || recording.seconds <= 0) {
            recording.seconds = 30;
        }
        found.push_back(recording);
    }
    std::sort(found.begin(), found.end(),
              [](const Recording& a, const Recording& b) { return compareTimeDay(a.start, b.start) < 0; });
    return found;
}

std::vector<Recording> SdCard::between(const STimeDay& from, const STimeDay& to) const {
    std::lock_guard lock(m_mutex);
    std::vector<Recording> all = scanLocked();
    std::vector<Recording> found;
    for (const Recording& recording : all) {
        if (compareTimeDay(recording.start, from) >= 0 && compareTimeDay(recording.start, to) < 0) {
            found.push_back(recording);
        }
    }
    return found;
}

std::optional<Recording> SdCard::find(const STimeDay& start) const {
    std::lock_guard lock(m_mutex);
    for (const Recording& recording : scanLocked()) {
        if (sameTimeDay(recording.start, start)) {
            return recording;
        }
    }
    return std::nullopt;
}

bool SdCard::format() {
    std::lock_guard lock(m_mutex);
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(m_directory, code)) {
        fs::remove_all(entry.path(), code);
        if (code) {
            return false;
        }
    }
    return !code;
}

std::size_t SdCard::count() const {
    std::lock_guard lock(m_mutex);
    return scanLocked().size();
}

std::uint32_t SdCard::freeMegabytes() const {
    std::lock_guard lock(m_mutex);
    std::uint64_t usedSeconds = 0;
    for (const Recording& recording : scanLocked()) {
        usedSeconds += static_cast<std::uint64_t>(recording.seconds);
    }
    // About 1 MB for every 8 seconds of 1 Mbit/s video.
    const std::uint64_t used = usedSeconds / 8;
    return used >= kTotalMegabytes ? 0 : static_cast<std::uint32_t>(kTotalMegabytes - used);
}

} // namespace camsim
