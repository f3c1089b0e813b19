#include "PcmOutput.h"

#include "SessionLog.h"
#include "media/RetiredAudio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <cmath>
#include <cstring>
#include <vector>

namespace playfile {

QAudioFormat PcmOutput::SourceFormat() {
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

PcmOutput::PcmOutput() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        g_sessionLog.Warn("No audio output device: a recording with sound ends at its first sound packet.");
        return;
    }
    m_format = SourceFormat();
    if (!device.isFormatSupported(m_format)) {
        m_format = device.preferredFormat();
        m_convert = true;
        g_sessionLog.Info("Audio output %s takes %d Hz, %d channels instead of 8000 Hz mono.",
                          qUtf8Printable(device.description()), m_format.sampleRate(),
                          m_format.channelCount());
    }
    m_sink = std::make_unique<QAudioSink>(device, m_format);
    m_device = m_sink->start();
    if (m_device == nullptr) {
        g_sessionLog.Error("Cannot start audio output %s, error %d.", qUtf8Printable(device.description()),
                           static_cast<int>(m_sink->error()));
        m_sink.reset();
    }
}

PcmOutput::~PcmOutput() {
    if (m_sink) {
        m_sink->stop();
        media::RetireAudio(std::move(m_sink));
    }
}

void PcmOutput::Write(const uint8_t* data, int size) {
    if (m_device == nullptr || size <= 0) {
        return;
    }
    QByteArray converted;
    const char* bytes = reinterpret_cast<const char*>(data);
    qsizetype length = size;
    if (m_convert) {
        std::vector<int16_t> samples(static_cast<std::size_t>(size / 2));
        std::memcpy(samples.data(), data, samples.size() * 2);
        converted = Convert(samples.data(), static_cast<int>(samples.size()), m_format, &m_conversion);
        bytes = converted.constData();
        length = converted.size();
    }
    const qsizetype room = m_sink->bytesFree();
    const int frameBytes = std::max(1, m_format.bytesPerFrame());
    const qsizetype fits = std::min(length, room) / frameBytes * frameBytes;
    if (fits > 0) {
        m_device->write(bytes, fits);
    }
}

QByteArray PcmOutput::Convert(const int16_t* samples, int count, const QAudioFormat& to, Conversion* state) {
    QByteArray out;
    if (count <= 0 || to.sampleRate() <= 0 || to.channelCount() <= 0) {
        return out;
    }
    const double step = 8000.0 / to.sampleRate();
    const int channels = to.channelCount();
    auto at = [&](int i) { return i < 0 ? state->previous : samples[i]; };
    auto put = [&](double value) {
        switch (to.sampleFormat()) {
        case QAudioFormat::UInt8: {
            const auto v = static_cast<uint8_t>(std::lround(value / 256.0 + 128.0));
            out.append(reinterpret_cast<const char*>(&v), 1);
            break;
        }
        case QAudioFormat::Int32: {
            const auto v = static_cast<int32_t>(std::lround(value * 65536.0));
            out.append(reinterpret_cast<const char*>(&v), 4);
            break;
        }
        case QAudioFormat::Float: {
            const auto v = static_cast<float>(value / 32768.0);
            out.append(reinterpret_cast<const char*>(&v), 4);
            break;
        }
        default: {
            const auto v = static_cast<int16_t>(std::lround(value));
            out.append(reinterpret_cast<const char*>(&v), 2);
            break;
        }
        }
    };
    while (state->position <= count - 1) {
        const int i = static_cast<int>(std::floor(state->position));
        const double fraction = state->position - i;
        const double value = at(i) + fraction * (at(i + 1) - at(i));
        for (int c = 0; c < channels; ++c) {
            put(value);
        }
        state->position += step;
    }
    state->position -= count;
    state->previous = samples[count - 1];
    return out;
}

} // namespace playfile
