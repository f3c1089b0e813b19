#include "RecordThread.h"

#include "SessionLog.h"
#include "media/VideoCodec.h"
#include "record/AvOwners.h"
#include "record/AviWriter.h"
#include "record/FreeSpace.h"
#include "record/OpenRecordings.h"
#include "record/RecordPaths.h"
#include "record/RecordingRepair.h"
#include "records/Media.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstring>

namespace {

constexpr int kMaxVideoFrameBytes = 524288;
constexpr int kMaxAudioFrameBytes = 1280;
// A disk that stalls for seconds costs at most this much memory per recorder; a minute of a
// typical H.264 stream, several seconds of high-rate Motion JPEG.
constexpr std::size_t kVideoQueueBytes = 16 * 1024 * 1024;
constexpr std::size_t kAudioQueueBytes = 256 * 1024;
constexpr qint64 kStopBytes = 1073741824; // below: recording stops (status 2)
constexpr qint64 kWarnBytes = 1178599424; // below: recording goes on with a warning (status 1)
// How long one stream may run ahead while the other sends nothing, before it is written anyway.
constexpr uint32_t kInterleaveWaitMs = 500;
// A larger step between two frames is taken for a jump of the camera's clock, not for time.
constexpr int64_t kMaxTimestampStepMs = 10000;
// Without a key-frame mark for this many frames the camera is taken not to mark them.
constexpr int kMaxFramesWaitingForKey = 100;
constexpr auto kDropLogInterval = std::chrono::seconds(5);
constexpr auto kVideoProgressInterval = std::chrono::seconds(1);
// The writer takes frames in batches: woken when this much is queued, else once per interval.
// A wake-up per frame cost more than the writing itself with many cameras; what waits in the
// queue is far less than the two seconds a killed recording may lose.
constexpr std::size_t kBatchFrames = 16;
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr auto kBatchInterval = std::chrono::milliseconds(250);
// Spare frame buffers kept for reuse, so that a frame costs no allocation once recording runs.
constexpr std::size_t kSpareBuffers = 8;

std::atomic<int64_t> g_splitBytes{RecordThread::kSplitBytes};
std::function<void()> g_beforeFinishForTest;

struct Header {
    uint16_t codecId;
    uint8_t flags;
    uint32_t timestamp;
};

Header readHeader(const void* frameInfo) {
    FrameInfo info;
    std::memcpy(&info, frameInfo, sizeof info);
    return {info.codec_id, info.flags, info.timestamp};
}

} // namespace

void RecordThread::SetSplitBytesForTest(int64_t bytes) {
    g_splitBytes = bytes;
}

void RecordThread::SetBeforeFinishForTest(std::function<void()> hook) {
    g_beforeFinishForTest = std::move(hook);
}

RecordThread::RecordThread(QString strUID, QObject* parent)
    : QThread(parent), m_uid(std::move(strUID)),
      m_videoQueue(record::FrameQueue::Kind::Video, kVideoQueueBytes),
      m_audioQueue(record::FrameQueue::Kind::Audio, kAudioQueueBytes) {}

RecordThread::~RecordThread() {
    {
        std::lock_guard lock(m_queueMutex);
        m_running = false;
    }
    m_queueWake.notify_all();
    if (!wait(1000)) {
        g_sessionLog.Warn("Camera record thread terminated abnormally.");
        wait();
    }
    {
        std::lock_guard lock(m_queueMutex);
        m_videoQueue.Clear();
        m_audioQueue.Clear();
    }
    CloseFile();
}

void RecordThread::SetVideoQuality(const SMsgAVIoctrlSetVideoQualityReq& quality) {
    const records::FrameSize size = records::ResolutionSize(quality.resolution);
    SetVideoSize(size.width, size.height, quality.fps);
}

