#include "AviWriter.h"

#include "AvOwners.h"
#include "FileSink.h"

#include <QFile>

namespace record {

namespace {
constexpr auto kSyncInterval = std::chrono::seconds(1);
constexpr int kAudioRate = 8000;
constexpr int kAudioBytesPerSample = 2;
} // namespace

struct AviWriter::Owners {
    // The context is freed before the sink whose I/O context it uses.
    std::unique_ptr<FileSink> sink;
    OutputContextPtr context;
    PacketPtr packet;
};

std::unique_ptr<AviWriter> AviWriter::Open(const QString& path, const AviStreams& streams, Step* failedStep,
                                           int* error) {
    std::unique_ptr<AviWriter> writer(new AviWriter);
    writer->m_owners = std::make_unique<Owners>();
    // Nothing to close until the header is on the disk.
    writer->m_closed = true;
    Owners& owners = *writer->m_owners;

    AVFormatContext* context = nullptr;
    *error = avformat_alloc_output_context2(&context, nullptr, "avi", nullptr);
    if (*error < 0 || context == nullptr) {
        *failedStep = Step::Muxer;
        return nullptr;
    }
    owners.context.reset(context);

    AVStream* video = avformat_new_stream(context, nullptr);
    if (video == nullptr) {
        *failedStep = Step::Muxer;
        *error = AVERROR(ENOMEM);
        return nullptr;
    }
    video->time_base = AVRational{1, streams.fps > 0 ? streams.fps : 25};
    video->avg_frame_rate = av_inv_q(video->time_base);
    AVCodecParameters* v = video->codecpar;
    v->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codec_id = static_cast<AVCodecID>(streams.videoCodec);
    if (v->codec_id == AV_CODEC_ID_HEVC) {
        // The AVI muxer knows no FourCC of its own for H.265 and would write 0, which readers take
        // for raw video; "HEVC" is the one FFmpeg, VLC and mpv read as H.265.
        v->codec_tag = MKTAG('H', 'E', 'V', 'C');
    }
    v->width = streams.width;
    v->height = streams.height;
    v->format = AV_PIX_FMT_YUV420P;
    writer->m_video = video;

    if (streams.audio) {
        AVStream* audio = avformat_new_stream(context, nullptr);
        if (audio == nullptr) {
            *failedStep = Step::Muxer;
            *error = AVERROR(ENOMEM);
            return nullptr;
        }
        audio->time_base = AVRational{1, kAudioRate};
        AVCodecParameters* a = audio->codecpar;
        a->codec_type = AVMEDIA_TYPE_AUDIO;
        a->codec_id = AV_CODEC_ID_PCM_S16LE;
        a->sample_rate = kAudioRate;
        av_channel_layout_default(&a->ch_layout, 1);
        a->format = AV_SAMPLE_FMT_S16;
        a->bit_rate = 128000;
        a->block_align = kAudioBytesPerSample;
        a->bits_per_coded_sample = 16;
        writer->m_audio = audio;
    }

    owners.sink = FileSink::Create(path, error);
    if (owners.sink == nullptr) {
        *failedStep = Step::CreateFile;
        return nullptr;
    }
    context->pb = owners.sink->io();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;

    *error = avformat_write_header(context, nullptr);
    if (*error >= 0) {
        // A failing disk shows here already; the header reaches the platter with the first
        // periodic sync, a journal commit per opened file saved.
        *error = owners.sink->Flush();
    }
    if (*error < 0) {
        *failedStep = Step::Header;
        // The half-written header is of no use to anyone.
        owners.context.reset();
        owners.sink.reset();
        QFile::remove(path);
        return nullptr;
    }
    writer->m_context = context;
    writer->m_path = path;
    writer->m_closed = false;
    writer->m_lastSync = std::chrono::steady_clock::now();
    *failedStep = Step::None;
    return writer;
}

AviWriter::~AviWriter() {
    Close();
}

int AviWriter::WriteVideo(const uint8_t* data, int size, int64_t timeMs, bool keyFrame) {
    if (m_failure < 0 || m_closed) {
        return m_failure < 0 ? m_failure : AVERROR(EINVAL);
    }
    AVPacket* packet = ReusedPacket();
    if (packet == nullptr) {
        return AVERROR(ENOMEM);
    }
    // Camera time decides where a frame sits, so a frame rate that differs from the configured
    // one, or a gap in the stream, keeps the picture in step with the sound.
    int64_t dts = av_rescale_q(timeMs, AVRational{1, 1000}, m_video->time_base);
    if (dts <= m_lastVideoDts) {
        dts = m_lastVideoDts + 1;
    }
    packet->data = const_cast<uint8_t*>(data);
    packet->size = size;
    packet->stream_index = m_video->index;
    packet->dts = dts;
    packet->pts = dts;
    packet->duration = 1;
    if (keyFrame) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    const int result = av_write_frame(m_context, packet);
    if (result >= 0) {
        m_lastVideoDts = dts;
        ++m_videoFrames;
    }
    return AfterWrite(result);
}

int AviWriter::WriteAudio(const uint8_t* data, int size) {
    if (m_audio == nullptr || m_closed) {
        return AVERROR(EINVAL);
    }
    if (m_failure < 0) {
        return m_failure;
    }
    AVPacket* packet = ReusedPacket();
    if (packet == nullptr) {
        return AVERROR(ENOMEM);
    }
    const int samples = size / kAudioBytesPerSample;
    packet->data = const_cast<uint8_t*>(data);
    packet->size = samples * kAudioBytesPerSample;
    packet->stream_index = m_audio->index;
    packet->dts = av_rescale_q(m_audioSamples, AVRational{1, kAudioRate}, m_audio->time_base);
    packet->pts = packet->dts;
    packet->duration = av_rescale_q(samples, AVRational{1, kAudioRate}, m_audio->time_base);
    packet->flags |= AV_PKT_FLAG_KEY;
    const int result = av_write_frame(m_context, packet);
    if (result >= 0) {
        m_audioSamples += samples;
    }
    return AfterWrite(result);
}

// One packet for every write: it only points at the caller's bytes, so resetting it is enough.
AVPacket* AviWriter::ReusedPacket() {
    if (!m_owners->packet) {
        m_owners->packet.reset(av_packet_alloc());
    } else {
        av_packet_unref(m_owners->packet.get());
    }
    return m_owners->packet.get();
}

int AviWriter::AfterWrite(int result) {
    FileSink& sink = *m_owners->sink;
    if (result >= 0 && m_context->pb->error < 0) {
        result = m_context->pb->error;
    }
    if (result >= 0 && sink.error() < 0) {
        result = sink.error();
    }
    const auto now = std::chrono::steady_clock::now();
    if (result >= 0 && now - m_lastSync >= kSyncInterval) {
        m_lastSync = now;
        result = sink.Sync();
    }
    if (result < 0 && result != AVERROR(EINVAL)) {
        m_failure = result;
    }
    return result;
}

int AviWriter::Close() {
    if (m_closed) {
        return 0;
    }
    m_closed = true;
    int result = av_write_trailer(m_context);
    m_owners->context.reset();
    m_context = nullptr;
    // The file is complete once flushed; reaching the disk is the syncer's wait, not the
    // closer's.
    const int flushed = m_owners->sink->CloseSyncingLater();
    if (result >= 0) {
        result = flushed;
    }
    m_owners->sink.reset();
    if (m_videoFrames == 0) {
        QFile::remove(m_path);
    }
    return result;
}

} // namespace record
