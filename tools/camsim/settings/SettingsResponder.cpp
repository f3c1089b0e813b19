/*
 * Serves settings requests from a table that gives each request type a kind of handling and a
 * reply type. Handle looks the type up and sends reads to Answer, which encodes one record from a
 * copy of the state, and writes to Apply, which decodes the payload, has a change function check
 * and store it, then saves and notifies the listener. A new request needs a table row and a
 * matching case in Answer or Apply: without the case a read gets no reply and a write is refused.
 * The settings object is held by reference and shared between calls.
 */
#include "SettingsResponder.h"

#include "CameraClock.h"
#include "SettingsChanges.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace camsim {
namespace {

// What the camera does with each settings request.
enum class Kind {
    Get,        // answer with the stored record
    SetResult,  // apply, then answer with a result reply
    SetSilent,  // apply, no reply
    SetDropbox, // apply, answer with the new link state
    TestEmail,  // answer with the mail test result
};

// For Kind::Get the reply type does double duty: Answer also uses it to choose the record to send.
struct Request {
    uint32_t type;
    Kind kind;
    uint32_t reply; // reply type, 0 for none
};

// FindRequest takes the first row that matches, so a second row for the same type would have no
// effect. IoDropboxConfig serves both as a set request and as the reply to a get.
constexpr Request kRequests[] = {
    {IoGetStreamCtrlReq, Kind::Get, IoGetStreamCtrlResp},
    {IoListWifiApReq, Kind::Get, IoListWifiApResp},
    {IoGetWifiReq, Kind::Get, IoGetWifiResp},
    {IoGetEnvironmentReq, Kind::Get, IoGetEnvironmentResp},
    {IoGetVideoModeReq, Kind::Get, IoGetVideoModeResp},
    {IoGetAttributeReq, Kind::Get, IoGetAttributeResp},
    {IoGetVideoDisplayReq, Kind::Get, IoGetVideoDisplayResp},
    {IoGetAlarmArgReq, Kind::Get, IoGetAlarmArgResp},
    {IoGetEmailArgReq, Kind::Get, IoGetEmailArgResp},
    {IoGetVideoQualityReq, Kind::Get, IoGetVideoQualityResp},
    {IoGetNetReq, Kind::Get, IoGetNetResp},
    {IoGetNtpReq, Kind::Get, IoGetNtpResp},
    {IoGetCompanyConfigReq, Kind::Get, IoGetCompanyConfigResp},
    {IoGetModelConfigReq, Kind::Get, IoGetModelConfigResp},
    {IoGetDropboxReq, Kind::Get, IoDropboxConfig},
    {IoGetTimeModeReq, Kind::Get, IoGetTimeModeResp},
    {IoGetMotionAreaReq, Kind::Get, IoGetMotionAreaResp},
    {IoGetRecordScheduleReq, Kind::Get, IoGetRecordScheduleResp},
    {IoSetPasswdReq, Kind::SetResult, IoSetPasswdResp},
    {IoSetWifiReq, Kind::SetResult, IoSetWifiResp},
    {IoSetVideoDisplayReq, Kind::SetResult, IoSetVideoDisplayResp},
    {IoSetAlarmArgReq, Kind::SetResult, IoSetAlarmArgResp},
    {IoSetEmailArgReq, Kind::SetResult, IoSetEmailArgResp},
    {IoSetDeviceNameReq, Kind::SetResult, IoSetDeviceNameResp},
    {IoSetVideoQualityReq, Kind::SetResult, IoSetVideoQualityResp},
    {IoSetNtpReq, Kind::SetResult, IoSetNtpResp},
    {IoSetStreamCtrlReq, Kind::SetSilent, 0},
    {IoSetEnvironmentReq, Kind::SetSilent, 0},
    {IoSetVideoModeReq, Kind::SetSilent, 0},
    {IoSetNetReq, Kind::SetSilent, 0},
    {IoResetVideoReq, Kind::SetSilent, 0},
    {IoSetTimeModeReq, Kind::SetSilent, 0},
    {IoSetMotionAreaReq, Kind::SetSilent, 0},
    {IoSetRecordScheduleReq, Kind::SetSilent, 0},
    {IoDropboxConfig, Kind::SetDropbox, IoDropboxConfig},
    {IoTestEmailReq, Kind::TestEmail, IoTestEmailResp},
};

// An empty result means the type is not a settings request; Handle and IsSettingsRequest both rest
// on this one search, so they cannot disagree.
std::optional<Request> FindRequest(uint32_t type) {
    for (const Request& request : kRequests) {
        if (request.type == type)
            return request;
    }
    return std::nullopt;
}

// The length defaults to the whole record. The Wi-Fi list passes its own, worked out from the
// number of entries it carries.
template <records::WireRecord T>
void Send(std::vector<Reply>& replies, uint32_t type, const T& record, std::size_t length = sizeof(T)) {
    replies.push_back({type, records::Encode(record, length)});
}

void SendResult(std::vector<Reply>& replies, uint32_t type, int32_t result) {
    SMsgAVIoctrlResultResp reply{};
    reply.result = result;
    Send(replies, type, reply);
}

// Applies a request of record type T when the payload has exactly its size.
template <records::WireRecord T, class Change>
bool ApplyRecord(SettingsState& state, std::span<const uint8_t> payload, Change&& change) {
    // The change function runs only on a decoded record. A payload of the wrong size and a refusal
    // by the change function both come out as false, so the caller treats them alike.
    const std::optional<T> request = records::DecodeExact<T>(payload);
    return request && change(state, *request);
}

} // namespace