void RecordThread::SetVideoSize(int width, int height, int fps) {
    bool changed = false;
    if (fps != m_fps.load()) {
        m_fps = fps;
        changed = true;
    }
    if (m_width.exchange(width) != width) {
        changed = true;
    }
    if (m_height.exchange(height) != height) {
        changed = true;
    }
    if (changed) {
        // Frames still queued belong to the old stream; the writer closes the file before the
        // next one.
        std::lock_guard lock(m_queueMutex);
        m_videoQueue.Clear();
        m_audioQueue.Clear();
        m_reopen = true;
    }
    if (changed) {
        m_queueWake.notify_all();
    }
}

void RecordThread::SetUserName(const QString& userName) {
    std::lock_guard lock(m_namesMutex);
    m_userName = userName;
}

void RecordThread::SetFolderName(const QString& folderName) {
    std::lock_guard lock(m_namesMutex);
    m_folderName = folderName;
}

void RecordThread::SetHaveAudio(bool haveAudio) {
    m_haveAudio = haveAudio;
}

QString RecordThread::CurrentFolder() const {
    std::lock_guard lock(m_namesMutex);
    return record::RecordingFolder(record::SaveDirectory(m_userName), m_folderName);
}

void RecordThread::StartRecord() {
    bool startThread = false;
    {
        std::lock_guard lock(m_queueMutex);
        m_running = true;
        startThread = !m_loopActive;
        m_loopActive = true;
    }
    if (!startThread) {
        // The loop is still finishing the previous file and takes the new recording after it.
        m_queueWake.notify_all();
        return;
    }
    if (isRunning()) {
        // The previous loop has decided to end and its file is complete; only the thread's own
        // exit is left, which takes no disk work.
        wait();
    }
    start();
}

void RecordThread::StopRecord(bool wait) {
    {
        std::lock_guard lock(m_queueMutex);
        m_running = false;
        ++m_stops;
    }
    m_queueWake.notify_all();
    if (wait) {
        QThread::wait();
    }
}

int RecordThread::QueuedFrames() {
    std::lock_guard lock(m_queueMutex);
    return static_cast<int>(m_videoQueue.size() + m_audioQueue.size());
}

void RecordThread::OnRecordFrameData(const void* pFrameInfo, const char* pszData, int size) {
    if (!m_running || pFrameInfo == nullptr || pszData == nullptr || size <= 0 ||
        size > kMaxVideoFrameBytes) {
        return;
    }
    const Header header = readHeader(pFrameInfo);
    record::FrameItem item;
    item.codecId = header.codecId;
    item.timestamp = header.timestamp;
    // Every Motion JPEG picture stands alone.
    item.keyFrame = header.flags == records::kFrameFlagKey || header.codecId == records::kCodecMjpeg;
    bool wake = false;
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_spareBuffers.empty()) {
            item.bytes = std::move(m_spareBuffers.back());
            m_spareBuffers.pop_back();
        }
        item.bytes.assign(pszData, pszData + size);
        const int dropped = m_videoQueue.Push(std::move(item));
        if (dropped > 0) {
            NoteDropped(dropped, "video");
        }
        wake = BatchReady();
    }
    if (wake) {
        m_queueWake.notify_one();
    }
}

void RecordThread::OnRecordListenData(const void* pFrameInfo, const char* pszData, int size) {
    if (!m_running || pFrameInfo == nullptr || pszData == nullptr || size <= 0 ||
        size > kMaxAudioFrameBytes) {
        return;
    }
    const Header header = readHeader(pFrameInfo);
    record::FrameItem item;
    item.codecId = header.codecId;
    item.timestamp = header.timestamp;
    item.keyFrame = true;
    item.bytes.assign(pszData, pszData + size);
    bool wake = false;
    {
        std::lock_guard lock(m_queueMutex);
        const int dropped = m_audioQueue.Push(std::move(item));
        if (dropped > 0) {
            NoteDropped(dropped, "audio");
        }
        wake = BatchReady();
    }
    if (wake) {
        m_queueWake.notify_one();
    }
}

