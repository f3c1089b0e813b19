#pragma once

// Wi-Fi, wired network and time records.

#include "Common.h"

// One access point of a Wi-Fi list.
struct SWifiAp {
    char ssid[32]{};
    uint8_t mode{};    // records::kWifiMode...
    uint8_t enctype{}; // records::kWifiSecurity...
    int8_t signal{};   // percent
    uint8_t status{};  // records::kWifiStatus...
};
static_assert(sizeof(SWifiAp) == 36);
static_assert(offsetof(SWifiAp, ssid) == 0 && offsetof(SWifiAp, mode) == 32 &&
              offsetof(SWifiAp, enctype) == 33);
static_assert(offsetof(SWifiAp, signal) == 34 && offsetof(SWifiAp, status) == 35);

namespace records {
inline constexpr std::size_t kWifiListRoom = 32;       // entries the record has room for
inline constexpr std::size_t kWifiListMaxEntries = 28; // entries the client keeps

inline constexpr uint8_t kWifiModeNone = 0;
inline constexpr uint8_t kWifiModeInfrastructure = 1;
inline constexpr uint8_t kWifiModeAdHoc = 2;

inline constexpr uint8_t kWifiSecurityNone = 1; // 0 means none as well
inline constexpr uint8_t kWifiSecurityWep = 2;
inline constexpr uint8_t kWifiSecurityWpaTkip = 3;  // 7 as well
inline constexpr uint8_t kWifiSecurityWpaAes = 4;   // 8 as well
inline constexpr uint8_t kWifiSecurityWpa2Tkip = 5; // 9 as well
inline constexpr uint8_t kWifiSecurityWpa2Aes = 6;  // 10 as well
inline constexpr uint8_t kWifiSecurityMax = 10;

inline constexpr uint8_t kWifiStatusDisconnected = 0; // or invalid SSID
inline constexpr uint8_t kWifiStatusConnected = 1;    // with default gateway
inline constexpr uint8_t kWifiStatusWrongPassword = 2;
inline constexpr uint8_t kWifiStatusWeakSignal = 3; // and connected
inline constexpr uint8_t kWifiStatusSelected = 4;
} // namespace records

// Access points the camera sees; a message carries 4 + 36 × number bytes.
struct SMsgAVIoctrlListWifiApResp {
    uint32_t number{};
    SWifiAp stWifiAp[records::kWifiListRoom]{};
};
static_assert(sizeof(SMsgAVIoctrlListWifiApResp) == 1156);
static_assert(offsetof(SMsgAVIoctrlListWifiApResp, number) == 0);
static_assert(offsetof(SMsgAVIoctrlListWifiApResp, stWifiAp) == 4);

// The camera's current Wi-Fi settings.
struct SMsgAVIoctrlGetWifiResp {
    char ssid[32]{};
    char password[32]{};
    uint8_t mode{};
    uint8_t enctype{};
    uint8_t signal{};
    uint8_t status{};
};
static_assert(sizeof(SMsgAVIoctrlGetWifiResp) == 68);
static_assert(offsetof(SMsgAVIoctrlGetWifiResp, ssid) == 0 &&
              offsetof(SMsgAVIoctrlGetWifiResp, password) == 32);
static_assert(offsetof(SMsgAVIoctrlGetWifiResp, mode) == 64 &&
              offsetof(SMsgAVIoctrlGetWifiResp, enctype) == 65);
static_assert(offsetof(SMsgAVIoctrlGetWifiResp, signal) == 66 &&
              offsetof(SMsgAVIoctrlGetWifiResp, status) == 67);

// Joining a Wi-Fi network; the client fills the first 66 bytes.
struct SMsgAVIoctrlSetWifiReq {
    char ssid[32]{};
    char password[32]{};
    uint8_t mode{};
    uint8_t enctype{};
    uint8_t reserved[10]{};
};
static_assert(sizeof(SMsgAVIoctrlSetWifiReq) == 76);
static_assert(offsetof(SMsgAVIoctrlSetWifiReq, ssid) == 0 &&
              offsetof(SMsgAVIoctrlSetWifiReq, password) == 32);
