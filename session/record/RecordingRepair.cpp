/*
 * Tells finished AVI files from unfinished ones and repairs the latter. A folder pass skips files
 * that IsCompleteAvi accepts or that are already claimed, and holds its claim while
 * RepairRecording works on the file. RepairRecording first has WriteMissingTrailer finish the file
 * where it lies, and turns to a packet copy only when the answer is NotPlain. The copy grows under
 * a temporary name, is synced, and then takes the original's name, so an error or a stop before
 * that rename leaves the original in place. Both ways are given the stop token and the test hook.
 */
#include "RecordingRepair.h"

#include "AvOwners.h"
#include "AviTrailer.h"
#include "DiskSyncer.h"
#include "FileSink.h"
#include "KeyFrame.h"
#include "OpenRecordings.h"
#include "SessionLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace record {

namespace {

std::mutex g_hookMutex;
std::function<void(int64_t)> g_packetHook; // guarded by g_hookMutex

// Returns a copy, so the hook is called without the mutex held, and a repair under way keeps the
// hook it fetched even if another is set meanwhile.
std::function<void(int64_t)> packetHook() {
    std::lock_guard lock(g_hookMutex);
    return g_packetHook;
}

// Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into the
// higher ones. The bytes 10 02 00 00 (hex) give 0x210, which is 528.
uint32_t readLe32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// On success the file stands right behind the eight header bytes, and callers rely on this to read
// a RIFF form or a list type next without another seek.
bool readChunkHeader(QFile& file, qint64 offset, char tag[4], uint32_t* size) {
    char header[8];
    if (!file.seek(offset) || file.read(header, 8) != 8) {
        return false;
    }
    std::copy(header, header + 4, tag);
    *size = readLe32(header + 4);
    return true;
}

// Makes the rename itself survive a power loss.
void syncDirectory(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is passed over: the rename has already taken place, and only its durability
    // is at stake.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The AVI header holds all that the muxer needs. FFmpeg's probing would decode seconds of video
// to learn more, so it runs only for a header that lacks something.
bool streamsDescribed(const AVFormatContext* input) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* p = input->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO &&
            (p->codec_id == AV_CODEC_ID_NONE || p->width <= 0 || p->height <= 0)) {
            return false;
        }
        if (p->codec_type == AVMEDIA_TYPE_AUDIO &&
            (p->codec_id == AV_CODEC_ID_NONE || p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0)) {
            return false;
        }
    }
    return input->nb_streams > 0;
}

// The file being replaced or removed stays open until the disk syncer closes it: its last close
// frees its blocks, which takes long for a large file, and the caller may be waited on.
class FreedLater {
public:
    // Has to be constructed while the path still leads to the old file; after a remove or a rename
    // the same path would open nothing, or the new copy. If the open fails, the descriptor stays
    // -1 and the other methods do nothing.
    explicit FreedLater(const QString& path)
        : m_path(path), m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    // Without Release the descriptor is closed right here. That is the case where the remove or
    // rename failed, so the file still has its name and this close frees no blocks.
    ~FreedLater() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FreedLater(const FreedLater&) = delete;
    FreedLater& operator=(const FreedLater&) = delete;
    // The name is gone: the syncer may close it now.
    void Release() {
        if (m_fd >= 0) {
            DiskSyncer::CloseLater(m_fd, m_path);
            // The syncer owns the descriptor from now on; -1 keeps the destructor from closing it
            // a second time, when the number may already belong to another file.
            m_fd = -1;
        }
    }

private:
    QString m_path;
    int m_fd;
};

// How much of the copy is written before the kernel is asked to start putting it on the disk.
constexpr int64_t kWritebackBytes = 8 * 1024 * 1024;

struct CopyResult {
    int error = 0; // AVERROR_EXIT after a stop
    int64_t videoPackets = 0;
};

