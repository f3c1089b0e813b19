/*
 * Keeps two kinds of cameras, P2P sessions and RTSP cameras, under one set of keys and routes each
 * call to the kind that owns the key. A P2P camera is a session thread plus worker threads held in
 * per-kind registries; an RTSP camera is a single object with its reply caches kept beside it.
 * Commands pass through SenderFor, which aims the camera's sender at the session's current channel
 * before anything is posted or sent. Teardown runs the other way from setup: status signals are
 * muted, workers go before their session, and the P2P modules stop after the cameras are deleted.
 */
#include "Linkvane.h"

#include "LinkvaneState.h"
#include "SessionLog.h"

#include "p2p/P2PClient.h"
#include "p2p/P2PConfig.h"

#include <array>
#include <string>

namespace {

constexpr int kMaxAvChannels = 100;
// Equals the number of host arguments IOTC_Initialize is given below; changing it means changing
// that call too.
constexpr std::size_t kRelayHostArguments = 4;

// The result is a temporary, so a constData() taken from it is valid only until the end of the
// full log statement. Characters outside Latin-1 are lost, which makes this fit for log text but
// not for keys.
QByteArray Latin1(const QString& text) {
    return text.toLatin1();
}

std::string HostPortText(const p2p::HostPort& host) {
    return host.host + ":" + std::to_string(host.port);
}

// Two hosts come out as "a:1, b:2"; an empty list gives "none", so the log line still says
// something.
std::string HostListText(const std::vector<p2p::HostPort>& hosts) {
    std::string text;
    for (const p2p::HostPort& host : hosts) {
        if (!text.empty())
            text += ", ";
        text += HostPortText(host);
    }
    return text.empty() ? std::string("none") : text;
}

} // namespace

Linkvane::Linkvane() : m_state(std::make_unique<LinkvaneState>()) {}

Linkvane::~Linkvane() {
    m_state->rtspCameras.clear();
    // Threads still registered here (DeInitialize was not called, or remote playback keys, which
    // DelSession leaves alone) go in the order DelSession uses.
    const QStringList keys = m_state->sessions.Keys();
    // Every session is muted before the first thread is deleted, so a status change of one camera
    // cannot run into workers already being released.
    for (const QString& key : keys)
        m_state->sessions.Find(key)->MuteStatus();
    m_state->StopAllRecorders();
    for (CameraThreadRegistry* kind : m_state->deletedBeforeSession)
        kind->ReleaseAll();
    // Sessions go last because worker threads were created with a reference to their session.
    m_state->sessions.ReleaseAll();
}

// ---- Module ----

int Linkvane::Initialize() {
    // FFmpeg registers its formats and codecs by itself since version 4; there is no step left to run.
    const p2p::P2PConfig config = p2p::loadP2PConfig();
    // Slots without a configured host stay empty strings, so the call below still gets four valid
    // pointers. With two hosts set, relays[2] and relays[3] are empty; with six set, the last two
    // are left out and the warning is logged.
    std::array<std::string, kRelayHostArguments> relays;
    for (std::size_t i = 0; i < relays.size() && i < config.relayHosts.size(); ++i)
        relays[i] = HostPortText(config.relayHosts[i]);
    if (config.relayHosts.size() > relays.size())
        g_sessionLog.Warn("Only the first %zu relay hosts are used, %zu are set.", relays.size(),
                          config.relayHosts.size());
    g_sessionLog.Info("P2P relay hosts: %s; LAN search targets: %s.", HostListText(config.relayHosts).c_str(),
                      HostListText(config.lanTargets).c_str());

    const int iotc =
        IOTC_Initialize(0, relays[0].c_str(), relays[1].c_str(), relays[2].c_str(), relays[3].c_str());
    // A module that is already running is accepted and start-up goes on to the AV module; other
    // nonzero results end it with 0.
    if (iotc == P2P_ER_ALREADY_INITIALIZED) {
        g_sessionLog.Warn("IOTC module is already initialized.");
    } else if (iotc != 0) {
        g_sessionLog.Error("IOTC module initialize failed. return:%d.", iotc);
        return 0;
    }
    const int av = avInitialize(kMaxAvChannels);
    if (av == 0) {
        g_sessionLog.Error("AV module initialize failed. return:%d.", av);
        return 0;
    }
    return 1;
}

int Linkvane::DeInitialize() {
    // Cameras go first because their senders call into the transport that is stopped next.
    DelAllSession();
    if (const int iotc = IOTC_DeInitialize(); iotc != 0) {
        g_sessionLog.Error("The IOTC module deinitialized failed. return:%d.", iotc);
        return iotc;
    }
    if (const int av = avDeInitialize(); av != 0) {
        g_sessionLog.Error("The AV module deinitialized failed. return:%d.", av);
        return av;
    }
    return 0;
}

