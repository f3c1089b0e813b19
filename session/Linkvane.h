#pragma once

// The camera session controller: the one object through which the program reaches cameras.
//
// The program creates one instance, calls Initialize once and then addresses every camera by its
// UID. Per camera the controller owns a session thread (connection, replies, status) and a command
// sender, plus the camera's media threads; it starts and stops them on request, forwards commands
// and gives read access to the replies the session thread keeps. Results that arrive later reach
// the windows as signals of the worker threads, which the windows find through the lookups.
//
// Threads: every method runs on the GUI thread, and the registries are used from it only.
// Returned thread pointers stay valid until the camera is deleted (DelSession, DeInitialize);
// returned cache pointers until the controller is destroyed, their content changing with each
// newer reply. A window that needs a consistent record copies it out with CopyCache.
//
// Sources: Linkvane.cpp (module, cameras, commands, search), LinkvaneCaches.cpp (reply caches),
// LinkvaneMedia.cpp (live video, listening and talk), LinkvaneRecord.cpp (recording, local file
// playing and remote playback).

#include "linkvane_export.h"
#include "records/Records.h"

#include <QString>

#include <cstddef>
#include <memory>

class FrameThread;
class IOSendThread;
class ListenThread;
class PlayFileThread;
class QImage;
class RecordThread;
class SearchThread;
class SpeakThread;
class SessionThread;
struct LinkvaneState;
namespace rtsp {
class RtspCamera;
struct SourceOptions;
} // namespace rtsp
struct SessionCaches;

class LINKVANE_EXPORT Linkvane {
public:
    Linkvane();
    ~Linkvane();
    Linkvane(const Linkvane&) = delete;
    Linkvane& operator=(const Linkvane&) = delete;

    // ---- Module ----
    // Starts the P2P layer with the relay hosts of the settings. 1 on success, 0 on failure.
    int Initialize();
    // Deletes every camera, then stops the P2P layer. 0, or the failing library's code.
    int DeInitialize();

    // ---- Cameras ----
    bool AddSession(QString uid, QString name, QString password);
    bool UpdateSession(QString uid, QString name, QString password);
    bool DelSession(QString uid);
    void DelAllSession();
    SessionThread* GetSession(QString uid);
    bool Reconnect(QString uid);
    void Refresh();
    bool IsConnected(QString uid);
    bool StopSession(QString uid);

    // ---- Cameras reached by RTSP, under a key of their own beside the P2P UIDs ----
    // The media calls below (video, listening, snapshots, recording) take the key as they take
    // a UID; talk and the command calls refuse it. The camera starts connecting at once.
    bool AddRtspSession(QString key, QString name, const rtsp::SourceOptions& options);
    // Null for a key that is not an RTSP camera; valid until the camera is deleted.
    rtsp::RtspCamera* GetRtspCamera(const QString& key);
    // A camera of either kind is registered under the key (nothing is logged when none is).
    bool HasCamera(const QString& key);

    // ---- Commands ----
    // Queues a command for the camera's sender; true when queued.
    bool PostIOCtrl(QString uid, int type, const char* data, int size);
    // Sends at once on the calling thread; true when the transport accepted it.
    bool SendIOCtrl(QString uid, int type, const char* data, int size);
    IOSendThread* GetIOSend(QString uid);

    // ---- Live video and sound ----
    // Asks the camera for video and starts its frame thread; while the thread runs, only turns
    // display back on.
    bool StartRecvFrame(QString uid);
    bool StopRecvFrame(QString uid);
    bool IsPlaying(QString uid);
    bool SetOnlyRecvFrame(QString uid, bool bOnlyRecv);
    bool IsOnlyRecvFrame(QString uid);
    FrameThread* GetFrame(QString uid);
    // The latest picture, owned by the frame thread and valid until the next snapshot; null
    // before the first picture.
    QImage* Snapshot(QString uid);

    bool StartListen(QString uid);
    bool StopListen(QString uid);
    bool IsListenning(QString uid);
    bool SetOnlyRecvAudio(QString uid, bool bOnlyRecv);
    bool IsOnlyRecvAudio(QString uid);
    ListenThread* GetListen(QString uid);

    bool StartSpeak(QString uid);
    bool StopSpeak(QString uid);
    bool StartTalk(QString uid);
    bool StopTalk(QString uid);
    SpeakThread* GetSpeak(QString uid);

    // ---- Recording (the user name picks the "systemset.ini" that names the save directory) ----
    bool StartRecord(QString userName, QString uid);
    // Both stops return at once: the recorder's own thread finishes the file and then emits
    // RecordThread::RecordFinished. Deleting the camera (DelSession, DeInitialize) waits for it.
    bool StopRecord(QString uid);
    bool IsLocalRecord(QString uid);
    bool SetHaveAudio(QString uid, bool bHaveAudio);
    RecordThread* GetRecord(QString uid);
    // Without the camera's video quality yet, asks for it and returns false; a later call works.
    bool StartScheduleRecord(QString userName, QString uid);
    bool StopScheduleRecord(QString uid);
    bool IsScheduleRecord(QString uid);
    RecordThread* GetScheduleRecord(QString uid);

