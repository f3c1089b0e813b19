#pragma once

// The one sound format of cameras, both ways: 8000 Hz, mono, signed 16-bit little-endian PCM.

#include <QAudioDevice>
#include <QAudioFormat>

namespace media {

QAudioFormat cameraAudioFormat();

// The default output or input device when it exists and plays or records the camera format;
// a null device otherwise.
QAudioDevice cameraAudioOutput();
QAudioDevice cameraAudioInput();

} // namespace media
