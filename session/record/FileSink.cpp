#include "FileSink.h"

#include "AvOwners.h"
#include "DiskSyncer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace record {

namespace {
constexpr int kIoBufferSize = 256 * 1024;
std::atomic<int64_t> g_failAfterBytes{-1};
std::atomic<int64_t> g_bytesWrittenForHook{0};
} // namespace

struct FileSink::Io {
    IoContextPtr context;
};

void FileSink::FailWritesAfterBytesForTest(int64_t bytes) {
    g_bytesWrittenForHook = 0;
    g_failAfterBytes = bytes;
}

std::unique_ptr<FileSink> FileSink::Create(const QString& path, int* error) {
    const QByteArray nativePath = path.toUtf8();
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = AVERROR(errno);
        return nullptr;
    }
    std::unique_ptr<FileSink> sink(new FileSink(path, fd));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr) {
        *error = AVERROR(ENOMEM);
        return nullptr;
    }
    AVIOContext* context =
        avio_alloc_context(buffer, kIoBufferSize, 1, sink.get(), nullptr, &FileSink::Write, &FileSink::Seek);
    if (context == nullptr) {
        av_free(buffer);
        *error = AVERROR(ENOMEM);
        return nullptr;
    }
    sink->m_io->context.reset(context);
    *error = 0;
    return sink;
}

FileSink::FileSink(QString path, int fd) : m_path(std::move(path)), m_fd(fd), m_io(std::make_unique<Io>()) {}

FileSink::~FileSink() {
    m_io.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int FileSink::CloseSyncingLater() {
    const int flushed = Flush();
    if (m_fd >= 0) {
        DiskSyncer::SyncAndClose(m_fd, m_path);
        m_fd = -1;
    }
    if (m_error == 0) {
        // Anything still written would go nowhere.
        m_error = AVERROR(EBADF);
    }
    return flushed;
}

AVIOContext* FileSink::io() const {
    return m_io->context.get();
}

int FileSink::error() const {
    return m_error;
}

int FileSink::Write(void* opaque, uint8_t* data, int size) {
    auto* sink = static_cast<FileSink*>(opaque);
    if (sink->m_error < 0) {
        return sink->m_error;
    }
    int allowed = size;
    bool injected = false;
    const int64_t failAfter = g_failAfterBytes.load();
    if (failAfter >= 0) {
        const int64_t before = g_bytesWrittenForHook.fetch_add(size);
        if (before + size > failAfter) {
            allowed = static_cast<int>(std::max<int64_t>(0, failAfter - before));
            injected = true;
        }
    }
    int done = 0;
    while (done < allowed) {
        const ssize_t written = ::write(sink->m_fd, data + done, static_cast<size_t>(allowed - done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            sink->m_error = AVERROR(errno);
            return sink->m_error;
        }
        done += static_cast<int>(written);
    }
    if (injected) {
        sink->m_error = AVERROR(ENOSPC);
        return sink->m_error;
    }
    return size;
}

int64_t FileSink::Seek(void* opaque, int64_t offset, int whence) {
    auto* sink = static_cast<FileSink*>(opaque);
    if (whence == AVSEEK_SIZE) {
        const off_t current = ::lseek(sink->m_fd, 0, SEEK_CUR);
        const off_t end = ::lseek(sink->m_fd, 0, SEEK_END);
        ::lseek(sink->m_fd, current, SEEK_SET);
        return end < 0 ? AVERROR(errno) : end;
    }
    const off_t position = ::lseek(sink->m_fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

int FileSink::Flush() {
    avio_flush(io());
    if (io()->error < 0) {
        return io()->error;
    }
    return m_error;
}

int FileSink::StartWriteback() {
    if (const int flushed = Flush(); flushed < 0) {
        return flushed;
    }
    // Only a hint: where the file system cannot do it, the final sync does all the work.
    ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return 0;
}

int FileSink::Sync() {
    if (const int flushed = Flush(); flushed < 0) {
        return flushed;
    }
    if (::fdatasync(m_fd) != 0) {
        m_error = AVERROR(errno);
        return m_error;
    }
    return 0;
}

} // namespace record
