#pragma once

// Apply's one decision for every record the settings window sends: a page's record goes to the
// camera unless it matches the record the camera last reported, and a request the camera could
// not take is told apart from one that needed no sending, so that the window can name the page.
// The window hands it the post of the camera's session; the unit tests hand it a recorder.

#include "records/Records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace devset {

class SettingsApplier {
public:
    // Queues one request for the camera; false when the camera cannot take it.
    using Post = std::function<bool(uint32_t type, const void* data, std::size_t size, const char* what)>;
    enum class Outcome { Unchanged, Sent, Failed };

    explicit SettingsApplier(Post post) : m_post(std::move(post)) {}

    // For a record its page already knows to have changed.
    template <class Record> Outcome Send(uint32_t type, const Record& record, const char* what) const {
        return m_post(type, &record, sizeof(record), what) ? Outcome::Sent : Outcome::Failed;
    }

    // Each sends the page's record unless the camera's cached record (nullopt: not known) already
    // holds what the camera acts on.
    Outcome MotionArea(const SMsgAVIoctrlSetMotionAreaReq& page,
                       const std::optional<SMsgAVIoctrlMotionArea>& cached) const;
    Outcome Wifi(const SMsgAVIoctrlSetWifiReq& page, const std::optional<SMsgAVIoctrlGetWifiResp>& cached) const;
    Outcome EmailArg(const SMsgAVIoctrlSetEmailArgReq& page, const std::optional<SMsgAVIoctrlEmailArg>& cached) const;
    Outcome RemoteSchedule(const SMsgAVIoctrlRecordSchedule& page,
                           const std::optional<SMsgAVIoctrlRecordSchedule>& cached) const;

private:
    Post m_post;
};

} // namespace devset
