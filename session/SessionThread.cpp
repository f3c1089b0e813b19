/*
 * Runs the connection loop of one camera and hands each message it receives to HandleMessage.
 * StartSession either wakes a loop that is already going or starts one; run then alternates
 * between ConnectCycle while logged out and a session check plus ReceiveOne while logged in.
 * Failures lead back to Disconnect, which resets the handles so that the next cycle begins from
 * nothing. The blocking library calls for connect, login and receive are made without
 * m_handleLock, which lets the destructor reach in through WakeBlockedCalls and end them before it
 * joins the thread.
 */
#include "SessionThread.h"

#include "SessionCaches.h"
#include "SessionLog.h"
#include "StuckThread.h"
#include "ThreadStarter.h"

#include "p2p/P2PClient.h"

#include <array>

namespace {

constexpr int kConnectAttempts = 3;
// In seconds, as avClientStart2 takes it, while the other waits here are in milliseconds.
constexpr unsigned kLoginTimeoutSeconds = 30;
constexpr const char* kAccount = "admin";
constexpr unsigned char kCommandChannel = 0;
// How often the destructor repeats its wake-up: an abort that reaches a connect before it has
// really started has no effect, the next one does.
constexpr unsigned long kStopRetryMs = 50;
// How long the destructor keeps waking the loop before it gives up on a call that never returns.
constexpr unsigned long kStopGraceMs = 3000;

// Shared by all session threads of the process. Each wait reads its value when it begins, so
// SetTiming affects the next wait and not one in progress.
std::atomic<long long> g_attemptPauseMs{1000};
std::atomic<long long> g_cyclePauseMs{60000};
std::atomic<long long> g_receiveWaitMs{10000};

QByteArray Latin1(const QString& text) {
    return text.toLatin1();
}

} // namespace

void SessionThread::SetTiming(const Timing& timing) {
    g_attemptPauseMs = timing.attemptPause.count();
    g_cyclePauseMs = timing.cyclePause.count();
    g_receiveWaitMs = timing.receiveWait.count();
}

SessionThread::Timing SessionThread::CurrentTiming() {
    return Timing{std::chrono::milliseconds(g_attemptPauseMs.load()),
                  std::chrono::milliseconds(g_cyclePauseMs.load()),
                  std::chrono::milliseconds(g_receiveWaitMs.load())};
}

SessionThread::SessionThread(QString uid, QString password, ThreadStarter* starter)
    : m_uid(std::move(uid)), m_password(std::move(password)), m_caches(std::make_shared<SessionCaches>()),
      m_starter(starter) {}

SessionThread::~SessionThread() {
    // Before the stop flags: a start still queued would start the loop after they were set, and
    // nothing would stop it again.
    if (m_starter)
        m_starter->Cancel(this);
    MuteStatus();
    {
        // The flags change under the lock the pauses wait with. Otherwise a pause could test
        // m_quit, miss the notification sent just then, and sleep its full time.
        std::lock_guard lock(m_waitLock);
        m_quit = true;
        m_running = false;
    }
    m_loggedIn = false;
    m_wake.notify_all();
    g_sessionLog.Warn("Camera(uid:%s) session thread terminated abnormally.", Latin1(m_uid).constData());
    WakeBlockedCalls();
    bool stopped = wait(kStopRetryMs);
    // With 50 ms steps and a 3000 ms limit this adds up to 59 rounds to the first wait, about
    // three seconds in all.
    for (unsigned long waited = kStopRetryMs; !stopped && waited < kStopGraceMs; waited += kStopRetryMs) {
        WakeBlockedCalls();
        stopped = wait(kStopRetryMs);
    }
    if (!stopped)
        stuckthread::GiveUp(*this, "Camera session thread", kStopGraceMs);
    // Both exits of run disconnect already, so after a normal end the handles are -1 and this
    // closes nothing.
    Disconnect();
}

void SessionThread::StartSession() {
    if (m_loggedIn)
        return;
    // Announced on the caller's thread before the start is queued, so listeners hear of it even if
    // the starter gets to it later.
    EmitStatus(Status_Connecting);
    if (NudgeRunningLoop())
        return;
    if (m_starter) {
        m_starter->Post(this, [this] { StartLoop(); });
    } else {
        StartLoop();
    }
}

bool SessionThread::NudgeRunningLoop() {
    std::lock_guard lock(m_waitLock);
    if (m_quit)
        return true;
    // isRunning alone is not enough: after a refused UID or password the thread still runs for a
    // moment with m_running false. Such a loop takes no more requests, so the caller has to start
    // a new one.
    if (isRunning() && m_running) {
        // The request is kept if the loop is not pausing yet. Made during a connect attempt that
        // then fails, it cancels the long pause that would follow.
        m_retryNow = true;
        m_wake.notify_all();
        return true;
    }
    return false;
}