// m_changed starts out empty, which Apply tests before calling it.
SettingsResponder::SettingsResponder(CameraSettings& settings, QString stateDir)
    : m_settings(settings), m_stateDir(std::move(stateDir)),
      m_clock([] { return std::chrono::system_clock::now(); }) {}

bool SettingsResponder::IsSettingsRequest(uint32_t type) {
    return FindRequest(type).has_value();
}

void SettingsResponder::SetChangeListener(std::function<void(uint32_t)> listener) {
    m_changed = std::move(listener);
}

// Apply and the clock answer call this function without testing it, so it must not be empty:
// calling an empty std::function throws.
void SettingsResponder::SetClock(Clock clock) {
    m_clock = std::move(clock);
}

// Returns true for a known type even when the change is refused; the refusal shows in the result
// reply, if that type has one. An unknown type leaves `replies` untouched.
bool SettingsResponder::Handle(uint32_t type, std::span<const uint8_t> payload, std::vector<Reply>& replies) {
    const std::optional<Request> request = FindRequest(type);
    if (!request)
        return false;
    switch (request->kind) {
    case Kind::Get:
        // A camera does not look at the payload of a get request.
        Answer(request->reply, replies);
        break;
    case Kind::SetResult:
        // Apply finishes before the reply is built, so a result of 0 is sent only once the change
        // has been saved.
        SendResult(replies, request->reply, Apply(type, payload));
        break;
    case Kind::SetSilent:
        // The result is dropped because these types have no reply; a refusal appears only on
        // stderr.
        Apply(type, payload);
        break;
    case Kind::SetDropbox:
        // The answer follows whether or not the change was accepted, so after a refusal the client
        // sees the link state still in force.
        Apply(type, payload);
        Answer(IoDropboxConfig, replies);
        break;
    case Kind::TestEmail:
        // Works from the stored settings alone: the payload is ignored, and nothing is changed or
        // saved.
        SendResult(replies, request->reply, changes::EmailTestResult(m_settings.State()));
        break;
    }
    return true;
}

