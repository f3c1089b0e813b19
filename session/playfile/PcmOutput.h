#pragma once

// The player's sound: 16-bit PCM at 8000 Hz mono to the default output device. A device that
// cannot take that format gets its preferred one, converted here. Writing never blocks: what
// the device's buffer cannot take is dropped, so the picture's pacing decides.

#include <QAudioFormat>
#include <QByteArray>

#include <cstdint>
#include <memory>

class QAudioSink;
class QIODevice;

namespace playfile {

class PcmOutput {
public:
    // Opens the default output; isOpen() tells whether there is one. Lives on one thread.
    PcmOutput();
    ~PcmOutput();
    PcmOutput(const PcmOutput&) = delete;
    PcmOutput& operator=(const PcmOutput&) = delete;

    bool isOpen() const { return m_device != nullptr; }
    const QAudioFormat& format() const { return m_format; }
    void Write(const uint8_t* data, int size);

    // The source format: 8000 Hz, one channel, signed 16-bit.
    static QAudioFormat SourceFormat();
    // Converts source samples to the given format (rate, channels, sample type); position and
    // last sample carry the interpolation from one call to the next.
    struct Conversion {
        double position = 0;
        int16_t previous = 0;
    };
    static QByteArray Convert(const int16_t* samples, int count, const QAudioFormat& to, Conversion* state);

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device = nullptr;
    QAudioFormat m_format;
    bool m_convert = false;
    Conversion m_conversion;
};

} // namespace playfile