void SessionThread::StartLoop() {
    // An earlier start may have got the loop going since this one was asked for.
    if (NudgeRunningLoop())
        return;
    // A loop whose camera refused the UID or password is on its way out without blocking; let it
    // finish so that start() is not ignored.
    if (isRunning())
        wait();
    // Must precede start(): ConnectCycle makes no attempt while m_running is false, and run would
    // return after its first pass.
    m_running = true;
    start();
}

void SessionThread::SetPassword(QString password) {
    QMutexLocker locker(&m_passwordLock);
    m_password = std::move(password);
}

void SessionThread::StopPlaybackChannel() {
    std::lock_guard lock(m_handleLock);
    if (const int playback = m_playbackChannel.exchange(-1); playback >= 0)
        avClientStop(playback);
}

// Must not be called from a slot that StatusChanged runs directly on the session thread: that
// emission is still counted, so the wait would never end.
void SessionThread::MuteStatus() {
    std::unique_lock lock(m_statusLock);
    m_statusMuted = true;
    m_statusIdle.wait(lock, [this] { return m_statusEmitting == 0; });
}

void SessionThread::EmitStatus(int status) {
    // Only emissions on this thread are counted: one on the GUI thread (StartSession) cannot run
    // while the GUI thread is inside MuteStatus, except by re-entering from its own slot.
    const bool onThisThread = QThread::currentThread() == this;
    {
        // Testing the mute flag and counting the emission form one locked step, so MuteStatus
        // either sees the count or stops the emission. The signal itself goes out unlocked,
        // because a slot may cause another status emission.
        std::lock_guard lock(m_statusLock);
        if (m_statusMuted)
            return;
        if (onThisThread)
            ++m_statusEmitting;
    }
    emit StatusChanged(m_uid, status);
    if (onThisThread) {
        std::lock_guard lock(m_statusLock);
        --m_statusEmitting;
        m_statusIdle.notify_all();
    }
}

void SessionThread::run() {
    {
        std::lock_guard lock(m_waitLock);
        // Drops a request left over from an earlier loop, which would otherwise cut short the
        // first long pause of this one.
        m_retryNow = false;
    }
    g_sessionLog.Debug("Connecting to device(uid:%s).", Latin1(m_uid).constData());
    for (;;) {
        bool cycleFailed = false;
        if (!m_loggedIn) {
            const bool loggedIn = ConnectCycle();
            m_loggedIn = loggedIn;
            cycleFailed = !loggedIn;
        }
        if (m_loggedIn) {
            // One local copy serves both the check and the log line, as WakeBlockedCalls can set
            // the member to -1 in between.
            const int sessionId = m_sessionId;
            const int check = IOTC_Session_Check(sessionId, nullptr);
            if (check < 0) {
                g_sessionLog.Warn("Session(sid:%d, uid:%s) check failed, return:%d", sessionId,
                                  Latin1(m_uid).constData(), check);
                Disconnect();
            } else {
                ReceiveOne();
            }
        } else if (cycleFailed) {
            // Cleared by ConnectCycle on a refused UID or password, or by the destructor; any
            // other failure pauses and tries again.
            if (!m_running) {
                g_sessionLog.Warn("Connect camera(uid:%s) failed.", Latin1(m_uid).constData());
                Disconnect();
                return;
            }
            Pause(CurrentTiming().cyclePause, true);
        }
        if (!m_running) {
            Disconnect();
            return;
        }
    }
}

bool SessionThread::ConnectCycle() {
    Disconnect();
    EmitStatus(Status_Connecting);

    const QByteArray uid = Latin1(m_uid);
    int result = 0;
    // Relies on the Disconnect above: a session id left over would skip every attempt. Each
    // failure is followed by a pause, the third included, so with the defaults three failures cost
    // three seconds plus the connect times before the cycle's own pause.
    for (int attempt = 1; attempt <= kConnectAttempts && m_sessionId < 0 && m_running; ++attempt) {
        result = ConnectOnce(uid);
        if (result < 0) {
            Pause(CurrentTiming().attemptPause, false);
            g_sessionLog.Debug("Connect camera(uid:%s) failed(%d), return: %d.", uid.constData(), attempt,
                               result);
        }
    }
    const int sessionId = m_sessionId;
    if (sessionId < 0 || !m_running) {
        if (result == P2P_ER_UNUSABLE_UID) {
            m_running = false;
            EmitStatus(Status_InvalidUid);
        } else {
            EmitStatus(Status_Offline);
        }
        return false;
    }

    g_sessionLog.Debug("Connect camera(uid:%s) succeed, session id = %d.", uid.constData(), sessionId);
    const int channel = Login(sessionId, kCommandChannel);
    if (channel >= 0) {
        // Stored even when the thread is being stopped. The cycle then counts as failed, and the
        // Disconnect in run closes this channel.
        std::lock_guard lock(m_handleLock);
        m_channel = channel;
    }
    if (channel >= 0 && m_running) {
        g_sessionLog.Debug("Login camera(uid:%s) succeed, channel id = %d.", uid.constData(), channel);
        EmitStatus(Status_Online);
        return true;
    }
    g_sessionLog.Debug("Login camera(uid:%s) failed, return: %d.", uid.constData(), channel);
    if (channel == P2P_AV_ER_WRONG_PASSWORD) {
        m_running = false;
        EmitStatus(Status_InvalidPassword);
    } else {
        EmitStatus(Status_Offline);
    }
    return false;
}

