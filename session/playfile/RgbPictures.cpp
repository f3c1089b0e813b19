#include "RgbPictures.h"

namespace playfile {

void RgbPictures::ResetConverter() {
    m_converter.release();
    m_width = -1;
    m_height = -1;
}

const uint8_t* RgbPictures::Convert(const AVFrame& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return nullptr;
    }
    if (!m_converter.fits(picture)) {
        if (!m_converter.rebuild(picture)) {
            return nullptr;
        }
        if (m_width != picture.width || m_height != picture.height) {
            m_retired.push_back(std::move(m_ring));
            if (m_retired.size() > kKeptGenerations) {
                m_retired.pop_front();
            }
            for (auto& buffer : m_ring) {
                buffer.assign(media::RgbConverter::bufferSize(picture.width, picture.height), 0);
            }
        }
        m_width = picture.width;
        m_height = picture.height;
    }
    std::vector<uint8_t>& buffer = m_ring[m_next];
    m_next = (m_next + 1) % kRing;
    m_converter.convert(picture, buffer.data());
    return buffer.data();
}

} // namespace playfile
