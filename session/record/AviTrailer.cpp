#include "AviTrailer.h"

#include "KeyFrame.h"
#include "SessionLog.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace record {

namespace {

// The size the muxer writes into a list it has not ended yet.
constexpr uint32_t kUnsetSize = 0xFFFFFFFF;
// "AVIIF_KEYFRAME" of an index entry.
constexpr uint32_t kIndexKeyFrame = 0x10;
// Enough for the parameter sets and delimiter a camera sends before a picture's first slice.
constexpr std::size_t kKeyProbeBytes = 256;
// The header lists ("hdrl") of a recording are a few kilobytes; more is not one of ours.
constexpr uint32_t kLargestHeader = 1 << 20;
// A RIFF part's size is 32 bits; the muxer starts an OpenDML part long before.
constexpr int64_t kLargestPlainFile = int64_t(1) << 32;

uint32_t le32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void putLe32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

std::string_view fourcc(const uint8_t* bytes) {
    return {reinterpret_cast<const char*>(bytes), 4};
}

class OpenFile {
public:
    explicit OpenFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC)) {}
    ~OpenFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int64_t size() const { return ::lseek(m_fd, 0, SEEK_END); }

    // Reads up to `size` bytes; fewer only at the file's end. -1 on an error.
    int64_t readAt(int64_t offset, uint8_t* into, std::size_t size) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(m_fd, into + done, size - done, offset + static_cast<int64_t>(done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return static_cast<int64_t>(done);
    }

    bool writeAt(int64_t offset, const uint8_t* bytes, std::size_t size) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t put = ::pwrite(m_fd, bytes + done, size - done, offset + static_cast<int64_t>(done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(put);
        }
        return true;
    }

    bool writeLe32At(int64_t offset, uint32_t value) const {
        uint8_t bytes[4];
        putLe32(bytes, value);
        return writeAt(offset, bytes, sizeof bytes);
    }

    bool truncate(int64_t size) const { return ::ftruncate(m_fd, size) == 0; }
    bool sync() const { return ::fdatasync(m_fd) == 0; }

private:
    int m_fd;
};

struct Stream {
    bool video = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    uint32_t sampleSize = 0; // strh dwSampleSize: 0 counts chunks, else the length is in samples
    int64_t lengthAt = -1;   // file offset of strh dwLength; dwSuggestedBufferSize follows it
    int64_t chunks = 0;
    int64_t bytes = 0;
    uint32_t largest = 0;
};

struct Layout {
    int64_t totalFramesAt = -1; // avih dwTotalFrames
    std::vector<Stream> streams;
    int64_t moviAt = -1; // the "LIST" of the movi list
    int64_t moviEnd = -1;
};

AVCodecID videoCodecOf(std::string_view compression) {
    for (const char* h264 : {"H264", "h264", "X264", "x264", "avc1", "AVC1"}) {
        if (compression == h264) {
            return AV_CODEC_ID_H264;
        }
    }
    if (compression == "MJPG") {
        return AV_CODEC_ID_MJPEG;
    }
    for (const char* hevc : {"HEVC", "hevc", "H265", "h265", "hev1", "hvc1"}) {
        if (compression == hevc) {
            return AV_CODEC_ID_HEVC;
        }
    }
    return AV_CODEC_ID_NONE;
}

// Walks one "strl" list; false for a stream the index cannot be rebuilt for.
bool readStreamList(const uint8_t* list, uint32_t size, int64_t fileOffset, Stream* stream) {
    bool described = false;
    for (uint32_t at = 0; at + 8 <= size;) {
        const uint32_t chunkSize = le32(list + at + 4);
        if (chunkSize > size - at - 8) {
            return false;
        }
        const uint8_t* data = list + at + 8;
        const std::string_view tag = fourcc(list + at);
        if (tag == "strh" && chunkSize >= 48) {
            const std::string_view type = fourcc(data);
            if (type != "vids" && type != "auds") {
                return false;
            }
            stream->video = type == "vids";
            stream->lengthAt = fileOffset + at + 8 + 32;
            stream->sampleSize = le32(data + 44);
            described = true;
        } else if (tag == "strf" && stream->video && chunkSize >= 20) {
            stream->codec = videoCodecOf(fourcc(data + 16));
        } else if (tag == "indx" && chunkSize >= 8 && le32(data + 4) != 0) {
            // OpenDML part indexes exist: the file went on past its first part.
            return false;
        }
        at += 8 + chunkSize + (chunkSize & 1);
    }
    return described && (!stream->video || stream->codec != AV_CODEC_ID_NONE);
}