int SessionThread::ConnectOnce(const QByteArray& uid) {
    const int reserved = IOTC_Get_SessionID();
    if (reserved < 0)
        return reserved;
    {
        std::lock_guard lock(m_handleLock);
        // The destructor sets m_quit before it takes this lock in WakeBlockedCalls. So either the
        // flag is seen here and the reserved id is given back, or the id is published in time to
        // be aborted.
        if (m_quit) {
            IOTC_Session_Close(reserved);
            return P2P_ER_CONNECT_ABORTED;
        }
        m_pendingSessionId = reserved;
    }
    const int result = IOTC_Connect_ByUID_Parallel(uid.constData(), reserved);
    std::lock_guard lock(m_handleLock);
    // Clearing the reserved id and storing the session happen under one lock, so WakeBlockedCalls
    // finds one or the other and no gap between them.
    m_pendingSessionId = -1;
    if (result >= 0)
        m_sessionId = result;
    return result;
}

int SessionThread::Login(int sessionId, unsigned char channel) {
    QByteArray password;
    {
        QMutexLocker locker(&m_passwordLock);
        password = m_password.toLatin1();
    }
    unsigned int serviceType = 0;
    int resend = -1;
    const int result = avClientStart2(sessionId, kAccount, password.constData(), kLoginTimeoutSeconds,
                                      &serviceType, channel, &resend);
    // Overwrites this temporary copy only; m_password stays for the next login.
    password.fill('\0');
    return result;
}

void SessionThread::Disconnect() {
    // The exchange lets only the call that ends a login announce it. The signal goes out before
    // m_handleLock is taken, so a direct slot may call StopPlaybackChannel.
    if (m_loggedIn.exchange(false))
        EmitStatus(Status_Offline);
    std::lock_guard lock(m_handleLock);
    if (const int playback = m_playbackChannel.exchange(-1); playback >= 0)
        avClientStop(playback);
    if (const int channel = m_channel.exchange(-1); channel >= 0)
        avClientStop(channel);
    if (const int sessionId = m_sessionId.exchange(-1); sessionId >= 0)
        IOTC_Session_Close(sessionId);
}

void SessionThread::ReceiveOne() {
    const int channel = m_channel;
    if (!m_running || !m_loggedIn || channel < 0)
        return;
    std::array<char, records::kMaxIoCtrlPayload> buffer{};
    unsigned int type = 0;
    const auto wait = static_cast<unsigned int>(CurrentTiming().receiveWait.count());
    const int result = avRecvIOCtrl(channel, &type, buffer.data(), static_cast<int>(buffer.size()), wait);
    if (result < 0) {
        // A timeout just means that no message came within receiveWait; run checks the session and
        // receives again.
        if (result != P2P_AV_ER_TIMEOUT)
            g_sessionLog.Debug("Receiving io ctrl failed, channel id: %d, return %d.", channel, result);
        if (p2pIsGone(result))
            Disconnect();
        return;
    }
    g_sessionLog.Debug("Receiving io ctrl succeed, channel id: %d, type: 0x%x, size: %d.", channel, type,
                       result);
    HandleMessage(
        type, std::span(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<std::size_t>(result)));
}

void SessionThread::Pause(std::chrono::milliseconds duration, bool endsOnRetry) {
    std::unique_lock lock(m_waitLock);
    // The condition is tested before sleeping, so a request or stop already made ends the pause at
    // once. The short pause between attempts leaves m_retryNow set for the long one.
    m_wake.wait_for(lock, duration,
                    [this, endsOnRetry] { return m_quit.load() || (endsOnRetry && m_retryNow); });
    if (endsOnRetry)
        m_retryNow = false;
}

void SessionThread::WakeBlockedCalls() {
    std::lock_guard lock(m_handleLock);
    // The id is left in place, so each repeat by the destructor aborts again until ConnectOnce
    // clears it.
    if (const int pending = m_pendingSessionId; pending >= 0)
        P2P_Connect_Abort(pending);
    // Closing the session makes a login or receive blocked on it return at once; the channels are
    // stopped by the loop's own Disconnect.
    if (const int sessionId = m_sessionId.exchange(-1); sessionId >= 0)
        IOTC_Session_Close(sessionId);
}