    // ---- Local file playing (one player) ----
    bool StartPlayFile(QString path);
    bool StopPlayFile();
    bool PausePlayFile();
    bool SetPlaybackRate(double rate);
    bool SetPlayProgress(int progress);
    bool SetPlayPosition(double seconds);
    PlayFileThread* GetPlayFile();

    // ---- Remote playback of the camera's card, under the key uid + "_PLAYBACK" ----
    bool StartPlayback(const QString& uid, const STimeDay& time);
    bool PausePlayback(const QString& uid, const STimeDay& time);
    bool StopPlayback(const QString& uid, const STimeDay& time);
    bool RecvPlayback(const QString& key, int channel);

    // ---- LAN search ----
    SearchThread* SearchDevices();

    // ---- Reply caches ----
    const SMsgAVIoctrlGetAttributeResp* GetAttribute(QString uid);
    const SMsgAVIoctrlSetDevModelConfigReq* GetModelConfig(QString uid);
    const SMsgAVIoctrlGetVideoDisplayResp* GetVideoDisplay(QString uid);
    const SMsgAVIoctrlSetVideoQualityReq* GetVideoQuality(QString uid);
    const SMsgAVIoctrlGetVideoModeResp* GetVideoMode(QString uid);
    const SMsgAVIoctrlSetStreamCtrlReq* GetStreamCtrl(QString uid);
    const SMsgAVIoctrlGetWifiResp* GetWifiSet(QString uid);
    const SMsgAVIoctrlGetEmailArgResp* GetEmailArg(QString uid);
    const SMsgAVIoctrlSetMotionAreaReq* GetMotionArea(QString uid);
    const SMsgAVIoctrlSetRecordScheduleReq* GetRemoteSchedule(QString uid);
    const SMsgAVIoctrlSetRecordScheduleReq* GetLocalSchedule(QString uid);

    // Copy the record into the camera's cache after the matching set request was posted, so that
    // the cache mirrors what the camera was told. False for an unknown camera or a null record.
    bool SetVideoDisplay(QString uid, const SMsgAVIoctrlSetVideoDisplayReq* pDisplay);
    bool SetVideoQuality(QString uid, const SMsgAVIoctrlSetVideoQualityReq* pQuality);
    bool SetVideoMode(QString uid, const SMsgAVIoctrlSetVideoModeReq* pMode);
    bool SetStreamCtrl(QString uid, const SMsgAVIoctrlSetStreamCtrlReq* pStream);
    // Takes the set request and keeps its first 68 bytes, the form of the Wi-Fi settings reply.
    bool SetWifiSet(QString uid, const SMsgAVIoctrlSetWifiReq* pWifi);
    bool SetEmailArg(QString uid, const SMsgAVIoctrlSetEmailArgReq* pEmail);
    bool SetMotionArea(QString uid, const SMsgAVIoctrlSetMotionAreaReq* pArea);
    bool SetRemoteSchedule(QString uid, const SMsgAVIoctrlSetRecordScheduleReq* pSchedule);
    bool SetLocalSchedule(QString uid, const SMsgAVIoctrlSetRecordScheduleReq* pSchedule);

    // Copies a cached record (a getter's result or a reply signal's pointer) under the cache lock,
    // so that the copy never mixes an older and a newer reply. False when the pointer is not a
    // record of the camera's caches.
    template <class Record> bool CopyCache(const QString& uid, const Record* cached, Record* out) {
        return CopyCacheBytes(uid, cached, out, sizeof(Record));
    }
    bool CopyCacheBytes(const QString& uid, const void* cached, void* out, std::size_t size);

private:
    SessionThread* FindSession(const QString& uid);
    // The reply caches of a camera of either kind (an RTSP camera's hold only what the program
    // sets, such as its local record schedule); null for an unknown camera.
    SessionCaches* CachesFor(const QString& uid);
    // A manual or schedule recording of the camera runs: its live streams then stay received.
    bool RecordingActive(const QString& uid);
    bool StartRecorder(RecordThread* recorder, const QString& userName, const QString& uid);
    void DisconnectRecorder(RecordThread* recorder, const QString& uid);
    bool PostPlayback(const QString& uid, uint32_t command, const STimeDay& time);
    // Points the camera's sender at the session's command channel; null when the camera cannot
    // take commands now (no session thread: warning; not logged in: silently).
    IOSendThread* SenderFor(const QString& uid);
    // The record in the camera's caches; null with the assertion warning for an unknown camera.
    template <class Record> const Record* CacheOf(const QString& uid, Record SessionCaches::*member);
    // Copies the record into the camera's caches under their lock.
    template <class Record>
    bool StoreCache(const QString& uid, Record SessionCaches::*member, const Record* record);

    std::unique_ptr<LinkvaneState> m_state;
};
