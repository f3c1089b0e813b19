/*
 * Builds the state a new camera starts with and restores the settings on a reset. The work is
 * split by what a reset may touch: identity is filled in once, when the state is built, while the
 * settings are overwritten each time. Settings records are cleared before their defaults are set,
 * so old values do not survive in fields that are not named here. Neither step writes the
 * password.
 */
#include "SettingsState.h"

#include <cstring>

namespace camsim {
namespace {

using records::SetText;

SWifiAp AccessPoint(const char* ssid, uint8_t security, int8_t signal) {
    SWifiAp ap{};
    SetText(ap.ssid, ssid);
    ap.mode = records::kWifiModeInfrastructure;
    ap.enctype = security;
    ap.signal = signal;
    // Listed as disconnected to agree with state.wifi, which joins no network after a reset.
    ap.status = records::kWifiStatusDisconnected;
    return ap;
}

void SetIdentity(SettingsState& state) {
    SetText(state.company.model, "CamSim PT-720");
    SetText(state.company.vendor, "Sightbox");
    state.company.version = 0x01020304;
    state.company.total = 15000;
    state.company.free = 8200;

    SetText(state.model.model, "CAMSIM-PT720");
    SetText(state.model.model_sub, "HW-1.0");
    state.model.capability = records::kCapabilityAudio | records::kCapabilityTalk | records::kCapabilityWifi |
                             records::kCapabilityAlarmIo | records::kCapabilitySdCard |
                             records::kCapabilityPanTilt;

    SMsgAVIoctrlGetAttributeResp& a = state.attribute;
    a.resolution = 6;
    a.display = records::kDisplayBrightness | records::kDisplayContrast | records::kDisplayHue |
                records::kDisplaySaturation | records::kDisplaySharpness;
    // The video display change clamps to these limits, so the defaults of 50 in ResetSettings have
    // to lie between them.
    a.brightness_min = a.contrast_min = a.hue_min = a.saturation_min = a.sharpness_min = 0;
    a.brightness_max = a.contrast_max = a.hue_max = a.saturation_max = a.sharpness_max = 100;
    a.pt_rate_min = 1;
    a.pt_rate_max = 10;
    a.motion_detect_min = a.sound_detect_min = 0;
    // These maxima also cap the sensitivities that an alarm request can store.
    a.motion_detect_max = a.sound_detect_max = 100;
    // Both flags agree with the audio and talk bits set in the capability mask above;
    // SetCapabilities keeps them in step later.
    a.mic = 1;
    a.speaker = 1;
}

void SetNetworkDefaults(SettingsState& state) {
    // Addresses from the documentation range: shown on the network page, never contacted.
    SMsgAVIoctrlNetConfig& net = state.net;
    net = {};
    SetText(net.ipaddr, "192.0.2.20");
    SetText(net.netmask, "255.255.255.0");
    SetText(net.gateway, "192.0.2.1");
    SetText(net.dns1, "192.0.2.1");
    SetText(net.dns2, "192.0.2.2");
    // With DHCP on, a network request is accepted without an address check. The addresses above
    // are valid IPv4 text, so a client that only switches DHCP off and sends the rest back is
    // accepted too.
    net.dhcp = 1;
    // Bytes the client does not read but must send back unchanged; non-zero so that a lost byte
    // shows.
    std::memcpy(net.unread0, "eth0", 4);
    const uint8_t mac[6] = {0x02, 0xCA, 0x45, 0x00, 0x00, 0x01};
    std::memcpy(net.unread1, mac, sizeof(mac));
    net.unread2[0] = 0x50; // port 80, little-endian
    net.unread3[1] = 0x01;

    // A Wi-Fi request is matched against this list by ssid, and the entry's security decides
    // whether a password is needed. The open network connects without one; the other two report a
    // wrong password when it is left empty.
    state.wifiList = {
        AccessPoint("CamSimNet", records::kWifiSecurityWpa2Aes, 82),
        AccessPoint("CamSimGuest", records::kWifiSecurityNone, 45),
        AccessPoint("Workshop-WEP", records::kWifiSecurityWep, 23),
    };
    state.wifi = {};
    state.wifi.mode = records::kWifiModeInfrastructure;
    state.wifi.status = records::kWifiStatusDisconnected;
}

} // namespace

// Writes settings only and leaves company, model and attribute alone. It can also be run on a copy
// to obtain factory values, as ResetVideo does.
void ResetSettings(SettingsState& state) {
    state.display = {};
    state.display.osd = 1;
    state.display.brightness = state.display.contrast = state.display.hue = 50;
    state.display.saturation = state.display.sharpness = 50;

    state.quality = {};
    state.quality.bitrate = 1024; // kbit/s
    state.quality.quant = 28;
    state.quality.fps = 25;
    state.quality.resolution = 6; // 1280 x 720
    state.quality.hmethod = 0;

    state.videoMode = {};
    state.environment = {};
    state.environment.value = records::kEnvironment50Hz;
    state.streamCtrl = {};
    state.streamCtrl.value = 12;
    state.timeMode = {};

    state.ntp = {};
    state.ntp.mode = records::kTimeSetNtp;
    state.ntp.timezone = records::kTimeZoneUtc;
    // NTP mode and a zero offset belong together, the same pair an accepted NTP request stores;
    // the clock then reads system time in UTC.
    state.clockOffsetSeconds = 0;

    SetNetworkDefaults(state);

    state.alarm = {};
    state.alarm.io_in.open = 1;
    state.alarm.alarm_io.open = 1;

    state.email = {};
    state.email.smtp_port = 25;

    state.motion = {};
    // The first area uses the full 0 to 100 range that a motion area request is clamped to; the
    // others stay cleared.
    state.motion.area[0] = {0, 0, 100, 100};

    state.schedule = {};
    state.dropbox = {};
    state.deviceName = "CamSim";
}

SettingsState FactoryState() {
    SettingsState state;
    // The two calls fill separate records, so both are needed for a complete state.
    SetIdentity(state);
    ResetSettings(state);
    return state;
}

} // namespace camsim