bool readHeaderList(const uint8_t* list, uint32_t size, int64_t fileOffset, Layout* layout) {
    for (uint32_t at = 0; at + 8 <= size;) {
        const uint32_t chunkSize = le32(list + at + 4);
        if (chunkSize > size - at - 8) {
            return false;
        }
        const std::string_view tag = fourcc(list + at);
        if (tag == "avih" && chunkSize >= 56) {
            layout->totalFramesAt = fileOffset + at + 8 + 16;
        } else if (tag == "LIST" && chunkSize >= 4 && fourcc(list + at + 8) == "strl") {
            Stream stream;
            if (!readStreamList(list + at + 12, chunkSize - 4, fileOffset + at + 12, &stream)) {
                return false;
            }
            layout->streams.push_back(stream);
        }
        at += 8 + chunkSize + (chunkSize & 1);
    }
    return layout->totalFramesAt >= 0 && !layout->streams.empty() && layout->streams.size() < 100;
}

// Finds the header and the movi list of a file whose first RIFF part is not ended.
bool readLayout(const OpenFile& file, int64_t fileSize, Layout* layout) {
    uint8_t head[12];
    if (file.readAt(0, head, sizeof head) != sizeof head || fourcc(head) != "RIFF" || fourcc(head + 8) != "AVI ") {
        return false;
    }
    // A first part that ends inside the file was ended by the muxer: what is wrong lies beyond it.
    if (8 + int64_t(le32(head + 4)) <= fileSize) {
        return false;
    }
    for (int64_t at = 12; at + 12 <= fileSize;) {
        uint8_t chunk[12];
        if (file.readAt(at, chunk, sizeof chunk) != sizeof chunk) {
            return false;
        }
        const uint32_t size = le32(chunk + 4);
        if (fourcc(chunk) == "LIST" && fourcc(chunk + 8) == "movi") {
            layout->moviAt = at;
            layout->moviEnd = size == kUnsetSize ? fileSize : std::min(fileSize, at + 8 + int64_t(size));
            return !layout->streams.empty();
        }
        if (fourcc(chunk) == "LIST" && fourcc(chunk + 8) == "hdrl") {
            if (size < 4 || size > kLargestHeader || at + 8 + int64_t(size) > fileSize) {
                return false;
            }
            std::vector<uint8_t> list(size - 4);
            if (file.readAt(at + 12, list.data(), list.size()) != static_cast<int64_t>(list.size()) ||
                !readHeaderList(list.data(), size - 4, at + 12, layout)) {
                return false;
            }
        }
        at += 8 + int64_t(size) + (size & 1);
    }
    return false;
}

// "00dc", "01wb": the stream's number in two digits, then two letters.
int streamOfTag(std::string_view tag, std::size_t streams) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!digit(tag[0]) || !digit(tag[1]) || !letter(tag[2]) || !letter(tag[3])) {
        return -1;
    }
    const int stream = (tag[0] - '0') * 10 + (tag[1] - '0');
    return stream < static_cast<int>(streams) ? stream : -1;
}

struct IndexEntry {
    std::array<uint8_t, 4> tag;
    uint32_t flags;
    uint32_t offset; // from the "movi" of the list, as the muxer writes it
    uint32_t size;
};

enum class ScanEnd { Done, Stopped, NotPlain, Failed };

// Reads the chunks up to the first one cut short or unknown; dataEnd is where that one begins.
ScanEnd scanChunks(const OpenFile& file, Layout& layout, const std::stop_token& stop,
                   const std::function<void(int64_t)>& onChunk, std::vector<IndexEntry>* index, int64_t* dataEnd) {
    const int64_t moviOffsetBase = layout.moviAt + 8;
    std::vector<uint8_t> buffer(8 + kKeyProbeBytes);
    std::vector<uint8_t> whole;
    int64_t at = layout.moviAt + 12;
    for (;;) {
        if (stop.stop_requested()) {
            return ScanEnd::Stopped;
        }
        const int64_t room = layout.moviEnd - at;
        if (room < 8) {
            break;
        }
        const int64_t got = file.readAt(at, buffer.data(), static_cast<std::size_t>(std::min<int64_t>(room, buffer.size())));
        if (got < 0) {
            return ScanEnd::Failed;
        }
        if (got < 8) {
            break;
        }
        const std::string_view tag = fourcc(buffer.data());
        const uint32_t size = le32(buffer.data() + 4);
        if (int64_t(size) > room - 8) {
            break; // cut short
        }
        if (tag == "JUNK") {
            at += 8 + int64_t(size) + (size & 1);
            continue;
        }
        if (tag == "LIST" || tag.substr(0, 2) == "ix") {
            return ScanEnd::NotPlain;
        }
        const int number = streamOfTag(tag, layout.streams.size());
        if (number < 0) {
            break; // what follows the last packet: nothing, zeros, or a part of an index
        }
        Stream& stream = layout.streams[static_cast<std::size_t>(number)];
        bool key = !stream.video;
        if (stream.video && size > 0) {
            const std::size_t probed = std::min<std::size_t>(size, static_cast<std::size_t>(got - 8));
            KeyFrameAnswer answer = KeyFrameFromStart(stream.codec, {buffer.data() + 8, probed});
            if (answer == KeyFrameAnswer::Unknown && probed < size) {
                whole.resize(size);
                if (file.readAt(at + 8, whole.data(), size) != int64_t(size)) {
                    return ScanEnd::Failed;
                }
                answer = KeyFrameFromStart(stream.codec, whole);
            }
            key = answer == KeyFrameAnswer::Yes;
        }
        IndexEntry entry{};
        std::copy_n(buffer.data(), 4, entry.tag.begin());
        entry.flags = key ? kIndexKeyFrame : 0;
        entry.offset = static_cast<uint32_t>(at - moviOffsetBase);
        entry.size = size;
        index->push_back(entry);
        ++stream.chunks;
        stream.bytes += size;
        stream.largest = std::max(stream.largest, size);
        at += 8 + int64_t(size) + (size & 1);
        if (onChunk) {
            onChunk(static_cast<int64_t>(index->size()));
        }
    }
    *dataEnd = at;
    return ScanEnd::Done;
}

