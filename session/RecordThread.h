#pragma once

// A camera's recorder: takes the frames of the camera's video and listen threads as they arrive
// and writes them, without re-encoding, into AVI files below the user's save directory, one file
// per 100 MiB, per resolution and per frame rate.

#include "linkvane_export.h"
#include "record/FrameQueue.h"
#include "records/Video.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace record {
class AviWriter;
}

class LINKVANE_EXPORT RecordThread : public QThread {
    Q_OBJECT

public:
    explicit RecordThread(QString strUID, QObject* parent = nullptr);
    ~RecordThread() override;

    // Takes picture size and frame rate from the camera's video quality; a new size or rate
    // starts a new file with the next frame.
    void SetVideoQuality(const SMsgAVIoctrlSetVideoQualityReq& quality);
    // The same for a stream whose size is not one of the camera resolution indexes.
    void SetVideoSize(int width, int height, int fps);
    // The account whose "systemset.ini" names the save directory.
    void SetUserName(const QString& userName);
    // The camera's display name: the last folder level of its recordings.
    void SetFolderName(const QString& folderName);
    // Without audio the files have a video stream only.
    void SetHaveAudio(bool haveAudio);

    // Returns at once, also while a stop is still finishing the previous file: the thread then
    // goes on with a new file once that one is complete.
    void StartRecord();
    // With wait, returns once the current file is closed; without, the recorder's own thread
    // finishes the file and then emits RecordFinished.
    void StopRecord(bool wait);
    bool IsRecording() const { return m_running.load(); }
    // Frames waiting for the disk, both queues together.
    int QueuedFrames();

    // A file is closed once this many bytes went into it; 100 MiB. Tests make it smaller.
    static void SetSplitBytesForTest(int64_t bytes);
    static constexpr int64_t kSplitBytes = 104857600;
    // Test hook: runs on the recorder's thread after a stop, before the file is finished.
    static void SetBeforeFinishForTest(std::function<void()> hook);

signals:
    void ChangedRecordStatus(QString strUID, int status);
    void ChangedTimeAndSize(QString strUID, int nTime, int nSize);
    // A recording has ended (stopped or failed) and its last file is complete on the disk.
    void RecordFinished(QString strUID);

public slots:
    // Called on the frame thread and the listen thread (direct connections); each copies the
    // frame and returns without touching the disk.
    void OnRecordFrameData(const void* pFrameInfo, const char* pszData, int size);
    void OnRecordListenData(const void* pFrameInfo, const char* pszData, int size);

protected:
    void run() override;

private:
    struct Taken {
        bool video = false;
        bool audio = false;
    };
    void WriteWhileRunning();
    bool EndOrRestart();
    Taken TakeNext(record::FrameItem* item);
    void WriteVideoItem(record::FrameItem& item);
    void WriteAudioItem(const record::FrameItem& item);
    bool OpenFile(uint32_t codecId);
    void CloseFile();
    void ResetCounters();
    void StopAfterWriteFailure(int error);
    void EmitProgress();
    void NoteDropped(int dropped, const char* what);
    bool BatchReady() const;
    QString CurrentFolder() const;

    const QString m_uid;
    std::atomic<bool> m_running{false};
    // Counts the stops: a start right after a stop sets the running flag again before the loop
    // may have seen it clear, and the loop must still end that file.
    std::atomic<unsigned> m_stops{0};
    // Under the queue lock: the write loop is running or finishing a file. A start while it is
    // set only sets the running flag; the loop then goes on with a new file.
    bool m_loopActive = false;
    std::atomic<bool> m_haveAudio{true};
    std::atomic<int> m_width{-1};
    std::atomic<int> m_height{-1};
    std::atomic<int> m_fps{-1};
    // Set by a new size or rate; the writer closes its file before the next frame.
    std::atomic<bool> m_reopen{false};

    mutable std::mutex m_namesMutex;
    QString m_userName;
    QString m_folderName;

    // Guards both queues and the spare buffers only; the disk is written outside it, so a slow
    // disk never holds up the frame and listen threads.
    std::mutex m_queueMutex;
    std::condition_variable m_queueWake;
    record::FrameQueue m_videoQueue;
    record::FrameQueue m_audioQueue;
    std::vector<std::vector<uint8_t>> m_spareBuffers; // written video frames' buffers
    int m_droppedSinceLog = 0;
    std::chrono::steady_clock::time_point m_lastDropLog{};

    // The writer thread's own state.
    std::unique_ptr<record::AviWriter> m_writer;
    uint32_t m_fileCodec = 0;
    bool m_unrecordedCodecLogged = false; // a codec left out of the files was named in the log
    int64_t m_bytesWritten = 0;
    int64_t m_videoTime = 0;
    int64_t m_audioTime = 0;
    int64_t m_lastVideoTimestamp = -1;
    int64_t m_lastAudioTimestamp = -1;
    int m_framesWithoutKey = 0;
    std::chrono::steady_clock::time_point m_lastProgress{};
};
