#pragma once

// One camera's connection: connect by UID, log in on the command channel, keep the session,
// reconnect after failures, receive every message of the camera, keep the replies and announce
// them.
//
// Cycle: three connect attempts a second apart, then the login; a failed cycle pauses for a
// minute, a lost session goes straight into a new cycle. A refused UID (status 4) or password
// (status 5) ends the thread until StartSession runs again.
//
// Stopping never waits out a network call or a pause: the destructor sets the stop flag, wakes
// the pauses through a condition variable, aborts a connect in progress and closes the session so
// that a blocked login or receive returns at once, then joins the thread.
//
// Threads: the loop, every reply signal and every cache write run on this thread; StartSession,
// the setters and the destructor run on the GUI thread. With a ThreadStarter, StartSession only
// queues the start of the loop there; the destructor takes a queued start back first. Handles
// and flags are atomic; closing a handle happens under m_handleLock so that each handle is closed
// exactly once (handles are recycled by the P2P layer, and a second close could hit another
// camera's session).

#include "linkvane_export.h"
#include "records/Records.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

struct SessionCaches;
class SessionThreadTestAccess;
class ThreadStarter;

class LINKVANE_EXPORT SessionThread : public QThread {
    Q_OBJECT
public:
    enum Status {
        Status_Online = 1,
        Status_Offline = 2,
        Status_Connecting = 3,
        Status_InvalidUid = 4,
        Status_InvalidPassword = 5,
    };

    // The waits of the cycle. The program keeps the defaults; tests shorten them.
    struct Timing {
        std::chrono::milliseconds attemptPause{1000};
        std::chrono::milliseconds cyclePause{60000};
        std::chrono::milliseconds receiveWait{10000};
    };
    static void SetTiming(const Timing& timing);
    static Timing CurrentTiming();

    // Without a starter the loop is started on the thread that calls StartSession.
    SessionThread(QString uid, QString password, ThreadStarter* starter = nullptr);
    ~SessionThread() override;

    const QString& Uid() const { return m_uid; }

    // Reconnect and Refresh: when not logged in, announces status 3 and starts the loop; a loop
    // that is pausing after a failed cycle starts its next cycle at once.
    void StartSession();

    int SessionId() const { return m_sessionId.load(); }
    int CommandChannel() const { return m_channel.load(); }
    int PlaybackChannel() const { return m_playbackChannel.load(); }
    bool IsLoggedIn() const { return m_loggedIn.load(); }

    // Used at the next login.
    void SetPassword(QString password);

    // Closes the remote playback channel (StopPlayback).
    void StopPlaybackChannel();

    // Stops StatusChanged for good and returns once no emission runs on this thread any more.
    // The controller calls it before it deletes the camera's media threads, whose slots are
    // connected directly to StatusChanged.
    void MuteStatus();

    // The replies; pointers into them stay valid while the caches live (the controller keeps them
    // after the thread is gone, for signals still queued towards the windows).
    SessionCaches& Caches() { return *m_caches; }
    const SessionCaches& Caches() const { return *m_caches; }
    std::shared_ptr<SessionCaches> SharedCaches() const { return m_caches; }

signals:
    void SetPwdResult(QString strUID, int result);
    void StatusChanged(QString strUID, int status);
    void TestEmailArgResp(QString strUID, int result);
    void UpgradeSystemResp(QString strUID, int result);
    void FormatExtStorageResp(QString strUID, int result);
    void PlaybackResp(QString strUID, int playCmd, int result);
    void UpdateDeviceInfo(QString strUID, const SMsgAVIoctrlGetCompanyConfigResp* pDevInfo);
    void UpdateWifiList(QString strUID, const SMsgAVIoctrlListWifiApResp* pWifiList);
    void UpdateEventReport(QString strUID, const SMsgAVIoctrlEvent* pEvent);
    void UpdateVideoMode(QString strUID, const SMsgAVIoctrlGetVideoModeResp* pVideoMode);
    void UpdateOsdShowMode(QString strUID, const SMsgAVIoctrlGetTimeModeConfigResp* pTimeMode);
    void UpdateAttribute(QString strUID, const SMsgAVIoctrlGetAttributeResp* pAttribute);
    void UpdateVideoDisplay(QString strUID, const SMsgAVIoctrlGetVideoDisplayResp* pDisplay);
    void UpdateVideoQuality(QString strUID, const SMsgAVIoctrlGetVideoQualityResp* pQuality);
    void UpdateEnvironment(QString strUID, const SMsgAVIoctrlGetEnvironmentResp* pEnvironment);
    void UpdateAlarmArg(QString strUID, const SMsgAVIoctrlGetAlarmArgResp* pAlarmArg);
    void UpdateEmailArg(QString strUID, const SMsgAVIoctrlGetEmailArgResp* pEmailArg);
    void UpdateEventList(QString strUID, const SMsgAVIoctrlListEventResp* pEventList);
    void UpdatePtzStatus(QString strUID, const SMsgAVIoctrlGetPtzStatusResp* pPtzStatus);
    void UpdateWifiSet(QString strUID, const SMsgAVIoctrlGetWifiResp* pWifiSet);
    void UpdateAlarmList(QString strUID, const SMsgAVIoctrlAlarmListResp* pAlarmList);
    void UpdateNtpConfig(QString strUID, const SMsgAVIoctrlGetNtpConfigResp* pNtpCfg);
    void UpdateNetConfig(QString strUID, const SMsgAVIoctrlGetNetResp* pNetCfg);
    void UpdateModelConfig(QString strUID, const SMsgAVIoctrlGetDevModelConfigResp* pModelCfg);
    void UpdateStreamCtrl(QString strUID, const SMsgAVIoctrlGetStreamCtrlResq* pStreamCtrl);
    void UpdateDropboxCfg(QString strUID, const SMsgAVIoctrlGetDropboxConfigResp* pDropbox);
    void UpdateMotionArea(QString strUID, const SMsgAVIoctrlGetMotionAreaResp* pMotionArea);
    void UpdateRemoteSchedule(QString strUID, const SMsgAVIoctrlGetRecordScheduleResp* pSchedule);

