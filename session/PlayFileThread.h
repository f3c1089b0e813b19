#pragma once

// Plays one recording from the local disk: pictures as packed RGB24 rows, sound to the default
// output device, paced by the file's time stamps, with pause, seek and a speed of 0.1 to 5.

#include "linkvane_export.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace playfile {
class PlayClock;
}

class LINKVANE_EXPORT PlayFileThread : public QThread {
    Q_OBJECT

public:
    explicit PlayFileThread(QObject* parent = nullptr);
    ~PlayFileThread() override;

    // Resumes a paused file (path is then not looked at); otherwise stops what plays and opens
    // path. False when the file cannot be read or has no decodable video.
    bool StartPlayFile(const QString& path);
    bool PausePlayFile();
    bool StopPlayFile();
    // Jumps to progress per mille of the file's length (0 to 1000).
    bool SetPlayProgress(int progress);
    // Jumps to a moment, in seconds from the file's start (past the end: to the end). A per mille
    // of a long file is seconds wide; a frame step or a jump of ten seconds needs the moment.
    bool SetPlayPosition(double seconds);
    // 0.1 to 5 times the recorded speed.
    bool SetPlaybackRate(double rate);

    enum State { Playing = 0, Stopped = 1, Paused = 2 };
    int state() const { return m_state.load(); }
    // Where the open file plays, in seconds from its start (the last packet read), and its length
    // (0 when unknown or nothing is open). Read from the thread that starts and stops the file.
    double position() const { return m_position.load(); }
    double duration() const;

    // Test and benchmark hook: play as fast as the pictures decode.
    static void SetUnpacedForTest(bool unpaced);

signals:
    void RecvFrameResult(int result);
    void RecvFrame(const uint8_t* data, int width, int height);
    void PlayProgress(int nProgress);

protected:
    void run() override;

private:
    using Clock = std::chrono::steady_clock;
    bool OpenFile(const QString& path);
    void CloseFile();
    double PlayTime() const;
    void WaitUntilDue(double position);
    void SleepFor(std::chrono::milliseconds time);
    void Wake();
    void DecodeAndShow(bool show);
    int ProgressOf(double position) const;

    struct Media;
    std::unique_ptr<Media> m_media;

    std::atomic<int> m_state{Stopped};
    std::atomic<double> m_seekRequest{-1.0}; // seconds; below 0 when none is asked
    std::atomic<double> m_position{0.0};
    std::unique_ptr<playfile::PlayClock> m_clock;

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
