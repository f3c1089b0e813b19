#include "RgbPictureRing.h"

#include <algorithm>
#include <cstring>

namespace media {

namespace {

struct SharedSlot {
    std::shared_ptr<RgbPictureRing> ring;
    int slot;
};

void releaseSharedSlot(void* info) {
    std::unique_ptr<SharedSlot> shared(static_cast<SharedSlot*>(info));
    shared->ring->release(shared->slot);
}

} // namespace

int RgbPictureRing::acquire(int width, int height, RgbLayout layout, int maxSlots) {
    const size_t bytes = RgbConverter::bufferSize(width, height, layout);
    std::lock_guard lock(m_lock);
    m_retired = false;
    const int limit = std::min(maxSlots, kMaxSlots);
    int found = -1;
    for (int index = 0; index < std::min(limit, static_cast<int>(m_slots.size())); ++index) {
        if (m_slots[index]->holders == 0 && index != m_latest) {
            found = index;
            break;
        }
    }
    if (found < 0) {
        if (static_cast<int>(m_slots.size()) >= limit) {
            return -1;
        }
        m_slots.push_back(std::make_unique<Slot>());
        found = static_cast<int>(m_slots.size()) - 1;
    }
    Slot& slot = *m_slots[found];
    if (slot.capacity < bytes) {
        slot.data.reset(static_cast<uint8_t*>(av_malloc(bytes)));
        slot.capacity = slot.data ? bytes : 0;
        if (!slot.data) {
            return -1;
        }
    }
    slot.width = width;
    slot.height = height;
    slot.layout = layout;
    return found;
}

uint8_t* RgbPictureRing::data(int slot) {
    std::lock_guard lock(m_lock);
    return m_slots[slot]->data.get();
}

void RgbPictureRing::publish(int slot) {
    std::lock_guard lock(m_lock);
    const int previous = m_latest;
    m_latest = slot;
    if (previous >= kKeptSlots && previous != slot && m_slots[previous]->holders == 0) {
        freeSlot(*m_slots[previous]);
    }
}

void RgbPictureRing::hold(int slot) {
    std::lock_guard lock(m_lock);
    ++m_slots[slot]->holders;
}

void RgbPictureRing::release(int slot) {
    std::lock_guard lock(m_lock);
    Slot& entry = *m_slots[slot];
    if (--entry.holders == 0 && (m_retired || (slot >= kKeptSlots && slot != m_latest))) {
        freeSlot(entry);
    }
}

QImage RgbPictureRing::share(int slot) {
    uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
    {
        std::lock_guard lock(m_lock);
        Slot& entry = *m_slots[slot];
        if (entry.layout != RgbLayout::Rgb32 || !entry.data) {
            return {};
        }
        ++entry.holders;
        bytes = entry.data.get();
        width = entry.width;
        height = entry.height;
    }
    auto* shared = new SharedSlot{shared_from_this(), slot};
    // The const constructor: a receiver that writes into its image gets its own copy instead of
    // writing into a buffer the ring hands out again.
    const QImage image(static_cast<const uchar*>(bytes), width, height, 4 * qsizetype(width), QImage::Format_RGB32,
                       &releaseSharedSlot, shared);
    if (image.isNull()) {
        releaseSharedSlot(shared);
    }
    return image;
}

void RgbPictureRing::retire() {
    std::lock_guard lock(m_lock);
    m_retired = true;
    m_latest = -1;
    for (auto& slot : m_slots) {
        if (slot->holders == 0) {
            freeSlot(*slot);
        }
    }
}

int RgbPictureRing::slotCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_slots.size());
}

void RgbPictureRing::freeSlot(Slot& slot) {
    slot.data.reset();
    slot.capacity = 0;
    slot.width = -1;
    slot.height = -1;
}

std::unique_ptr<QImage> RgbPictureRing::copyLatest() const {
    std::lock_guard lock(m_lock);
    if (m_latest < 0) {
        return nullptr;
    }
    const Slot& slot = *m_slots[m_latest];
    if (!slot.data) {
        return nullptr;
    }
    const int pixelBytes = RgbConverter::bytesPerPixel(slot.layout);
    const QImage wrapped(static_cast<const uchar*>(slot.data.get()), slot.width, slot.height,
                         pixelBytes * qsizetype(slot.width),
                         slot.layout == RgbLayout::Rgb24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    auto image = std::make_unique<QImage>(wrapped.convertToFormat(QImage::Format_RGB888));
    if (image->isNull()) {
        return nullptr;
    }
    // convertToFormat shares the buffer when the format already matches: make the copy real.
    if (image->constBits() == slot.data.get()) {
        *image = image->copy();
    }
    return image;
}

} // namespace media
