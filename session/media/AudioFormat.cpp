#include "AudioFormat.h"

#include <QMediaDevices>

namespace media {

QAudioFormat cameraAudioFormat() {
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    // Qt 6 keeps samples in the machine's byte order, which is little-endian on every target.
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

namespace {
QAudioDevice supporting(const QAudioDevice& device) {
    if (device.isNull() || !device.isFormatSupported(cameraAudioFormat())) {
        return {};
    }
    return device;
}
} // namespace

QAudioDevice cameraAudioOutput() {
    return supporting(QMediaDevices::defaultAudioOutput());
}

QAudioDevice cameraAudioInput() {
    return supporting(QMediaDevices::defaultAudioInput());
}

} // namespace media
