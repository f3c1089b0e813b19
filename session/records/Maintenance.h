#pragma once

// Maintenance records: password change, firmware upload, cloud storage link, device name, SD
// card format and recording on the card.

#include "Common.h"

// Latin-1 texts.
struct SMsgAVIoctrlSetPasswdReq {
    char oldpasswd[32]{};
    char newpasswd[32]{};
};
static_assert(sizeof(SMsgAVIoctrlSetPasswdReq) == 64);
static_assert(offsetof(SMsgAVIoctrlSetPasswdReq, oldpasswd) == 0);
static_assert(offsetof(SMsgAVIoctrlSetPasswdReq, newpasswd) == 32);

namespace records {
inline constexpr std::size_t kUpgradeChunkBytes = 1000;
inline constexpr std::size_t kUpgradeHeaderBytes = 16;
// The largest firmware image the chunk header can describe: its sequence number is 16 bits wide.
inline constexpr std::int32_t kMaxUpgradeImageBytes = 32767 * 1000;
} // namespace records

// One chunk of a firmware file; a message carries the 16-byte header and `length` data bytes.
struct SMsgAVIoctrlUpgradeReq {
    int32_t total{};  // size of the whole file in bytes
    int16_t seq{};    // chunk sequence number from 0
    int16_t last{};   // 1 on the chunk shorter than 1000 bytes
    int32_t length{}; // data bytes in this message
    uint8_t reserved[4]{};
    uint8_t data[records::kUpgradeChunkBytes]{};
};
static_assert(sizeof(SMsgAVIoctrlUpgradeReq) == records::kUpgradeHeaderBytes + records::kUpgradeChunkBytes);
static_assert(offsetof(SMsgAVIoctrlUpgradeReq, total) == 0 && offsetof(SMsgAVIoctrlUpgradeReq, seq) == 4);
static_assert(offsetof(SMsgAVIoctrlUpgradeReq, last) == 6 && offsetof(SMsgAVIoctrlUpgradeReq, length) == 8);
static_assert(offsetof(SMsgAVIoctrlUpgradeReq, reserved) == 12);
static_assert(offsetof(SMsgAVIoctrlUpgradeReq, data) == records::kUpgradeHeaderBytes);

// The camera's link to a Dropbox account; the camera's answer and the client's change alike.
// Latin-1 texts.
struct SMsgAVIoctrlGetDropboxConfigResp {
    uint32_t linked{}; // 1 linked, 0 not linked
    char name[64]{};   // account display name
    char appkey[64]{};
    char appsecret[64]{};
    char token[64]{};
    char tokensecret[64]{};
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlGetDropboxConfigResp) == 328);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, linked) == 0);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, name) == 4);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, appkey) == 68);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, appsecret) == 132);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, token) == 196);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, tokensecret) == 260);
static_assert(offsetof(SMsgAVIoctrlGetDropboxConfigResp, reserved) == 324);

// The camera's display name in the system's local 8-bit code page, at most 27 bytes.
struct SMsgAVIoctrlSetDeviceNameReq {
    char name[28]{};
};
static_assert(sizeof(SMsgAVIoctrlSetDeviceNameReq) == 28);

struct SMsgAVIoctrlFormatStorageResp {
    uint32_t storage{}; // storage index
    int8_t result{};    // 0 success
    uint8_t reserved[3]{};
};
static_assert(sizeof(SMsgAVIoctrlFormatStorageResp) == 8);
static_assert(offsetof(SMsgAVIoctrlFormatStorageResp, storage) == 0);
static_assert(offsetof(SMsgAVIoctrlFormatStorageResp, result) == 4);
static_assert(offsetof(SMsgAVIoctrlFormatStorageResp, reserved) == 5);

// Starts or stops recording on the camera's card.
struct SMsgAVIoctrlCardRecordReq {
    uint32_t channel{}; // 0
    uint32_t mode{};    // 1 start, 0 stop
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlCardRecordReq) == 12);
static_assert(offsetof(SMsgAVIoctrlCardRecordReq, channel) == 0 &&
              offsetof(SMsgAVIoctrlCardRecordReq, mode) == 4);
static_assert(offsetof(SMsgAVIoctrlCardRecordReq, reserved) == 8);
