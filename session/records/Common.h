#pragma once

// Conventions shared by every record of the command set: little-endian, fixed layout, reserved
// bytes written as zero. Every record here is laid out so that natural alignment gives exactly the
// wire layout (no packing needed); the static_asserts beside each record hold that promise.
// Records are read from received bytes with memcpy (records::Decode...), never by casting the
// receive buffer, so an unaligned buffer is never read through a typed pointer.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the records are stored in host byte order");

namespace records {

// Largest payload of one IO-control message.
inline constexpr std::size_t kMaxIoCtrlPayload = 1024;

// A record type that can travel as raw bytes.
template <class T>
concept WireRecord = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

} // namespace records

// Date and time of the command set.
struct STimeDay {
    uint16_t year{};
    uint8_t month{}; // 1 to 12
    uint8_t day{};   // 1 to 31
    uint8_t wday{};  // written as 0 by the client
    uint8_t hour{};
    uint8_t minute{};
    uint8_t second{};
};
static_assert(sizeof(STimeDay) == 8);
static_assert(offsetof(STimeDay, year) == 0 && offsetof(STimeDay, month) == 2 &&
              offsetof(STimeDay, day) == 3);
static_assert(offsetof(STimeDay, wday) == 4 && offsetof(STimeDay, hour) == 5);
static_assert(offsetof(STimeDay, minute) == 6 && offsetof(STimeDay, second) == 7);

// Reply of the commands that only report a result.
struct SMsgAVIoctrlResultResp {
    int32_t result{}; // 0 success, anything else failure
    uint8_t reserved[4]{};
};
static_assert(sizeof(SMsgAVIoctrlResultResp) == 8);
static_assert(offsetof(SMsgAVIoctrlResultResp, result) == 0 &&
              offsetof(SMsgAVIoctrlResultResp, reserved) == 4);