// Copies every packet except the very last one read: a process killed in the middle of a write
// leaves that one cut short.
CopyResult copyPackets(AVFormatContext* input, AVFormatContext* output, const std::vector<int>& outIndex,
                       FileSink& sink, const std::stop_token& stop) {
    CopyResult result;
    int64_t writtenBack = 0;
    const std::function<void(int64_t)> hook = packetHook();
    int64_t copied = 0;
    std::vector<int64_t> lastDts(input->nb_streams, AV_NOPTS_VALUE);
    // The copy reads one packet ahead: a packet waits in held and is written only once another
    // usable one has arrived in next. Whatever is in held when reading ends is therefore the last
    // packet, and it is freed unwritten.
    PacketPtr held(av_packet_alloc());
    PacketPtr next(av_packet_alloc());
    if (!held || !next) {
        result.error = AVERROR(ENOMEM);
        return result;
    }
    bool holding = false;
    for (;;) {
        if (stop.stop_requested()) {
            result.error = AVERROR_EXIT;
            return result;
        }
        const int read = av_read_frame(input, next.get());
        if (read < 0) {
            break;
        }
        const int in = next->stream_index;
        // Packets of streams that are not copied, and empty ones, are dropped before they reach
        // held, so "the last packet" means the last one that would have been written.
        if (in < 0 || in >= static_cast<int>(outIndex.size()) || outIndex[in] < 0 || next->size <= 0) {
            av_packet_unref(next.get());
            continue;
        }
        if (holding) {
            const int out = outIndex[held->stream_index];
            AVStream* inStream = input->streams[held->stream_index];
            AVStream* outStream = output->streams[out];
            int64_t dts = held->dts != AV_NOPTS_VALUE ? held->dts : held->pts;
            if (dts == AV_NOPTS_VALUE) {
                dts = lastDts[held->stream_index] == AV_NOPTS_VALUE ? 0 : lastDts[held->stream_index] + 1;
            }
            dts = av_rescale_q(dts, inStream->time_base, outStream->time_base);
            int64_t& last = lastDts[held->stream_index];
            // Times within a stream must rise strictly for the muxer. If the last one written was
            // 40 and this one also comes to 40 after rescaling, it is written as 41.
            if (last != AV_NOPTS_VALUE && dts <= last) {
                dts = last + 1;
            }
            last = dts;
            held->dts = dts;
            held->pts = dts;
            held->duration = av_rescale_q(held->duration, inStream->time_base, outStream->time_base);
            held->stream_index = out;
            // The byte position belonged to the old file and means nothing in the new one.
            held->pos = -1;
            if (outStream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                ++result.videoPackets;
                // Without the parser the demuxer marks no video packet; the index needs them.
                if (IsKeyFrame(outStream->codecpar->codec_id, {held->data, static_cast<std::size_t>(held->size)})) {
                    held->flags |= AV_PKT_FLAG_KEY;
                } else {
                    held->flags &= ~AV_PKT_FLAG_KEY;
                }
            }
            // av_write_frame writes packets in the order they are handed over, without queueing
            // them for interleaving, so the copy keeps the order of the original. It does not take
            // over the packet, which is why it is released here whatever the result.
            const int written = av_write_frame(output, held.get());
            av_packet_unref(held.get());
            if (written < 0) {
                result.error = written;
                return result;
            }
            // Output is buffered, so a full disk may show up in the I/O context although the write
            // call itself returned success.
            if (output->pb->error < 0) {
                result.error = output->pb->error;
                return result;
            }
            // The disk writes alongside the copy instead of all of it in the final sync.
            if (const int64_t at = avio_tell(output->pb); at - writtenBack >= kWritebackBytes) {
                writtenBack = at;
                if (const int started = sink.StartWriteback(); started < 0) {
                    result.error = started;
                    return result;
                }
            }
            ++copied;
            if (hook) {
                hook(copied);
            }
        }
        // The move leaves next blank and ready for the following read, and copies no packet data.
        av_packet_move_ref(held.get(), next.get());
        holding = true;
    }
    return result;
}

} // namespace