// Under the queue lock.
bool RecordThread::BatchReady() const {
    return m_videoQueue.size() + m_audioQueue.size() >= kBatchFrames ||
           m_videoQueue.bytes() + m_audioQueue.bytes() >= kBatchBytes;
}

// Under the queue lock.
void RecordThread::NoteDropped(int dropped, const char* what) {
    m_droppedSinceLog += dropped;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDropLog >= kDropLogInterval) {
        g_sessionLog.Warn("Recorder of %s dropped %d queued frames (latest %s): the disk does not keep up.",
                          qUtf8Printable(m_uid), m_droppedSinceLog, what);
        m_droppedSinceLog = 0;
        m_lastDropLog = now;
    }
}

void RecordThread::run() {
    const int repaired = record::RepairInterruptedRecordings(CurrentFolder());
    if (repaired > 0) {
        g_sessionLog.Info("Recorder of %s handled %d interrupted recordings.", qUtf8Printable(m_uid),
                          repaired);
    }
    do {
        WriteWhileRunning();
        if (g_beforeFinishForTest) {
            g_beforeFinishForTest();
        }
        CloseFile();
        emit RecordFinished(m_uid);
    } while (!EndOrRestart());
}

void RecordThread::WriteWhileRunning() {
    m_lastProgress = std::chrono::steady_clock::now();
    record::FrameItem item;
    const unsigned stops = m_stops.load();
    while (m_running && m_stops.load() == stops) {
        if (m_reopen.exchange(false)) {
            CloseFile();
        }
        const Taken taken = TakeNext(&item);
        if (taken.video) {
            WriteVideoItem(item);
        } else if (taken.audio) {
            WriteAudioItem(item);
        }
    }
}

// After a finished file: true when the loop ends; false when a start came while the file was
// being finished, so that the loop records again.
bool RecordThread::EndOrRestart() {
    std::lock_guard lock(m_queueMutex);
    if (m_running) {
        return false;
    }
    // Frames queued after the file was closed and before the stop are nobody's.
    m_videoQueue.Clear();
    m_audioQueue.Clear();
    m_loopActive = false;
    return true;
}

// Chooses the next item by the time each stream has reached in the file, so that sound and
// picture interleave; waits briefly when there is nothing to write.
RecordThread::Taken RecordThread::TakeNext(record::FrameItem* item) {
    std::unique_lock lock(m_queueMutex);
    if (item->bytes.capacity() > std::size_t(kMaxAudioFrameBytes) && m_spareBuffers.size() < kSpareBuffers) {
        // The previous video item is written; its buffer takes a coming frame.
        m_spareBuffers.push_back(std::move(item->bytes));
    }
    item->bytes.clear();
    const bool fileOpen = m_writer != nullptr;
    const bool audioStream = fileOpen && m_writer->hasAudio();
    if (!fileOpen && m_videoQueue.empty()) {
        // Sound from long before the first picture would put the file's sound out of step.
        m_audioQueue.TrimToSpan(kInterleaveWaitMs);
    }
    if (!m_videoQueue.empty()) {
        const bool audioLate = m_audioQueue.empty() && m_videoQueue.SpanMs() > kInterleaveWaitMs;
        if (!audioStream || m_videoTime <= m_audioTime || audioLate) {
            *item = m_videoQueue.Pop();
            return {true, false};
        }
    }
    if (!m_audioQueue.empty() && fileOpen) {
        const bool videoLate = m_videoQueue.empty() && m_audioQueue.SpanMs() > kInterleaveWaitMs;
        if (!audioStream || m_audioTime <= m_videoTime || videoLate) {
            *item = m_audioQueue.Pop();
            return {false, true};
        }
    }
    // Nothing to write now, or a stream waits for the other one: look again at the next batch, a
    // stop or a new quality, at the latest after the interval. Stop and quality are set under the
    // lock, so neither can slip in between this check and the wait.
    if (m_running && !m_reopen) {
        m_queueWake.wait_for(lock, kBatchInterval);
    }
    return {};
}