// ---- Cameras ----

bool Linkvane::AddRtspSession(QString key, QString name, const rtsp::SourceOptions& options) {
    // The key must be new to both kinds, since lookups such as HasCamera, CachesFor and DelSession
    // take either kind by the same key.
    if (key.isEmpty() || m_state->sessions.Find(key) || m_state->FindRtsp(key)) {
        LV_ASSERTED();
        return false;
    }
    auto camera = std::make_unique<rtsp::RtspCamera>(key, std::move(name), options);
    // Taken before the move into the map, which leaves the unique_ptr empty.
    rtsp::RtspCamera* added = camera.get();
    m_state->rtspCameras.emplace(key, std::move(camera));
    // In place before Connect, so that CachesFor already finds the camera's caches once connecting
    // begins.
    m_state->rtspCaches[key] = std::make_shared<SessionCaches>();
    added->Connect();
    g_sessionLog.Info("RTSP camera %s added at %s.", Latin1(key).constData(), qPrintable(added->ShownUrl()));
    return true;
}

rtsp::RtspCamera* Linkvane::GetRtspCamera(const QString& key) {
    return m_state->FindRtsp(key);
}

bool Linkvane::HasCamera(const QString& key) {
    return FindSession(key) || m_state->FindRtsp(key);
}

bool Linkvane::AddSession(QString uid, QString name, QString password) {
    if (uid.isEmpty() || m_state->sessions.Find(uid) || m_state->FindRtsp(uid)) {
        LV_ASSERTED();
        return false;
    }
    SessionThread* session =
        m_state->sessions.Insert(uid, std::make_unique<SessionThread>(uid, std::move(password), &m_state->starter));
    const CameraIdentity camera{uid, std::move(name)};
    // Only the kinds listed here are built along with the session; a command sender, for one, is
    // made by GetIOSend when first asked for.
    for (CameraThreadRegistry* kind : m_state->createdWithSession)
        kind->CreateFor(camera, *session);
    return true;
}

bool Linkvane::UpdateSession(QString uid, QString name, QString password) {
    if (m_state->FindRtsp(uid))
        return false; // an RTSP camera's address and login are given anew by deleting and adding it
    SessionThread* session = FindSession(uid);
    if (!session)
        return false;
    session->SetPassword(std::move(password));
    // Find does not create a recorder, so the new name is passed on only when one exists already.
    if (RecordThread* recorder = m_state->recorders.Find(uid))
        recorder->SetFolderName(name);
    g_sessionLog.Debug("Update session, uid:%s, name:%s.", Latin1(uid).constData(), Latin1(name).constData());
    return true;
}

bool Linkvane::DelSession(QString uid) {
    if (uid.isEmpty()) {
        LV_ASSERTED();
        return false;
    }
    if (m_state->rtspCameras.erase(uid) > 0) {
        // Reply signals may still carry pointers into them, as for a P2P camera.
        m_state->retiredCaches.push_back(m_state->rtspCaches[uid]);
        m_state->rtspCaches.erase(uid);
        return true;
    }
    // May be null, and the release loop still runs: GetIOSend, for example, creates a thread for a
    // uid without checking that a session exists. A uid that is not registered at all therefore
    // also ends in true.
    SessionThread* session = m_state->sessions.Find(uid);
    // The media threads' slots are connected directly to the status signal; no emission may run
    // into them while they are deleted.
    if (session)
        session->MuteStatus();
    for (CameraThreadRegistry* kind : m_state->deletedBeforeSession)
        kind->Release(uid);
    if (session) {
        // The shared pointer is taken before Release destroys the session, so cache pointers
        // handed out earlier keep their target.
        m_state->retiredCaches.push_back(session->SharedCaches());
        m_state->sessions.Release(uid);
    }
    return true;
}

void Linkvane::DelAllSession() {
    m_state->rtspCameras.clear();
    for (auto& [key, caches] : m_state->rtspCaches)
        m_state->retiredCaches.push_back(caches);
    m_state->rtspCaches.clear();
    m_state->StopAllRecorders();
    // A copy of the keys, because DelSession removes entries from the registry while the loop
    // runs.
    const QStringList keys = m_state->sessions.Keys();
    for (const QString& uid : keys) {
        DelSession(uid);
        g_sessionLog.Debug("Delete session succeed, uid: %s.", Latin1(uid).constData());
    }
}

SessionThread* Linkvane::GetSession(QString uid) {
    if (uid.isEmpty())
        return nullptr;
    SessionThread* session = m_state->sessions.Find(uid);
    if (!session)
        g_sessionLog.Warn("Session thread(uid:%s) not exist.", Latin1(uid).constData());
    return session;
}

