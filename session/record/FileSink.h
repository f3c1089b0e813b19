#pragma once

// The file below a recording: FFmpeg writes through it instead of its own file protocol, so that
// every write's result is checked at once, the data can be forced to the disk every couple of
// seconds (a killed process or a lost machine then keeps what was synced), and tests can make
// the disk fail on purpose.

#include "linkvane_export.h"

#include <QString>

#include <cstdint>
#include <memory>

struct AVIOContext;

namespace record {

class LINKVANE_EXPORT FileSink {
public:
    // Creates the file (it must not exist yet). Null with *error set (negative AVERROR) on
    // failure.
    static std::unique_ptr<FileSink> Create(const QString& path, int* error);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // The context to hand to the muxer as its pb.
    AVIOContext* io() const;
    // Pushes FFmpeg's buffer to the file. 0 or a negative AVERROR.
    int Flush();
    // Flush, then the file to the disk. 0 or a negative AVERROR.
    int Sync();
    // Flush, then asks the kernel to start writing what it holds of the file, without waiting:
    // a later Sync of a long copy then waits only for its last part. 0 or a negative AVERROR.
    int StartWriteback();
    // Flush, then hands the file to the background syncer, which syncs and closes it; the sink
    // takes no more writes. 0 or a negative AVERROR of the flush.
    int CloseSyncingLater();
    // The first failed write's AVERROR, 0 while every write has succeeded.
    int error() const;
    const QString& path() const { return m_path; }

    // Test hook: once this many bytes have been written by all sinks together, writes fail with
    // "no space left" (the write that crosses the limit is cut there, as a full disk does).
    // A negative value switches the failure off.
    static void FailWritesAfterBytesForTest(int64_t bytes);

private:
    FileSink(QString path, int fd);
    static int Write(void* opaque, uint8_t* data, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    struct Io;
    QString m_path;
    int m_fd;
    int m_error = 0;
    std::unique_ptr<Io> m_io;
};

} // namespace record
