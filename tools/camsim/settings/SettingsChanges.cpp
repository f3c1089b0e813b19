/*
 * Applies client requests to the settings state, each function checking a request before it stores
 * anything. A false result therefore means the state is unchanged. Codes outside their known range
 * are refused, while levels such as brightness or sensitivity are brought into range and accepted.
 * Some requests reach beyond their own record: video quality also updates the attribute record,
 * and a time setting also stores a clock offset. The functions take no lock themselves;
 * CameraSettings::Update can run them under its own.
 */
#include "SettingsChanges.h"

#include "CameraClock.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

namespace camsim::changes {
namespace {

using records::TextOf;

// std::clamp has undefined behaviour when low is above high, so such a range leaves the value as
// it came. With 0 to 100, 150 becomes 100 and -5 becomes 0.
int16_t Clamp(int16_t value, int16_t low, int16_t high) {
    return low <= high ? std::clamp(value, low, high) : value;
}

// The limit is first brought into the range of a byte, so the cast cannot wrap. A limit of 100
// turns 180 into 100, a negative limit gives 0, and one of 300 lets every byte value through.
uint8_t ClampSensitivity(uint8_t value, int16_t max) {
    return static_cast<uint8_t>(std::min<int>(value, std::clamp<int>(max, 0, 255)));
}

template <std::size_t N> bool IsIpv4(const char (&field)[N]) {
    // inet_pton needs a terminated string, hence the copy. It takes only four-part dotted decimal,
    // so an empty field or "10.1" fails.
    const std::string text(TextOf(field));
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

template <std::size_t N> bool IsMailAddress(const char (&field)[N]) {
    const std::string_view text = TextOf(field);
    const std::size_t at = text.find('@');
    // Checks the shape only: some text on both sides of the first '@'. "a@b" passes, "@b" and "a@"
    // do not.
    return at != std::string_view::npos && at > 0 && at + 1 < text.size();
}

} // namespace

bool StreamCtrl(SettingsState& state, const SMsgAVIoctrlSetStreamCtrlReq& request) {
    state.streamCtrl = {};
    state.streamCtrl.value = request.value;
    return true;
}

bool Environment(SettingsState& state, const SMsgAVIoctrlSetEnvironmentReq& request) {
    if (request.value > records::kEnvironmentOutdoor)
        return false;
    state.environment = {};
    state.environment.value = request.value;
    return true;
}

bool VideoMode(SettingsState& state, const SMsgAVIoctrlSetVideoModeReq& request) {
    if (request.value > records::kVideoModeFlipMirror)
        return false;
    state.videoMode = {};
    state.videoMode.value = request.value;
    return true;
}

bool TimeMode(SettingsState& state, const SMsgAVIoctrlSetTimeModeConfigReq& request) {
    if (request.date_format > 2)
        return false;
    state.timeMode = {};
    state.timeMode.date_format = request.date_format;
    return true;
}

bool VideoDisplay(SettingsState& state, const SMsgAVIoctrlSetVideoDisplayReq& request) {
    const SMsgAVIoctrlGetAttributeResp& a = state.attribute;
    SMsgAVIoctrlVideoDisplay& d = state.display;
    // Cleared first, so a field not assigned below ends up zero instead of keeping its old value.
    d = {};
    d.osd = request.osd ? 1 : 0;
    d.closeInfrared = request.closeInfrared ? 1 : 0;
    d.brightness = Clamp(request.brightness, a.brightness_min, a.brightness_max);
    d.contrast = Clamp(request.contrast, a.contrast_min, a.contrast_max);
    d.hue = Clamp(request.hue, a.hue_min, a.hue_max);
    d.saturation = Clamp(request.saturation, a.saturation_min, a.saturation_max);
    d.sharpness = Clamp(request.sharpness, a.sharpness_min, a.sharpness_max);
    return true;
}

bool VideoQuality(SettingsState& state, const SMsgAVIoctrlSetVideoQualityReq& request) {
    if (request.resolution < 1 || request.resolution > 8 || request.fps < 1 || request.fps > 30 ||
        request.bitrate <= 0)
        return false;
    state.quality = request;
    std::fill(std::begin(state.quality.reserved), std::end(state.quality.reserved), 0);
    // The attribute record reports a resolution as well, so an accepted change has to reach both.
    state.attribute.resolution = request.resolution;
    return true;
}

// Runs the full reset on a copy and takes back only the display, video mode and environment
// records. The factory values stay defined in one place, and quality, network and the other
// settings are left alone.
bool ResetVideo(SettingsState& state) {
    SettingsState factory = state;
    ResetSettings(factory);
    state.display = factory.display;
    state.videoMode = factory.videoMode;
    state.environment = factory.environment;
    return true;
}

bool AlarmArg(SettingsState& state, const SMsgAVIoctrlSetAlarmArgReq& request) {
    SMsgAVIoctrlAlarmArg alarm = request;
    // The limits come from this camera's attribute record. A sensitivity above them is lowered,
    // not refused.
    alarm.md_sensitivity = ClampSensitivity(request.md_sensitivity, state.attribute.motion_detect_max);
    alarm.sd_sensitivity = ClampSensitivity(request.sd_sensitivity, state.attribute.sound_detect_max);
    std::fill(std::begin(alarm.reserved), std::end(alarm.reserved), 0);
    state.alarm = alarm;
    return true;
}

// Accepts incomplete settings, such as an empty server or sender; whether they are enough to send
// mail is decided later by EmailTestResult.
bool Email(SettingsState& state, const SMsgAVIoctrlSetEmailArgReq& request) {
    if (request.smtp_ssl > 2 || request.smtp_port > 65535)
        return false;
    state.email = request;
    std::fill(std::begin(state.email.reserved), std::end(state.email.reserved), 0);
    return true;
}

bool MotionArea(SettingsState& state, const SMsgAVIoctrlSetMotionAreaReq& request) {
    for (std::size_t i = 0; i < records::kMotionAreaCount; ++i) {
        const SMotionArea& in = request.area[i];
        SMotionArea& out = state.motion.area[i];
        // Each edge is clamped on its own, so -10 is stored as 0 and 120 as 100, and the request
        // is never refused.
        out.left = std::clamp(in.left, 0, 100);
        out.top = std::clamp(in.top, 0, 100);
        out.right = std::clamp(in.right, 0, 100);
        out.bottom = std::clamp(in.bottom, 0, 100);
    }
    return true;
}

bool Schedule(SettingsState& state, const SMsgAVIoctrlSetRecordScheduleReq& request) {
    state.schedule = request;
    return true;
}

bool DeviceName(SettingsState& state, const SMsgAVIoctrlSetDeviceNameReq& request) {
    state.deviceName = std::string(TextOf(request.name));
    return true;
}

// Acts out joining a network. True means the request was well formed, not that the camera
// connected: the outcome is in wifi.status. An ssid missing from the list is still stored, but
// stays disconnected with no signal.
bool Wifi(SettingsState& state, const SMsgAVIoctrlSetWifiReq& request) {
    if (!(state.model.capability & records::kCapabilityWifi) || request.ssid[0] == 0 ||
        request.mode > records::kWifiModeAdHoc || request.enctype > records::kWifiSecurityMax)
        return false;
    SMsgAVIoctrlGetWifiResp wifi{};
    records::SetText(wifi.ssid, TextOf(request.ssid), sizeof(wifi.ssid));
    records::SetText(wifi.password, TextOf(request.password), sizeof(wifi.password));
    wifi.mode = request.mode;
    wifi.enctype = request.enctype;
    wifi.status = records::kWifiStatusDisconnected;
    const auto ap = std::find_if(state.wifiList.begin(), state.wifiList.end(), [&](const SWifiAp& entry) {
        return TextOf(entry.ssid) == TextOf(request.ssid);
    });
    if (ap != state.wifiList.end()) {
        // The list entry's security counts here, not the type the request claims. No password is
        // known to compare with, so any non-empty one connects.
        const bool needsPassword = ap->enctype > records::kWifiSecurityNone;
        wifi.status = needsPassword && request.password[0] == 0 ? records::kWifiStatusWrongPassword
                                                                : records::kWifiStatusConnected;
        // The list holds a signed signal and this record an unsigned one; without the floor at 0,
        // -1 would turn into 255.
        wifi.signal = static_cast<uint8_t>(std::max<int8_t>(ap->signal, 0));
    }
    state.wifi = wifi;
    return true;
}

bool Net(SettingsState& state, const SMsgAVIoctrlSetNetReq& request) {
    if (request.dhcp > 1)
        return false;
    // Addresses matter only when DHCP is off. The DNS fields are not tested, so they may be empty.
    if (request.dhcp == 0 && !(IsIpv4(request.ipaddr) && IsIpv4(request.netmask) && IsIpv4(request.gateway)))
        return false;
    // Stored whole, including the bytes the client does not read. The markers planted by
    // SetNetworkDefaults survive only if the client sent them back.
    state.net = request;
    return true;
}

bool Ntp(SettingsState& state, const SMsgAVIoctrlSetNtpConfigReq& request,
         std::chrono::system_clock::time_point now) {
    // The offset is measured from `now`, so the caller has to pass the time at which the request
    // is handled. An empty result covers a bad zone, mode or date.
    const std::optional<int64_t> offset = ClockOffsetFor(request, now);
    if (!offset)
        return false;
    state.ntp = request;
    // Record and offset are stored together because ClockReading needs both: the zone from one,
    // the distance from system time from the other.
    state.clockOffsetSeconds = *offset;
    return true;
}

bool Password(SettingsState& state, const SMsgAVIoctrlSetPasswdReq& request) {
    const std::string_view newPassword = TextOf(request.newpasswd);
    // The old password must equal the stored one exactly, and an empty new one is refused.
    if (TextOf(request.oldpasswd) != state.password || newPassword.empty())
        return false;
    state.password = std::string(newPassword);
    return true;
}

bool Dropbox(SettingsState& state, const SMsgAVIoctrlGetDropboxConfigResp& request) {
    if (request.linked > 1)
        return false;
    // Built from zeros, not copied from the request, so unlinking drops the account name and both
    // tokens even if the client still sends them. The app key and secret are kept in either case.
    SMsgAVIoctrlGetDropboxConfigResp link{};
    link.linked = request.linked;
    records::SetText(link.appkey, TextOf(request.appkey), sizeof(link.appkey));
    records::SetText(link.appsecret, TextOf(request.appsecret), sizeof(link.appsecret));
    if (request.linked == 1) {
        // A link needs both token parts. state.dropbox has not been written yet, so refusing here
        // keeps the previous link.
        if (request.token[0] == 0 || request.tokensecret[0] == 0)
            return false;
        records::SetText(link.name, TextOf(request.name), sizeof(link.name));
        records::SetText(link.token, TextOf(request.token), sizeof(link.token));
        records::SetText(link.tokensecret, TextOf(request.tokensecret), sizeof(link.tokensecret));
    }
    state.dropbox = link;
    return true;
}

// Sends no mail: the result comes from the stored settings alone, 0 when they are complete and -1
// when not. User and password are required only if smtp_auth is set. The factory settings have
// port 25 but no addresses, so they give -1.
int32_t EmailTestResult(const SettingsState& state) {
    const SMsgAVIoctrlEmailArg& mail = state.email;
    const bool complete = IsMailAddress(mail.sender) && IsMailAddress(mail.receiver) &&
                          mail.smtp_svr[0] != 0 && mail.smtp_port != 0 && mail.smtp_port <= 65535 &&
                          (mail.smtp_auth == 0 || (mail.smtp_user[0] != 0 && mail.smtp_pwd[0] != 0));
    return complete ? 0 : -1;
}

} // namespace camsim::changes