// Works in three stages: change the state, save it, tell the listener. A failure in one stage
// returns -1 and skips those after it.
int32_t SettingsResponder::Apply(uint32_t type, std::span<const uint8_t> payload) {
    bool accepted = false;
    // Read before Update, so the clock function does not run in the middle of a state change.
    const auto now = m_clock();
    // The check and the store for a request happen within one Update call. The outcome leaves the
    // lambda through `accepted`, which stays false unless a case sets it.
    m_settings.Update([&](SettingsState& s) {
        switch (type) {
        case IoSetPasswdReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetPasswdReq>(s, payload, changes::Password);
            break;
        case IoSetWifiReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetWifiReq>(s, payload, changes::Wifi);
            break;
        case IoSetVideoDisplayReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetVideoDisplayReq>(s, payload, changes::VideoDisplay);
            break;
        case IoSetAlarmArgReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetAlarmArgReq>(s, payload, changes::AlarmArg);
            break;
        case IoSetEmailArgReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetEmailArgReq>(s, payload, changes::Email);
            break;
        case IoSetDeviceNameReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetDeviceNameReq>(s, payload, changes::DeviceName);
            break;
        case IoSetVideoQualityReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetVideoQualityReq>(s, payload, changes::VideoQuality);
            break;
        case IoSetNtpReq:
            // changes::Ntp takes the time as a third argument, so a lambda carries it in to fit
            // the two-argument call that ApplyRecord makes.
            accepted = ApplyRecord<SMsgAVIoctrlSetNtpConfigReq>(
                s, payload,
                [now](SettingsState& state, const auto& r) { return changes::Ntp(state, r, now); });
            break;
        case IoSetStreamCtrlReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetStreamCtrlReq>(s, payload, changes::StreamCtrl);
            break;
        case IoSetEnvironmentReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetEnvironmentReq>(s, payload, changes::Environment);
            break;
        case IoSetVideoModeReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetVideoModeReq>(s, payload, changes::VideoMode);
            break;
        case IoSetNetReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetNetReq>(s, payload, changes::Net);
            break;
        case IoResetVideoReq:
            // ResetVideo takes no request record, so ApplyRecord does not fit, but the payload
            // must still have the exact size.
            accepted = payload.size() == sizeof(SMsgAVIoctrlResetVideoReq) && changes::ResetVideo(s);
            break;
        case IoSetTimeModeReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetTimeModeConfigReq>(s, payload, changes::TimeMode);
            break;
        case IoSetMotionAreaReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetMotionAreaReq>(s, payload, changes::MotionArea);
            break;
        case IoSetRecordScheduleReq:
            accepted = ApplyRecord<SMsgAVIoctrlSetRecordScheduleReq>(s, payload, changes::Schedule);
            break;
        case IoDropboxConfig:
            // The set message has the same record type as the reply to a get, hence the Resp in
            // its name.
            accepted = ApplyRecord<SMsgAVIoctrlGetDropboxConfigResp>(s, payload, changes::Dropbox);
            break;
        default:
            break;
        }
    });
    // Refused requests stop here, before the file is written or the listener runs. The size is
    // logged because a wrong one is among the causes.
    if (!accepted) {
        std::fprintf(stderr, "camsim: set request 0x%x with %zu bytes refused\n", type, payload.size());
        return -1;
    }
    if (!Persist())
        return -1;
    // Comes after Update has returned and the file is saved, so a listener that reads the settings
    // finds the change in place.
    if (m_changed)
        m_changed(type);
    return 0;
}

// The reason for a failed save goes to stderr only; the client gets no more than the -1 from
// Apply.
bool SettingsResponder::Persist() {
    QString error;
    if (m_settings.Save(m_stateDir, error))
        return true;
    std::fprintf(stderr, "camsim: settings not saved: %s\n", qPrintable(error));
    return false;
}

