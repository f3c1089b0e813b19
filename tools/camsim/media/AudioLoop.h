#pragma once

// The camera's microphone: a looped tone (8000 Hz mono), sent in frames of 40 ms. A-law frames
// are coded once and shared; IMA ADPCM carries its state from frame to frame, so every stream
// codes its own from the moment the client starts listening (the client's decoder starts from
// zero state at that moment too).

#include "ImaAdpcm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace camsim {

enum class AudioCodec : std::uint16_t { Adpcm = 139, ALaw = 143 };

constexpr int kAudioSampleRate = 8000;
constexpr int kAudioSamplesPerFrame = 320;
constexpr int kAudioFrameMs = 40;

struct AudioLoop {
    std::vector<std::int16_t> pcm; // a whole number of frames
    std::vector<std::vector<std::uint8_t>> alawFrames;

    int frameCount() const { return static_cast<int>(pcm.size() / kAudioSamplesPerFrame); }
};

using AudioLoopPtr = std::shared_ptr<const AudioLoop>;

// The one tone loop of the process (built on first use).
AudioLoopPtr sharedAudioLoop();

// One stream's frames, from the start of the loop.
class AudioFrameSource {
public:
    AudioFrameSource(AudioCodec codec, AudioLoopPtr loop);

    AudioCodec codec() const { return m_codec; }
    // Starts over: first frame of the loop, ADPCM state zero.
    void restart();
    // The next frame's bytes (valid until the next call).
    const std::vector<std::uint8_t>& next();

private:
    AudioCodec m_codec;
    AudioLoopPtr m_loop;
    int m_position = 0;
    audio::ImaAdpcmEncoder m_encoder;
    std::vector<std::uint8_t> m_adpcmFrame;
};

const char* audioCodecName(AudioCodec codec);

} // namespace camsim
