#pragma once

// What the recorder and player tests share: a private working tree (bin/, conf/, temp/) so that
// "../temp" and "../conf" resolve inside it, encoded camera frames with their headers, and a
// reader that checks a written file with libavformat.

#include "record/RecordingRepair.h"
#include "records/Media.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RecordThread;

namespace recordtest {

// Makes <tmp>/bin the working directory for the object's lifetime.
class WorkingTree {
public:
    WorkingTree();
    ~WorkingTree();
    QString root() const { return m_dir.path(); }
    // Where a camera's recordings go with an empty save directory.
    QString videoFolder(const QString& cameraName) const;
    void setSaveDir(const QString& userName, const QString& saveDir) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

struct CameraFrame {
    FrameInfo info;
    std::vector<uint8_t> bytes;
};

// `seconds` of the emulator's test pattern as a camera sends it: H.264 (78) or Motion JPEG (79),
// key frames marked, timestamps 1000/fps apart from `startMs`.
std::vector<CameraFrame> videoFrames(uint16_t codec, int width, int height, int fps, double seconds,
                                     uint32_t startMs = 0);
// 16-bit PCM as the listen thread hands it on (codec 140): 40 ms (640 bytes) per frame.
std::vector<CameraFrame> audioFrames(double seconds, uint32_t startMs = 0);

// Hands video and audio to the recorder in time order, as the frame and listen threads would.
void feed(RecordThread& recorder, const std::vector<CameraFrame>& video,
          const std::vector<CameraFrame>& audio);
// Waits until the recorder has written everything queued or has stopped (false after 20 s).
bool waitDrained(RecordThread& recorder);

// Records `seconds` of the emulator's pattern (with sound when audio) through a RecordThread and
// returns the file's path; empty on failure.
QString recordFile(const QString& cameraName, uint16_t codec, int width, int height, double seconds,
                   bool audio);

struct FileFacts {
    bool opened = false;
    int streams = 0;
    std::string videoCodec;
    std::string audioCodec;
    int audioRate = 0;
    int audioChannels = 0;
    int width = 0;
    int height = 0;
    int64_t videoPackets = 0; // non-empty video packets
    bool startsWithKeyFrame = false; // the first video packet decodes on its own (an IDR picture)
    // The container's key-frame marks (its index), against the pictures themselves: H.264 packets
    // marked key that hold no IDR picture or unmarked ones that do.
    int64_t markedKeyFrames = 0;
    int64_t wrongKeyMarks = 0;
    int64_t audioBytes = 0;
    double duration = 0;   // container duration, seconds; 0 when unknown
    bool seekable = false; // a seek to the middle lands there
};
FileFacts readFile(const QString& path);

QStringList aviFiles(const QString& folder);

// Holds every recorder that finishes a file, on the recorder's own thread, until opened; while
// it exists, it is the recorders' finishing hook.
class FinishGate {
public:
    FinishGate();
    ~FinishGate();
    // True once `count` recorders wait in the gate at the same time (false after 20 s).
    bool WaitHeld(int count);
    void Open();

private:
    void Hold();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_open = false;
};

// Counts the recorder's RecordFinished signals.
std::shared_ptr<std::atomic<int>> CountFinished(RecordThread& recorder);
// Polls until the condition holds (false after 20 s).
bool WaitFor(const std::function<bool()>& condition);

// Starts the recorder child program (tests/record/record_kill_child.cpp) in workingDir, tied to
// this process, and waits until it says it has started recording: its pid, or -1 (nothing left
// running) when it could not start.
int StartRecorderChild(const char* program, const QString& workingDir);

// Holds every repair after its first packet until released; releases it and removes itself however
// the test ends, so no repair thread is left waiting. The hook holds only shared state: the
// repair keeps its copy of the hook to its end.
class HeldRepair {
public:
    HeldRepair() {
        record::SetRepairPacketHookForTest(
            [reached = m_reached, released = m_release.get_future().share()](int64_t copied) {
                if (copied == 1) {
                    *reached = true;
                    released.wait();
                }
            });
    }
    ~HeldRepair() {
        Release();
        record::SetRepairPacketHookForTest({});
    }
    HeldRepair(const HeldRepair&) = delete;
    HeldRepair& operator=(const HeldRepair&) = delete;
    bool Reached() const { return *m_reached; }
    void Release() {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::shared_ptr<std::atomic<bool>> m_reached = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> m_release;
    bool m_released = false;
};

} // namespace recordtest
