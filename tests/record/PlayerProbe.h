/*
 * Three signals are turned into lists that a test can inspect once playback is over. The handlers
 * run on the emitting thread and append under one mutex; each result also wakes waitEnd, which
 * lets the test's thread sleep until playback has ended. Code that reads the lists while the
 * player may still emit must hold the same mutex.
 */
#pragma once

// Watches a PlayFileThread from the test: its signals arrive on the player's thread and are kept
// with the time they came.

#include "PlayFileThread.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace recordtest {

class PlayerProbe {
public:
    using Clock = std::chrono::steady_clock;
    struct Picture {
        Clock::time_point at;
        int width;
        int height;
    };
    struct Progress {
        Clock::time_point at;
        int value;
    };

    // The connections belong to the player and capture this probe, so the probe must stay alive
    // for as long as the player can emit. Direct connections record the time of the signal itself,
    // not the time at which an event loop got round to it.
    explicit PlayerProbe(PlayFileThread& player) {
        QObject::connect(
            &player, &PlayFileThread::RecvFrame, &player,
            [this](const uint8_t*, int width, int height) {
                std::lock_guard lock(mutex);
                pictures.push_back({Clock::now(), width, height});
            },
            Qt::DirectConnection);
        QObject::connect(
            &player, &PlayFileThread::PlayProgress, &player,
            [this](int value) {
                std::lock_guard lock(mutex);
                progress.push_back({Clock::now(), value});
            },
            Qt::DirectConnection);
        QObject::connect(
            &player, &PlayFileThread::RecvFrameResult, &player,
            [this](int result) {
                std::lock_guard lock(mutex);
                results.push_back(result);
                changed.notify_all();
            },
            Qt::DirectConnection);
    }

    // Waits for result 5 (false after the time-out).
    bool waitEnd(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping, so a result that came earlier is not missed.
        return changed.wait_for(
            lock, timeout, [this] { return std::find(results.begin(), results.end(), 5) != results.end(); });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Picture> pictures;
    std::vector<Progress> progress;
    std::vector<int> results;
};

} // namespace recordtest
