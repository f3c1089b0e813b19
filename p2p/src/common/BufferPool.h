#pragma once

// Reuses video-sized buffers. Allocating and freeing a 100 KB block per frame makes the allocator
// hand memory back to the system and fault it in again on the next frame, which costs more than
// the frame's copy; a handful of recycled buffers avoid that.

#include "common/Buffer.h"

namespace p2p::pool {

// A buffer of exactly size bytes (contents undefined).
Buffer acquire(size_t size);
// Hands a buffer back for reuse; small or oversized ones are simply freed.
void release(Buffer&& buffer);

} // namespace p2p::pool