// The same lookup as GetSession without the warning, for callers to whom a missing session is an
// ordinary answer.
SessionThread* Linkvane::FindSession(const QString& uid) {
    return uid.isEmpty() ? nullptr : m_state->sessions.Find(uid);
}

SessionCaches* Linkvane::CachesFor(const QString& uid) {
    if (SessionThread* session = FindSession(uid))
        return &session->Caches();
    // Uses find rather than the index operator, which would insert an empty entry for an unknown
    // uid.
    const auto rtsp = m_state->rtspCaches.find(uid);
    return rtsp == m_state->rtspCaches.end() ? nullptr : rtsp->second.get();
}

bool Linkvane::Reconnect(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid)) {
        camera->Connect();
        return true;
    }
    SessionThread* session = GetSession(uid);
    if (!session)
        return false;
    session->StartSession();
    return true;
}

void Linkvane::Refresh() {
    const QStringList keys = m_state->sessions.Keys();
    for (const QString& uid : keys) {
        SessionThread* session = m_state->sessions.Find(uid);
        if (!session) {
            g_sessionLog.Warn("Session thread(uid:%s) not exist.", Latin1(uid).constData());
            return;
        }
        session->StartSession();
    }
}

bool Linkvane::IsConnected(QString uid) {
    if (const rtsp::RtspCamera* camera = m_state->FindRtsp(uid))
        return camera->Status() == SessionThread::Status_Online;
    const SessionThread* session = FindSession(uid);
    // Both handles are needed, and 0 is a valid one: session 0 with channel 0 is connected,
    // session 0 with channel -1 is not yet ready for commands.
    return session && session->SessionId() >= 0 && session->CommandChannel() >= 0;
}

bool Linkvane::StopSession(QString uid) {
    if (rtsp::RtspCamera* camera = m_state->FindRtsp(uid)) {
        camera->StopRecord(rtsp::RtspCamera::Recording::Manual);
        camera->StopRecord(rtsp::RtspCamera::Recording::Schedule);
        camera->StopRecvFrame();
        camera->StopListen();
        return true;
    }
    // The recordings first: while one runs, stopping the streams would only hide them.
    StopRecord(uid);
    StopScheduleRecord(uid);
    StopRecvFrame(uid);
    StopListen(uid);
    StopSpeak(uid);
    // Comes last because a later command through SenderFor would point the sender at the channel
    // again. Find avoids creating a sender just to stop it. The camera stays registered, and
    // commands still queued wait for the next channel.
    if (IOSendThread* sender = m_state->senders.Find(uid))
        sender->SetChannel(-1);
    return true;
}

// ---- Commands ----

IOSendThread* Linkvane::SenderFor(const QString& uid) {
    const SessionThread* session = FindSession(uid);
    if (!session) {
        LV_ASSERTED();
        return nullptr;
    }
    const int channel = session->CommandChannel();
    if (channel < 0)
        return nullptr;
    // Not null for want of a uid: an empty one has already left through the missing session above.
    IOSendThread* sender = GetIOSend(uid);
    // A sender lets go of its channel when the session ends, so a new session is noticed even
    // under a reused handle: the sender holds -1, the session says 2, and the two differ.
    // StartSending then also sends what stayed queued from before, without waiting for a new post.
    if (sender->Channel() != channel) {
        sender->SetChannel(channel);
        sender->StartSending();
    }
    return sender;
}

bool Linkvane::PostIOCtrl(QString uid, int type, const char* data, int size) {
    if (uid.isEmpty()) {
        LV_ASSERTED();
        return false;
    }
    // Checked before SenderFor, which would log an assertion warning because an RTSP key has no
    // session thread.
    if (m_state->FindRtsp(uid))
        return false; // no command channel
    IOSendThread* sender = SenderFor(uid);
    return sender && sender->Post(type, data, size);
}

bool Linkvane::SendIOCtrl(QString uid, int type, const char* data, int size) {
    if (m_state->FindRtsp(uid))
        return false;
    IOSendThread* sender = SenderFor(uid);
    // SendNow bypasses the queue, so this command can overtake ones posted earlier through
    // PostIOCtrl.
    return sender && sender->SendNow(type, data, size);
}

IOSendThread* Linkvane::GetIOSend(QString uid) {
    // A new sender starts without a channel. A command posted straight to it is queued, but its
    // loop ends at once and the command waits until SenderFor supplies a channel.
    return uid.isEmpty() ? nullptr : m_state->senders.FindOrCreate(uid);
}

// ---- LAN search ----

SearchThread* Linkvane::SearchDevices() {
    // The controller has one search thread, so all callers share the returned object, which
    // m_state continues to own.
    m_state->search->StartSearch();
    return m_state->search.get();
}
