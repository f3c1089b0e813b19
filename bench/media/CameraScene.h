#pragma once

// Picture content for the media benchmarks that costs a decoder what a camera's stream costs.
//
// The emulator's own test pattern is mostly flat colour: at 720p it decodes four to five times
// faster than a camera's picture, so every ratio against "decoding alone" would weigh the
// client's fixed per-picture work (conversion, copies, the network) against an unrealistically
// cheap decode. FFmpeg's moving test scene (gradients, moving objects, text), encoded by the
// emulator at the camera's bitrate, decodes at roughly the rate of a real 720p camera stream.

#include <string>

namespace mediabench {

// Path of a short lossless clip of that scene (1280x720, 25 fps), made once per process with the
// ffmpeg program and removed at exit; empty (with the reason in error) when it cannot be made.
std::string cameraSceneClip(std::string* error);

} // namespace mediabench
