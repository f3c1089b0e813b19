#include "RgbPictureRing.h"

#include <cstring>

namespace media {

int RgbPictureRing::acquire(int width, int height, size_t bytes) {
    std::lock_guard lock(m_lock);
    m_retired = false;
    for (int index = 0; index < kSlots; ++index) {
        Slot& slot = m_slots[index];
        if (slot.inFlight || index == m_latest) {
            continue;
        }
        if (slot.capacity < bytes) {
            slot.data.reset(static_cast<uint8_t*>(av_malloc(bytes)));
            slot.capacity = slot.data ? bytes : 0;
            if (!slot.data) {
                return -1;
            }
        }
        slot.width = width;
        slot.height = height;
        return index;
    }
    return -1;
}

uint8_t* RgbPictureRing::data(int slot) {
    std::lock_guard lock(m_lock);
    return m_slots[slot].data.get();
}

void RgbPictureRing::publish(int slot) {
    std::lock_guard lock(m_lock);
    m_slots[slot].inFlight = true;
    m_latest = slot;
}

void RgbPictureRing::delivered(int slot) {
    std::lock_guard lock(m_lock);
    Slot& entry = m_slots[slot];
    entry.inFlight = false;
    if (m_retired) {
        freeSlot(entry);
    }
}

void RgbPictureRing::retire() {
    std::lock_guard lock(m_lock);
    m_retired = true;
    m_latest = -1;
    for (Slot& slot : m_slots) {
        if (!slot.inFlight) {
            freeSlot(slot);
        }
    }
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
    const Slot& slot = m_slots[m_latest];
    auto image = std::make_unique<QImage>(slot.width, slot.height, QImage::Format_RGB888);
    if (image->isNull()) {
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(slot.width) * 3;
    for (int row = 0; row < slot.height; ++row) {
        std::memcpy(image->scanLine(row), slot.data.get() + row * rowBytes, rowBytes);
    }
    return image;
}

} // namespace media
