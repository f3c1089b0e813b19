#pragma once

// Everything the controller owns, kept out of the exported header so that adding a thread kind
// changes no exported layout.
//
// Adding a kind: a ThreadRegistry member with the factory of its threads, then its place in
// createdWithSession (the order AddSession creates a camera's threads in, after the session
// thread) and in deletedBeforeSession (the order DelSession deletes them in; the session thread
// always goes last).

#include "FrameThread.h"
#include "IOSendThread.h"
#include "ListenThread.h"
#include "PlayFileThread.h"
#include "RecordThread.h"
#include "SearchThread.h"
#include "SessionCaches.h"
#include "SessionThread.h"
#include "SpeakThread.h"
#include "ThreadRegistry.h"
#include "ThreadStarter.h"
#include "rtsp/RtspCamera.h"

#include <map>
#include <memory>
#include <vector>

// A camera's remote playback runs its threads under the camera's UID with this suffix.
inline const QString kPlaybackSuffix = QStringLiteral("_PLAYBACK");

struct LinkvaneState {
    LinkvaneState()
        : senders([this](const CameraIdentity&) { return std::make_unique<IOSendThread>(&starter); }),
          frames([](const CameraIdentity&) { return std::make_unique<FrameThread>(); }),
          listeners([](const CameraIdentity&) { return std::make_unique<ListenThread>(); }),
          speakers([](const CameraIdentity&) { return std::make_unique<SpeakThread>(); }),
          recorders(&LinkvaneState::NewRecorder),
          scheduleRecorders(&LinkvaneState::NewRecorder), createdWithSession{&frames,    &senders,
                                                                             &listeners, &speakers,
                                                                             &recorders, &scheduleRecorders},
          // The recorders go after the threads that feed them; the command sender and the session
          // thread last.
          deletedBeforeSession{&frames, &listeners, &speakers, &recorders, &scheduleRecorders, &senders} {}

    // Starts the session and sender threads off the GUI thread. Declared first so that it is
    // destroyed last: every thread that may have a start queued is gone before it.
    ThreadStarter starter;

    // Declared before the cameras' threads so that it is destroyed after them.
    std::unique_ptr<SearchThread> search = std::make_unique<SearchThread>();

    ThreadRegistry<SessionThread> sessions;
    ThreadRegistry<IOSendThread> senders;
    ThreadRegistry<FrameThread> frames;
    ThreadRegistry<ListenThread> listeners;
    ThreadRegistry<SpeakThread> speakers;
    ThreadRegistry<RecordThread> recorders;         // manual
    ThreadRegistry<RecordThread> scheduleRecorders; // by the local record schedule
    // The one local file player; stopped before any camera thread goes.
    std::unique_ptr<PlayFileThread> player = std::make_unique<PlayFileThread>();
    // Cameras reached by RTSP; each owns its own media threads.
    std::map<QString, std::unique_ptr<rtsp::RtspCamera>> rtspCameras;
    std::map<QString, std::shared_ptr<SessionCaches>> rtspCaches;

    rtsp::RtspCamera* FindRtsp(const QString& key) const {
        const auto it = rtspCameras.find(key);
        return it == rtspCameras.end() ? nullptr : it->second.get();
    }

    static std::unique_ptr<RecordThread> NewRecorder(const CameraIdentity& camera) {
        auto recorder = std::make_unique<RecordThread>(camera.uid);
        recorder->SetFolderName(camera.name);
        return recorder;
    }

    // Stops every recorder without waiting, so that their files are finished side by side before
    // the deletions wait for each in turn.
    void StopAllRecorders() {
        for (ThreadRegistry<RecordThread>* kind : {&recorders, &scheduleRecorders}) {
            for (const QString& key : kind->Keys())
                kind->Find(key)->StopRecord(false);
        }
    }

    std::vector<CameraThreadRegistry*> createdWithSession;
    std::vector<CameraThreadRegistry*> deletedBeforeSession;

    // The reply caches of deleted cameras. Reply signals carry pointers into them and may still be
    // queued towards a window when the camera is deleted, so they live as long as the controller.
    std::vector<std::shared_ptr<SessionCaches>> retiredCaches;
};
