#include "AudioLoop.h"

#include "G711ALaw.h"

#include <cmath>
#include <mutex>

namespace camsim {

namespace {

AudioLoopPtr buildToneLoop() {
    auto loop = std::make_shared<AudioLoop>();
    // Two seconds: a whole number of periods of both tones, so the loop joins without a click.
    const int samples = 2 * kAudioSampleRate;
    loop->pcm.resize(samples);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / kAudioSampleRate;
        const bool beep = (i % kAudioSampleRate) < kAudioSampleRate / 10;
        const double frequency = beep ? 880.0 : 440.0;
        const double amplitude = beep ? 9000.0 : 3000.0;
        loop->pcm[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * t)));
    }
    for (int frame = 0; frame < loop->frameCount(); ++frame) {
        std::vector<std::uint8_t> codes(kAudioSamplesPerFrame);
        audio::alawEncode(loop->pcm.data() + frame * kAudioSamplesPerFrame, kAudioSamplesPerFrame,
                          codes.data());
        loop->alawFrames.push_back(std::move(codes));
    }
    return loop;
}

} // namespace

AudioLoopPtr sharedAudioLoop() {
    static std::once_flag once;
    static AudioLoopPtr loop;
    std::call_once(once, [] { loop = buildToneLoop(); });
    return loop;
}

AudioFrameSource::AudioFrameSource(AudioCodec codec, AudioLoopPtr loop)
    : m_codec(codec), m_loop(std::move(loop)), m_adpcmFrame(kAudioSamplesPerFrame / 2) {}

void AudioFrameSource::restart() {
    m_position = 0;
    m_encoder.reset();
}

const std::vector<std::uint8_t>& AudioFrameSource::next() {
    const int frame = m_position;
    m_position = (m_position + 1) % m_loop->frameCount();
    if (m_codec == AudioCodec::ALaw) {
        return m_loop->alawFrames[frame];
    }
    m_encoder.encode(m_loop->pcm.data() + frame * kAudioSamplesPerFrame, kAudioSamplesPerFrame,
                     m_adpcmFrame.data());
    return m_adpcmFrame;
}

const char* audioCodecName(AudioCodec codec) {
    return codec == AudioCodec::ALaw ? "A-law" : "IMA ADPCM";
}

} // namespace camsim