// Chosen by reply type, not request type. Each case appends at most one reply.
void SettingsResponder::Answer(uint32_t type, std::vector<Reply>& replies) const {
    // One copy feeds the whole answer, so a set request on another thread cannot mix old and new
    // values in it.
    const SettingsState s = m_settings.State();
    const bool hasWifi = (s.model.capability & records::kCapabilityWifi) != 0;
    switch (type) {
    case IoGetStreamCtrlResp:
        return Send(replies, type, s.streamCtrl);
    case IoListWifiApResp: {
        SMsgAVIoctrlListWifiApResp list{};
        // Without the Wi-Fi capability the list is empty whatever is stored. With it, three stored
        // access points give a count of 3, as long as a message holds that many, and the reply is
        // cut to the length for 3.
        const std::size_t count = hasWifi ? std::min(s.wifiList.size(), records::kWifiEntriesPerMessage) : 0;
        for (std::size_t i = 0; i < count; ++i) {
            list.stWifiAp[i] = s.wifiList[i];
            // The status stored in the list entry is overwritten: an entry whose name equals the
            // current network's takes that network's status, and the others show as disconnected.
            const bool current = records::TextOf(s.wifiList[i].ssid) == records::TextOf(s.wifi.ssid);
            list.stWifiAp[i].status = current ? s.wifi.status : records::kWifiStatusDisconnected;
        }
        list.number = static_cast<uint32_t>(count);
        return Send(replies, type, list, records::WifiListLength(count));
    }
    case IoGetWifiResp:
        // A camera without Wi-Fi answers with a zeroed record instead of the stored one, so the
        // client still gets its reply.
        return Send(replies, type, hasWifi ? s.wifi : SMsgAVIoctrlGetWifiResp{});
    case IoGetEnvironmentResp:
        return Send(replies, type, s.environment);
    case IoGetVideoModeResp:
        return Send(replies, type, s.videoMode);
    case IoGetAttributeResp:
        return Send(replies, type, s.attribute);
    case IoGetVideoDisplayResp:
        return Send(replies, type, s.display);
    case IoGetAlarmArgResp:
        return Send(replies, type, s.alarm);
    case IoGetEmailArgResp:
        return Send(replies, type, s.email);
    case IoGetVideoQualityResp:
        return Send(replies, type, s.quality);
    case IoGetNetResp:
        return Send(replies, type, s.net);
    case IoGetNtpResp:
        // The time is worked out at the moment of asking from the stored offset and the clock, so
        // the reply keeps moving without any update to the state.
        return Send(replies, type, ClockReading(s.ntp, s.clockOffsetSeconds, m_clock()));
    case IoGetCompanyConfigResp:
        return Send(replies, type, s.company);
    case IoGetModelConfigResp:
        return Send(replies, type, s.model);
    case IoDropboxConfig: {
        // The client shows only the link state and the account name; the camera keeps the
        // account's tokens to itself.
        SMsgAVIoctrlGetDropboxConfigResp link = s.dropbox;
        // `link` is a copy, so clearing it leaves the stored tokens as they are.
        std::fill(std::begin(link.token), std::end(link.token), 0);
        std::fill(std::begin(link.tokensecret), std::end(link.tokensecret), 0);
        return Send(replies, type, link);
    }
    case IoGetTimeModeResp:
        return Send(replies, type, s.timeMode);
    case IoGetMotionAreaResp:
        return Send(replies, type, s.motion);
    case IoGetRecordScheduleResp:
        return Send(replies, type, s.schedule);
    default:
        return;
    }
}

// Builds the message from the company record, field by field because the two are different record
// types. Fields not assigned here stay zero.
std::vector<uint8_t> SettingsResponder::DeviceInfoRecord() const {
    const SettingsState s = m_settings.State();
    SMsgAVIoctrlDeviceInfoResp info{};
    records::SetText(info.model, records::TextOf(s.company.model));
    records::SetText(info.vendor, records::TextOf(s.company.vendor));
    info.version = s.company.version;
    info.channel = s.company.channel;
    info.total = s.company.total;
    info.free = s.company.free;
    records::SetText(info.reserved, records::TextOf(s.company.reserved));
    return records::Encode(info);
}

} // namespace camsim