void RecordThread::WriteVideoItem(record::FrameItem& item) {
    if (media::recordedCodecFor(item.codecId) == AV_CODEC_ID_NONE) {
        if (!m_unrecordedCodecLogged) {
            m_unrecordedCodecLogged = true;
            g_sessionLog.Warn("Video of codec id(%d) is not recorded.", static_cast<int>(item.codecId));
        }
        return;
    }
    if (m_writer != nullptr && item.codecId != m_fileCodec) {
        // One AVI stream holds one codec: a camera that switches gets a new file.
        CloseFile();
    }
    if (m_writer != nullptr && m_bytesWritten > g_splitBytes.load() && item.keyFrame) {
        // Split before a key frame, so that every file plays from its first frame.
        CloseFile();
    }
    if (m_writer == nullptr) {
        if (!item.keyFrame && ++m_framesWithoutKey < kMaxFramesWaitingForKey) {
            return;
        }
        m_framesWithoutKey = 0;
        if (!OpenFile(item.codecId)) {
            return;
        }
    }
    int64_t step = 0;
    if (m_lastVideoTimestamp >= 0) {
        step = int64_t(item.timestamp) - m_lastVideoTimestamp;
        if (step < 0) {
            step = 0;
        } else if (step > kMaxTimestampStepMs) {
            step = m_fps > 0 ? 1000 / m_fps : 40;
        }
    }
    m_lastVideoTimestamp = item.timestamp;
    m_videoTime += step;
    const int size = static_cast<int>(item.bytes.size());
    const int result = m_writer->WriteVideo(item.bytes.data(), size, m_videoTime, item.keyFrame);
    if (result < 0) {
        g_sessionLog.Warn("Call av_write_frame function failed, codecid:%d, size:%d, dts:%lld, duration:%d, "
                          "return:%d.",
                          static_cast<int>(item.codecId), size, static_cast<long long>(m_videoTime),
                          static_cast<int>(step), result);
        if (m_writer->failed()) {
            StopAfterWriteFailure(result);
        }
        return;
    }
    m_bytesWritten += size;
    if (std::chrono::steady_clock::now() - m_lastProgress >= kVideoProgressInterval) {
        // A camera without sound still shows the recording's progress.
        EmitProgress();
    }
}

void RecordThread::WriteAudioItem(const record::FrameItem& item) {
    if (m_writer != nullptr && m_writer->hasAudio()) {
        int64_t step = 0;
        if (m_lastAudioTimestamp >= 0) {
            step = int64_t(item.timestamp) - m_lastAudioTimestamp;
            if (step < 0) {
                step = 0;
            } else if (step > kMaxTimestampStepMs) {
                step = static_cast<int64_t>(item.bytes.size()) / 16;
            }
        }
        m_lastAudioTimestamp = item.timestamp;
        m_audioTime += step;
        const int size = static_cast<int>(item.bytes.size());
        const int result = m_writer->WriteAudio(item.bytes.data(), size);
        if (result < 0) {
            g_sessionLog.Warn(
                "Call av_write_frame function failed, codecid:%d, size:%d, dts:%lld, duration:%d, "
                "return:%d.",
                static_cast<int>(item.codecId), size, static_cast<long long>(m_audioTime),
                static_cast<int>(step), result);
            if (m_writer->failed()) {
                StopAfterWriteFailure(result);
                return;
            }
        } else {
            m_bytesWritten += size;
        }
    }
    EmitProgress();
}

void RecordThread::EmitProgress() {
    m_lastProgress = std::chrono::steady_clock::now();
    emit ChangedTimeAndSize(m_uid, static_cast<int>(m_videoTime), static_cast<int>(m_bytesWritten));
}

