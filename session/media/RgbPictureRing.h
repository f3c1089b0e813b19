#pragma once

// The RGB pictures of one camera, as handed to receivers and snapshots.
//
// Two ways out. RecvFrame hands out a raw pointer that queued receivers read later, on their own
// thread, and copy. A shared image (share) hands out the buffer itself: the receiver keeps it as
// long as it shows it, and its last copy gives the slot back, so the picture reaches the screen
// without any copy.
//
// Either way a picture's buffer is never written, reallocated or freed while anyone holds it.
// Pictures are written into a slot that nobody holds and that is not the latest one (which
// snapshots copy), so a snapshot never sees a half-written picture. Slots are added while all are
// held, up to a bound; when the receivers fall that far behind, the picture is not shown at all
// rather than queued without bound.

#include "FfmpegPtr.h"
#include "RgbConverter.h"

#include <QImage>

#include <memory>
#include <mutex>
#include <vector>

namespace media {

class RgbPictureRing : public std::enable_shared_from_this<RgbPictureRing> {
public:
    // Three cover a picture shown, one on its way and one being written. Receivers of shared
    // images may keep more (a paused tile keeps its last picture): slots beyond the three are
    // made for them, up to the bound, and their buffers are freed again as soon as they are
    // given back.
    static constexpr int kKeptSlots = 3;
    static constexpr int kMaxSlots = 8;

    // A slot among the first maxSlots ready for a width × height picture in the layout, or -1 when
    // every other one is still held. Allocates only when the slot's buffer is too small. Raw pointers are copied at once, so a receiver that holds them all is behind:
    // they keep to the kept slots, and a late receiver misses pictures instead of getting a
    // burst of stale ones.
    int acquire(int width, int height, RgbLayout layout, int maxSlots);
    uint8_t* data(int slot);
    // Makes the slot the latest picture.
    void publish(int slot);
    // A receiver of the raw pointer is about to read the slot; released once it has copied it.
    void hold(int slot);
    void release(int slot);
    // The slot's picture as an image that holds the slot until its last copy is gone. Read-only:
    // writing to it makes a copy first. Only for an Rgb32 slot.
    QImage share(int slot);
    // The stream ended: snapshots find no picture; buffers nobody holds are freed at once, the
    // others when they are released.
    void retire();

    // A copy of the latest picture as RGB24, or a null pointer when there is none.
    std::unique_ptr<QImage> copyLatest() const;

    int slotCount() const;

private:
    struct Slot {
        AvMemoryPtr data;
        size_t capacity = 0;
        int width = -1;
        int height = -1;
        RgbLayout layout = RgbLayout::Rgb24;
        int holders = 0;
    };

    void freeSlot(Slot& slot);

    mutable std::mutex m_lock; // the picture lock: slot buffers, sizes, holders and the latest index
    std::vector<std::unique_ptr<Slot>> m_slots; // never shrinks, so an index stays valid
    int m_latest = -1;
    bool m_retired = false;
};

} // namespace media
