#pragma once

// The byte buffer of messages and frames. Its elements are left uninitialised on resize: every
// byte is written right after (received or copied), and zero-filling video-sized buffers first
// would cost as much as the copy itself.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace p2p {

template <typename T> struct DefaultInitAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = DefaultInitAllocator<U>; };
    using std::allocator<T>::allocator;
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Buffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

// Appends with one memcpy (a range insert would construct byte by byte through the allocator).
inline void appendBytes(Buffer& buffer, const void* data, size_t size) {
    const size_t old = buffer.size();
    buffer.resize(old + size);
    if (size > 0)
        std::memcpy(buffer.data() + old, data, size);
}

} // namespace p2p