static_assert(offsetof(SMsgAVIoctrlSetWifiReq, mode) == 64 &&
              offsetof(SMsgAVIoctrlSetWifiReq, enctype) == 65);
static_assert(offsetof(SMsgAVIoctrlSetWifiReq, reserved) == 66);

// Wired network settings. The unnamed byte ranges belong to the camera: the client sends them back
// exactly as it received them.
struct SMsgAVIoctrlNetConfig {
    uint8_t unread0[16]{};
    char ipaddr[16]{};
    char netmask[16]{};
    char gateway[16]{};
    uint8_t unread1[20]{};
    char dns1[16]{};
    char dns2[16]{};
    uint8_t unread2[65]{};
    uint8_t dhcp{}; // 1 automatic address (DHCP), 0 manual
    uint8_t unread3[2]{};
};
static_assert(sizeof(SMsgAVIoctrlNetConfig) == 184);
static_assert(offsetof(SMsgAVIoctrlNetConfig, ipaddr) == 16);
static_assert(offsetof(SMsgAVIoctrlNetConfig, netmask) == 32);
static_assert(offsetof(SMsgAVIoctrlNetConfig, gateway) == 48);
static_assert(offsetof(SMsgAVIoctrlNetConfig, unread1) == 64);
static_assert(offsetof(SMsgAVIoctrlNetConfig, dns1) == 84);
static_assert(offsetof(SMsgAVIoctrlNetConfig, dns2) == 100);
static_assert(offsetof(SMsgAVIoctrlNetConfig, unread2) == 116);
static_assert(offsetof(SMsgAVIoctrlNetConfig, dhcp) == 181);
static_assert(offsetof(SMsgAVIoctrlNetConfig, unread3) == 182);

using SMsgAVIoctrlGetNetResp = SMsgAVIoctrlNetConfig;
using SMsgAVIoctrlSetNetReq = SMsgAVIoctrlNetConfig;

// The camera's clock: how it is set, the date and time, and the time zone.
struct SMsgAVIoctrlNtpConfig {
    uint32_t mode{}; // records::kTimeSet...
    uint8_t unread[32]{};
    uint32_t year{};
    uint32_t month{};
    uint32_t day{};
    uint32_t hour{};
    uint32_t minute{};
    uint32_t second{};
    uint32_t timezone{}; // UTC offset in hours + 12, 0 to 25
};
static_assert(sizeof(SMsgAVIoctrlNtpConfig) == 64);
static_assert(offsetof(SMsgAVIoctrlNtpConfig, mode) == 0 && offsetof(SMsgAVIoctrlNtpConfig, unread) == 4);
static_assert(offsetof(SMsgAVIoctrlNtpConfig, year) == 36 && offsetof(SMsgAVIoctrlNtpConfig, month) == 40);
static_assert(offsetof(SMsgAVIoctrlNtpConfig, day) == 44 && offsetof(SMsgAVIoctrlNtpConfig, hour) == 48);
static_assert(offsetof(SMsgAVIoctrlNtpConfig, minute) == 52 && offsetof(SMsgAVIoctrlNtpConfig, second) == 56);
static_assert(offsetof(SMsgAVIoctrlNtpConfig, timezone) == 60);

using SMsgAVIoctrlGetNtpConfigResp = SMsgAVIoctrlNtpConfig;
using SMsgAVIoctrlSetNtpConfigReq = SMsgAVIoctrlNtpConfig;

namespace records {
inline constexpr uint32_t kTimeSetNtp = 1;
inline constexpr uint32_t kTimeSetManual = 2;
inline constexpr uint32_t kTimeZoneUtc = 12;
inline constexpr uint32_t kTimeZoneMax = 25;
} // namespace records