bool RecordThread::OpenFile(uint32_t codecId) {
    ResetCounters();
    const QString folder = CurrentFolder();
    if (!QDir().mkpath(folder)) {
        g_sessionLog.Error("Cannot create the recording folder %s.", qUtf8Printable(folder));
    }
    const qint64 freeBytes = record::FreeBytes(folder);
    if (freeBytes < 0) {
        g_sessionLog.Debug("Call GetDiskFreeSpaceEx function failed.");
        g_sessionLog.Debug("Call UpdateRecordFile function failed.");
        m_running = false;
        return false;
    }
    if (freeBytes < kStopBytes) {
        emit ChangedRecordStatus(m_uid, 2);
        g_sessionLog.Error("Insufficient disk space(surplus:%lld).", static_cast<long long>(freeBytes));
        g_sessionLog.Debug("Call UpdateRecordFile function failed.");
        m_running = false;
        return false;
    }
    if (freeBytes < kWarnBytes) {
        emit ChangedRecordStatus(m_uid, 1);
        g_sessionLog.Warn("Insufficient disk space(surplus:%lld).", static_cast<long long>(freeBytes));
    }

    QString path;
    do {
        path = record::NewRecordingPath(folder, QDateTime::currentDateTime());
    } while (!record::OpenRecordings::Claim(path));
    record::AviStreams streams;
    streams.videoCodec = media::recordedCodecFor(codecId);
    // Unconfigured, the recorder assumes what the camera does for an unknown resolution.
    const records::FrameSize fallback = records::ResolutionSize(0);
    streams.width = m_width > 0 ? m_width.load() : fallback.width;
    streams.height = m_height > 0 ? m_height.load() : fallback.height;
    streams.fps = m_fps > 0 ? m_fps.load() : 25;
    streams.audio = m_haveAudio;
    record::AviWriter::Step failedStep = record::AviWriter::Step::None;
    int error = 0;
    m_writer = record::AviWriter::Open(path, streams, &failedStep, &error);
    if (m_writer == nullptr) {
        record::OpenRecordings::Release(path);
        if (failedStep == record::AviWriter::Step::Header) {
            g_sessionLog.Debug("Call avformat_write_header function failed, ret:%d.", error);
        } else {
            g_sessionLog.Debug("Call avio_open function failed, ret:%d.", error);
        }
        g_sessionLog.Error("Cannot start recording %s: %s.", qUtf8Printable(path),
                           record::ffmpegError(error).c_str());
        m_running = false;
        emit ChangedRecordStatus(m_uid, 0);
        return false;
    }
    m_fileCodec = codecId;
    g_sessionLog.Info("Recording %s to %s.", qUtf8Printable(m_uid), qUtf8Printable(path));
    return true;
}

void RecordThread::StopAfterWriteFailure(int error) {
    g_sessionLog.Error("Writing recording %s failed (%s); recording of %s stopped.",
                       qUtf8Printable(m_writer->path()), record::ffmpegError(error).c_str(),
                       qUtf8Printable(m_uid));
    m_running = false;
    emit ChangedRecordStatus(m_uid, 0);
}

void RecordThread::CloseFile() {
    if (m_writer != nullptr) {
        const QString path = m_writer->path();
        const bool failed = m_writer->failed();
        const int result = m_writer->Close();
        if (result < 0) {
            g_sessionLog.Error("Call av_write_trailer function failed, return:%d.", result);
        }
        m_writer.reset();
        if ((failed || result < 0) && QFile::exists(path)) {
            // What reached the disk stays readable; make it whole now if the disk allows, else
            // the next start does.
            record::RepairRecording(path);
        }
        record::OpenRecordings::Release(path);
    }
    ResetCounters();
    if (!m_running) {
        // After a split or a codec change the queued frames belong in the next file; after a
        // stop nobody will write them.
        std::lock_guard lock(m_queueMutex);
        m_videoQueue.Clear();
        m_audioQueue.Clear();
    }
}

void RecordThread::ResetCounters() {
    m_bytesWritten = 0;
    m_videoTime = 0;
    m_audioTime = 0;
    m_lastVideoTimestamp = -1;
    m_lastAudioTimestamp = -1;
}
