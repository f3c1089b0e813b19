#pragma once

// Copying records to and from the raw bytes of an IO-control message.

#include "Common.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace records {

// The record when the payload has exactly its size, nothing otherwise.
template <WireRecord T> std::optional<T> DecodeExact(std::span<const uint8_t> payload) {
    if (payload.size() != sizeof(T))
        return std::nullopt;
    T record;
    std::memcpy(&record, payload.data(), sizeof(T));
    return record;
}

// Copies the first bytes of the payload over `record` (at most its size) and leaves the rest of the
// record as it was; for the variable-length list records. Returns the bytes copied.
template <WireRecord T> std::size_t DecodeInto(std::span<const uint8_t> payload, T& record) {
    const std::size_t n = std::min(payload.size(), sizeof(T));
    std::memcpy(&record, payload.data(), n);
    return n;
}

// The first `length` bytes of the record (the whole record by default).
template <WireRecord T> std::vector<uint8_t> Encode(const T& record, std::size_t length = sizeof(T)) {
    length = std::min(length, sizeof(T));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + length);
}

template <WireRecord T> std::span<const uint8_t> BytesOf(const T& record) {
    return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}

// The 32-bit result at the start of a result reply, when the payload holds one.
inline std::optional<int32_t> ReadResult(std::span<const uint8_t> payload) {
    if (payload.size() < sizeof(int32_t))
        return std::nullopt;
    int32_t result;
    std::memcpy(&result, payload.data(), sizeof(result));
    return result;
}

} // namespace records