void logFailure(const QString& path, const char* step) {
    g_sessionLog.Error("Cannot mend interrupted recording %s: %s failed: %s.", qUtf8Printable(path), step,
                       std::strerror(errno));
}

} // namespace

TrailerResult WriteMissingTrailer(const QString& path, const std::stop_token& stop,
                                  const std::function<void(int64_t)>& onChunk) {
    const OpenFile file(path);
    if (!file.isOpen()) {
        logFailure(path, "opening it");
        return TrailerResult::Failed;
    }
    const int64_t fileSize = file.size();
    Layout layout;
    if (fileSize < 0 || fileSize >= kLargestPlainFile || !readLayout(file, fileSize, &layout)) {
        return TrailerResult::NotPlain;
    }
    std::vector<IndexEntry> index;
    int64_t dataEnd = 0;
    switch (scanChunks(file, layout, stop, onChunk, &index, &dataEnd)) {
    case ScanEnd::Done:
        break;
    case ScanEnd::Stopped:
        return TrailerResult::Stopped;
    case ScanEnd::NotPlain:
        return TrailerResult::NotPlain;
    case ScanEnd::Failed:
        logFailure(path, "reading it");
        return TrailerResult::Failed;
    }
    int64_t videoFrames = 0;
    for (const Stream& stream : layout.streams) {
        if (stream.video) {
            videoFrames = std::max(videoFrames, stream.chunks);
        }
    }
    if (videoFrames == 0) {
        return TrailerResult::NoVideo;
    }
    const int64_t indexBytes = 16 * static_cast<int64_t>(index.size());
    const int64_t fileEnd = dataEnd + 8 + indexBytes;
    if (fileEnd - 8 > int64_t(kUnsetSize) - 1) {
        return TrailerResult::NotPlain;
    }
    // The last point at which a stop leaves the file as it was.
    if (stop.stop_requested()) {
        return TrailerResult::Stopped;
    }

    std::vector<uint8_t> indexChunk(static_cast<std::size_t>(8 + indexBytes));
    std::memcpy(indexChunk.data(), "idx1", 4);
    putLe32(indexChunk.data() + 4, static_cast<uint32_t>(indexBytes));
    uint8_t* out = indexChunk.data() + 8;
    for (const IndexEntry& entry : index) {
        std::copy(entry.tag.begin(), entry.tag.end(), out);
        putLe32(out + 4, entry.flags);
        putLe32(out + 8, entry.offset);
        putLe32(out + 12, entry.size);
        out += 16;
    }
    if (!file.writeAt(dataEnd, indexChunk.data(), indexChunk.size()) || !file.truncate(fileEnd) || !file.sync()) {
        logFailure(path, "writing its index");
        return TrailerResult::Failed;
    }
    for (const Stream& stream : layout.streams) {
        const int64_t length = stream.sampleSize == 0 ? stream.chunks : stream.bytes / stream.sampleSize;
        if (!file.writeLe32At(stream.lengthAt, static_cast<uint32_t>(length)) ||
            !file.writeLe32At(stream.lengthAt + 4, stream.largest)) {
            logFailure(path, "writing its stream lengths");
            return TrailerResult::Failed;
        }
    }
    if (!file.writeLe32At(layout.totalFramesAt, static_cast<uint32_t>(videoFrames)) ||
        !file.writeLe32At(layout.moviAt + 4, static_cast<uint32_t>(dataEnd - layout.moviAt - 8)) || !file.sync()) {
        logFailure(path, "writing its frame count");
        return TrailerResult::Failed;
    }
    // Last: from here on the file reads as whole.
    if (!file.writeLe32At(4, static_cast<uint32_t>(fileEnd - 8)) || !file.sync()) {
        logFailure(path, "writing its size");
        return TrailerResult::Failed;
    }
    return TrailerResult::Written;
}

} // namespace record
