/*
 * Turns interleaved 16-bit sound into AAC packets and hands each to the caller's sink. Open
 * prepares the codec, Push splits samples into one float queue per channel and cuts full frames
 * off the front, and Finish encodes the rest and flushes. Both go through EncodeFrame, which
 * stamps a frame from m_pendingPts and then lets Drain pass on the packets that are ready. Times
 * count samples throughout. Nothing may be pushed after Finish.
 */
#include "AacEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace clip {

namespace {

// A jump of more than this between where the sound was expected and where it is starts anew.
constexpr int64_t kGapTolerance = 2;

} // namespace

std::unique_ptr<AacEncoder> AacEncoder::Open(int sampleRate, int channels, bool globalHeader, int* error) {
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (codec == nullptr) {
        *error = AVERROR_ENCODER_NOT_FOUND;
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<AacEncoder> encoder(new AacEncoder);
    encoder->m_context.reset(avcodec_alloc_context3(codec));
    encoder->m_frame.reset(av_frame_alloc());
    encoder->m_packet.reset(av_packet_alloc());
    if (!encoder->m_context || !encoder->m_frame || !encoder->m_packet) {
        *error = AVERROR(ENOMEM);
        return nullptr;
    }
    AVCodecContext* context = encoder->m_context.get();
    context->sample_rate = sampleRate;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&context->ch_layout, channels);
    context->bit_rate = 32000 * channels;
    // One tick is one sample, which lets pts values and queue lengths be added without conversion.
    context->time_base = AVRational{1, sampleRate};
    if (globalHeader) {
        // Puts the codec configuration into extradata, from where CopyParameters carries it to the
        // stream. It has to be set before avcodec_open2.
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    *error = avcodec_open2(context, codec, nullptr);
    if (*error < 0) {
        return nullptr;
    }
    encoder->m_channels = channels;
    // Push, EncodeFrame and Finish read m_pending[0] unchecked, so channels must be at least 1.
    encoder->m_pending.resize(static_cast<size_t>(channels));
    return encoder;
}

AVRational AacEncoder::timeBase() const {
    return m_context->time_base;
}

int AacEncoder::CopyParameters(AVCodecParameters* parameters) const {
    return avcodec_parameters_from_context(parameters, m_context.get());
}

// Compares the input's time with the end of the queue. With 1024-sample frames, 400 samples
// pending from 0 and input at 2500, the jump of 2100 exceeds 2048: the 400 go out padded and the
// queue restarts at 2500. Smaller gaps leave m_pendingPts alone, so they add up until the limit is
// passed.
int AacEncoder::Push(const int16_t* samples, int frames, int64_t ptsSamples, const PacketSink& sink) {
    const int64_t expected = m_pendingPts + static_cast<int64_t>(m_pending[0].size());
    // Sound that comes early overlaps what is pending and is simply appended.
    if (!m_started || ptsSamples - expected > kGapTolerance * m_context->frame_size) {
        if (m_started && !m_pending[0].empty()) {
            if (const int result = EncodeFrame(sink, false); result < 0) {
                return result;
            }
        }
        m_pendingPts = ptsSamples;
        m_started = true;
    }
    for (int i = 0; i < frames; ++i) {
        for (int channel = 0; channel < m_channels; ++channel) {
            m_pending[static_cast<size_t>(channel)].push_back(samples[i * m_channels + channel] / 32768.0f);
        }
    }
    while (static_cast<int>(m_pending[0].size()) >= m_context->frame_size) {
        if (const int result = EncodeFrame(sink, false); result < 0) {
            return result;
        }
    }
    return 0;
}

int AacEncoder::Finish(const PacketSink& sink) {
    if (!m_pending[0].empty()) {
        if (const int result = EncodeFrame(sink, true); result < 0) {
            return result;
        }
    }
    // A null frame starts the flush; Drain then runs until the encoder reports its end.
    if (const int result = avcodec_send_frame(m_context.get(), nullptr); result < 0) {
        return result;
    }
    return Drain(sink);
}

int AacEncoder::EncodeFrame(const PacketSink& sink, bool last) {
    const int frameSize = m_context->frame_size;
    const int available = static_cast<int>(m_pending[0].size());
    const int taken = std::min(available, frameSize);
    AVFrame* frame = m_frame.get();
    // The encoder may still hold the previous buffer, so each frame gets a new one. Format, sample
    // count and layout must be set before av_frame_get_buffer.
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = m_context->sample_rate;
    // Only the very last frame may be short; a frame cut by a gap is filled with silence.
    frame->nb_samples = last ? taken : frameSize;
    if (int result = av_channel_layout_copy(&frame->ch_layout, &m_context->ch_layout); result < 0) {
        return result;
    }
    if (int result = av_frame_get_buffer(frame, 0); result < 0) {
        return result;
    }
    for (int channel = 0; channel < m_channels; ++channel) {
        auto& pending = m_pending[static_cast<size_t>(channel)];
        auto* plane = reinterpret_cast<float*>(frame->data[channel]);
        std::copy_n(pending.begin(), taken, plane);
        std::fill(plane + taken, plane + frame->nb_samples, 0.0f);
        pending.erase(pending.begin(), pending.begin() + taken);
    }
    frame->pts = m_pendingPts;
    m_pendingPts += frame->nb_samples;
    if (int result = avcodec_send_frame(m_context.get(), frame); result < 0) {
        return result;
    }
    return Drain(sink);
}

int AacEncoder::Drain(const PacketSink& sink) {
    for (;;) {
        const int result = avcodec_receive_packet(m_context.get(), m_packet.get());
        // EAGAIN means the encoder wants more input, EOF that it is flushed; neither is a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return 0;
        }
        if (result < 0) {
            return result;
        }
        const int written = sink(m_packet.get());
        av_packet_unref(m_packet.get());
        if (written < 0) {
            return written;
        }
    }
}

} // namespace clip