// Reads only chunk headers and seeks over the contents, so the cost depends on the number of
// top-level chunks and not on the length of the video. A file that cannot be opened or read counts
// as not complete.
bool IsCompleteAvi(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 fileSize = file.size();
    char tag[4];
    uint32_t riffSize = 0;
    char form[4];
    if (!readChunkHeader(file, 0, tag, &riffSize) || std::string_view(tag, 4) != "RIFF" ||
        file.read(form, 4) != 4 || std::string_view(form, 4) != "AVI ") {
        return false;
    }
    // The size field leaves out its own eight header bytes: a value of 1000 means the part ends at
    // byte 1008. A value below 4 could not even hold the form type "AVI ".
    const qint64 riffEnd = 8 + qint64(riffSize);
    if (riffSize < 4 || riffEnd > fileSize) {
        return false;
    }
    // Further RIFF "AVIX" parts follow only in files above 1 GiB; each must fit as well.
    for (qint64 offset = riffEnd + (riffEnd & 1); offset < fileSize;) {
        uint32_t size = 0;
        if (!readChunkHeader(file, offset, tag, &size) || std::string_view(tag, 4) != "RIFF") {
            return false;
        }
        // Chunks start at even offsets, and the padding byte is not part of the size: a size of 5
        // takes 8 + 5 + 1 = 14 bytes. The sum is done in 64 bits, since a size near 4 GiB would
        // wrap in 32.
        offset += 8 + qint64(size) + (size & 1);
        if (offset > fileSize + 1) {
            return false;
        }
    }
    bool movi = false;
    bool index = false;
    // Byte 12 is the first chunk behind "RIFF", the size and "AVI ". Each round moves on by at
    // least the eight header bytes, so a chunk of size 0 cannot hold up the loop.
    for (qint64 offset = 12; offset + 8 <= riffEnd;) {
        uint32_t size = 0;
        if (!readChunkHeader(file, offset, tag, &size)) {
            return false;
        }
        const qint64 end = offset + 8 + qint64(size);
        if (end > riffEnd) {
            return false;
        }
        if (std::string_view(tag, 4) == "LIST") {
            char listType[4];
            if (file.read(listType, 4) == 4 && std::string_view(listType, 4) == "movi") {
                movi = true;
            }
        } else if (std::string_view(tag, 4) == "idx1") {
            index = true;
        }
        offset = end + (size & 1);
    }
    return movi && index;
}

void SetRepairPacketHookForTest(std::function<void(int64_t copied)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_packetHook = std::move(hook);
}

namespace {

RepairResult removeWithoutVideo(const QString& path) {
    FreedLater original(path);
    if (QFile::remove(path)) {
        original.Release();
    }
    g_sessionLog.Info("Removed interrupted recording %s: it held no video.", qUtf8Printable(path));
    return RepairResult::Removed;
}

// For files the trailer cannot be written into: copies the packets into a new file that
// replaces the old one in one rename.
RepairResult repairByCopy(const QString& path, const std::stop_token& stop) {
    // The copy lies beside the original, so the rename stays within one file system and can
    // replace the file in one step. Its ending keeps it out of the "*.avi" listings, and a
    // leftover of an earlier, killed repair is deleted first.
    const QString temporary = path + QStringLiteral(".repair");
    QFile::remove(temporary);

    AVFormatContext* rawInput = avformat_alloc_context();
    if (rawInput == nullptr) {
        return RepairResult::Failed;
    }
    // The packets are copied as they are: parsing them only told the key frames, at a cost
    // larger than the copy's, and IsKeyFrame tells those from a few bytes.
    rawInput->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    // On failure avformat_open_input frees the context itself, so the owning pointer takes it only
    // after success.
    int result = avformat_open_input(&rawInput, path.toUtf8().constData(), nullptr, nullptr);
    if (result < 0) {
        g_sessionLog.Error("Cannot open interrupted recording %s for repair: %s.", qUtf8Printable(path),
                           ffmpegError(result).c_str());
        return RepairResult::Failed;
    }
    InputContextPtr input(rawInput);
    result = streamsDescribed(input.get()) ? 0 : avformat_find_stream_info(input.get(), nullptr);
    if (result < 0) {
        g_sessionLog.Error("Cannot read the streams of interrupted recording %s: %s.", qUtf8Printable(path),
                           ffmpegError(result).c_str());
        return RepairResult::Failed;
    }

    AVFormatContext* rawOutput = nullptr;
    result = avformat_alloc_output_context2(&rawOutput, nullptr, "avi", nullptr);
    if (result < 0) {
        return RepairResult::Failed;
    }
    OutputContextPtr output(rawOutput);
    // Maps input to output streams, with -1 for those left out. Video, subtitle and audio streams
    // in this order give 0, -1, 1.
    std::vector<int> outIndex(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) {
            continue;
        }
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (out == nullptr || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
            return RepairResult::Failed;
        }
        // With a zero tag the muxer picks the tag that suits AVI, instead of being held to the one
        // from the input.
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->avg_frame_rate = in->avg_frame_rate;
        outIndex[i] = out->index;
    }

