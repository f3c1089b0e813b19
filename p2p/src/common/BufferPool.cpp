#include "common/BufferPool.h"

#include <mutex>

namespace p2p::pool {
namespace {

constexpr size_t minPooled = 16 * 1024;
constexpr size_t maxPooled = 1024 * 1024;
constexpr size_t maxBuffers = 64;

std::mutex lock;
std::vector<Buffer>& buffers() {
    static std::vector<Buffer> pool; // never destroyed before the last user: freed at exit
    return pool;
}

} // namespace

Buffer acquire(size_t size) {
    if (size >= minPooled && size <= maxPooled) {
        std::lock_guard guard(lock);
        auto& pool = buffers();
        for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
            if (it->capacity() >= size) {
                Buffer buffer = std::move(*it);
                pool.erase(std::next(it).base());
                buffer.resize(size);
                return buffer;
            }
        }
    }
    return Buffer(size);
}

void release(Buffer&& buffer) {
    if (buffer.capacity() < minPooled || buffer.capacity() > maxPooled)
        return;
    buffer.clear();
    std::lock_guard guard(lock);
    auto& pool = buffers();
    if (pool.size() < maxBuffers)
        pool.push_back(std::move(buffer));
}

} // namespace p2p::pool
