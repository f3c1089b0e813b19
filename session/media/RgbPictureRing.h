#pragma once

// The RGB pictures of one camera, as handed to receivers and snapshots.
//
// RecvFrame hands out a raw pointer that queued receivers read later, on their own thread. So a
// picture's buffer is never written, reallocated or freed between its hand-out and the moment
// its receivers have copied it: the owner marks it in flight when it hands it out and delivered
// once the receivers are done. Pictures are written into a slot that is neither in flight nor
// the latest one (which snapshots copy), so a snapshot never sees a half-written picture. When
// the receivers fall behind and every slot is taken, the picture is not shown at all rather than
// queued without bound.

#include "FfmpegPtr.h"

#include <QImage>

#include <array>
#include <memory>
#include <mutex>

namespace media {

class RgbPictureRing {
public:
    static constexpr int kSlots = 3;

    // A slot ready for a width × height picture of bytes bytes, or -1 when every other slot is
    // still in flight. Allocates only when the slot's buffer is too small.
    int acquire(int width, int height, size_t bytes);
    uint8_t* data(int slot);
    // Makes the slot the latest picture and marks it in flight.
    void publish(int slot);
    // Receivers have copied the slot.
    void delivered(int slot);
    // The stream ended: snapshots find no picture; buffers not in flight are freed at once, the
    // others when they are delivered.
    void retire();

    // A copy of the latest picture, or a null pointer when there is none.
    std::unique_ptr<QImage> copyLatest() const;

private:
    struct Slot {
        AvMemoryPtr data;
        size_t capacity = 0;
        int width = -1;
        int height = -1;
        bool inFlight = false;
    };

    void freeSlot(Slot& slot);

    mutable std::mutex m_lock; // the picture lock: slot buffers, sizes and the latest index
    std::array<Slot, kSlots> m_slots;
    int m_latest = -1;
    bool m_retired = false;
};

} // namespace media