    int error = 0;
    std::unique_ptr<FileSink> sink = FileSink::Create(temporary, &error);
    if (!sink) {
        g_sessionLog.Error("Cannot create %s to repair a recording: %s.", qUtf8Printable(temporary),
                           ffmpegError(error).c_str());
        return RepairResult::Failed;
    }
    // The sink owns this I/O context; the flag tells FFmpeg that it is the caller's and not its
    // own to close.
    output->pb = sink->io();
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    CopyResult copied;
    result = avformat_write_header(output.get(), nullptr);
    // Each step runs only if the ones before it succeeded, and result keeps the first error. The
    // sync comes last but before the rename, so that the recording's name never leads to a copy
    // whose data has not reached the disk.
    if (result >= 0) {
        copied = copyPackets(input.get(), output.get(), outIndex, *sink, stop);
        result = copied.error;
    }
    if (result >= 0) {
        result = av_write_trailer(output.get());
    }
    if (result >= 0) {
        result = sink->Sync();
    }
    // The output context still points to the sink's I/O context, so it goes first. All three are
    // gone before the temporary file is removed or renamed.
    output.reset();
    sink.reset();
    input.reset();

    // The rename is the point of no return: a stop asked for until then keeps the original.
    if (stop.stop_requested()) {
        QFile::remove(temporary);
        g_sessionLog.Info("Repair of interrupted recording %s stopped; the file stays as it was.",
                          qUtf8Printable(path));
        return RepairResult::Stopped;
    }
    if (result < 0) {
        QFile::remove(temporary);
        g_sessionLog.Error("Repair of interrupted recording %s failed: %s; the file stays as it is.",
                           qUtf8Printable(path), ffmpegError(result).c_str());
        return RepairResult::Failed;
    }
    if (copied.videoPackets == 0) {
        QFile::remove(temporary);
        return removeWithoutVideo(path);
    }
    FreedLater original(path);
    // The C function replaces an existing target in one step, whereas QFile::rename refuses when
    // the target exists.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        g_sessionLog.Error("Cannot replace interrupted recording %s by its repaired copy.",
                           qUtf8Printable(path));
        return RepairResult::Failed;
    }
    original.Release();
    syncDirectory(QFileInfo(path).absolutePath());
    g_sessionLog.Info("Repaired interrupted recording %s by a copy (%lld video frames kept).",
                      qUtf8Printable(path), static_cast<long long>(copied.videoPackets));
    return RepairResult::Repaired;
}

} // namespace

// Does not look at OpenRecordings itself, so the caller must make sure that nobody is writing the
// file, as the folder pass does with its claim. Only NotPlain leads on to the copy; after Failed
// no second way is tried.
RepairResult RepairRecording(const QString& path, std::stop_token stop) {
    if (stop.stop_requested()) {
        return RepairResult::Stopped;
    }
    switch (WriteMissingTrailer(path, stop, packetHook())) {
    case TrailerResult::Written:
        g_sessionLog.Info("Repaired interrupted recording %s in place.", qUtf8Printable(path));
        return RepairResult::Repaired;
    case TrailerResult::NoVideo:
        return removeWithoutVideo(path);
    case TrailerResult::Stopped:
        g_sessionLog.Info("Repair of interrupted recording %s stopped; the file stays as it was.",
                          qUtf8Printable(path));
        return RepairResult::Stopped;
    case TrailerResult::Failed:
        return RepairResult::Failed;
    case TrailerResult::NotPlain:
        break;
    }
    return repairByCopy(path, stop);
}

int RepairInterruptedRecordings(const QString& folder, std::stop_token stop) {
    const QDir dir(folder);
    if (!dir.exists()) {
        return 0;
    }
    int handled = 0;
    // The names are collected before the first repair, so files removed or replaced along the way
    // do not disturb the loop.
    const QStringList names = dir.entryList({QStringLiteral("*.avi")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (stop.stop_requested()) {
            break;
        }
        const QString path = dir.filePath(name);
        if (IsCompleteAvi(path) || !OpenRecordings::Claim(path)) {
            continue;
        }
        // Claimed, so that a second repair of the same folder leaves this file alone.
        const RepairResult result = RepairRecording(path, stop);
        // Failed and stopped repairs are not counted. After a stop the claim below is still
        // released before the loop ends at its next check.
        if (result == RepairResult::Repaired || result == RepairResult::Removed) {
            ++handled;
        }
        OpenRecordings::Release(path);
    }
    return handled;
}

} // namespace record