    // By-value companions of UpdateAlarmList, UpdateEventList and UpdateEventReport, emitted
    // right after them. The pointer signals point into the camera's cache, which the next packet
    // overwrites: a receiver on another thread whose queued slot runs after a back-to-back packet
    // reads the later packet twice and never sees the earlier one. These carry the packet as it
    // was kept (count cut to what arrived), copied at emission, so every packet reaches every
    // receiver exactly once.
    void AlarmListReceived(QString strUID, SMsgAVIoctrlAlarmListResp alarmList);
    void EventListReceived(QString strUID, SMsgAVIoctrlListEventResp eventList);
    void EventReportReceived(QString strUID, SMsgAVIoctrlEvent event);

protected:
    void run() override;

private:
    friend class SessionThreadTestAccess;

    // Connection (SessionThread.cpp).
    bool ConnectCycle();
    int ConnectOnce(const QByteArray& uid);
    int Login(int sessionId, unsigned char channel);
    void Disconnect();
    void ReceiveOne();
    // Ends early on a stop; the pause after a failed cycle also ends when StartSession asks.
    void Pause(std::chrono::milliseconds duration, bool endsOnRetry);
    // True when the loop must not be started: it runs and was asked for its next cycle at once, or
    // the thread is being destroyed.
    bool NudgeRunningLoop();
    // The part of StartSession that starts the loop (on the starter's worker when there is one).
    void StartLoop();
    void WakeBlockedCalls();
    void EmitStatus(int status);

    // Messages (SessionReplies.cpp).
    void HandleMessage(uint32_t type, std::span<const uint8_t> payload);
    void HandleDeviceInfo(std::span<const uint8_t> payload);
    void HandleResult(uint32_t type, std::span<const uint8_t> payload);
    void HandleLoggedResult(uint32_t type, std::span<const uint8_t> payload);
    void HandleFormatStorage(std::span<const uint8_t> payload);
    void HandlePlayback(std::span<const uint8_t> payload);

    const QString m_uid;
    QString m_password; // guarded by m_passwordLock
    mutable QMutex m_passwordLock;

    std::atomic<int> m_sessionId{-1};
    std::atomic<int> m_channel{-1};
    std::atomic<int> m_playbackChannel{-1};
    int m_playbackChannelNumber = -1; // the camera's number of m_playbackChannel; this thread only
    std::atomic<int> m_pendingSessionId{-1}; // reserved for the connect in progress
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_quit{false}; // set once, by the destructor
    std::mutex m_handleLock;

    // Pauses wait on m_wake; m_quit and m_retryNow change under m_waitLock.
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    bool m_retryNow = false;

    // MuteStatus waits until no emission of StatusChanged runs on this thread.
    std::mutex m_statusLock;
    std::condition_variable m_statusIdle;
    bool m_statusMuted = false;
    int m_statusEmitting = 0;

    std::shared_ptr<SessionCaches> m_caches;
    ThreadStarter* const m_starter; // not owned; outlives this thread
};

Q_DECLARE_METATYPE(SMsgAVIoctrlAlarmListResp)
Q_DECLARE_METATYPE(SMsgAVIoctrlListEventResp)
Q_DECLARE_METATYPE(SMsgAVIoctrlEvent)
