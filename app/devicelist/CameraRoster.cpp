/*
 * Keeps the user's cameras with their names and passwords, and brings the sessions, the local list
 * and the account server into line with them. m_cameras holds the data and m_order the sequence,
 * so a UID enters or leaves both together. ApplyList starts sessions for the first entries at
 * once; later new ones wait in m_pendingSessions until StartPendingSessions takes them, a few per
 * event-loop turn. A new password goes to the session and then to the local list or the account
 * server, whose result comes back through OnPasswordStored.
 */
#include "CameraRoster.h"

#include "AppLog.h"
#include "CameraNameField.h"
#include "LocalDeviceList.h"

#include "Linkvane.h"
#include "rtsp/RtspSource.h"
#include "records/IoTypes.h"
#include "records/Records.h"
#include "records/TextQt.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

namespace roster {

// When adding, a known name or a known UID is enough to refuse. When modifying, only a name held
// by another UID counts, so a camera may keep its own name.
Refusal CheckDuplicate(const QList<Entry>& listed, const CameraUid& uid, const QString& name, bool modify) {
    for (const Entry& entry : listed) {
        if (modify) {
            if (entry.name == name && entry.uid != uid)
                return Refusal::NameTaken;
        } else if (entry.name == name || entry.uid == uid) {
            return Refusal::AlreadyAdded;
        }
    }
    return Refusal::None;
}

} // namespace roster

// m_waiting answers quickly whether a camera waits, and m_order keeps the turn; both hold the same
// UIDs. Adding one twice leaves it in its first place.
void PendingSessions::Add(const CameraUid& uid) {
    if (!m_waiting.contains(uid)) {
        m_waiting.insert(uid);
        m_order.append(uid);
    }
}

void PendingSessions::Remove(const CameraUid& uid) {
    if (m_waiting.remove(uid))
        m_order.removeOne(uid);
}

void PendingSessions::Clear() {
    m_waiting.clear();
    m_order.clear();
}

// Hands out the camera that has waited longest and drops it from both containers.
std::optional<CameraUid> PendingSessions::TakeNext() {
    if (m_order.isEmpty())
        return std::nullopt;
    const CameraUid uid = m_order.takeFirst();
    m_waiting.remove(uid);
    return uid;
}

// ---- The roster ----

namespace {

QByteArray Latin1(const CameraUid& uid) {
    return uid.text().toLatin1();
}

} // namespace

CameraRoster::CameraRoster(AccountThread* account, Linkvane* session, QSettings* localList, QObject* parent)
    : QObject(parent), m_account(account), m_session(session), m_localList(localList) {
    if (m_account)
        connect(m_account, &AccountThread::DeviceUpdateResult, this, &CameraRoster::OnPasswordStored);
}

// Without an account object the mode counts as not local.
bool CameraRoster::IsLocalMode() const {
    return m_account && m_account->IsLocalMode();
}

// Follows m_order, so the cameras come in the order they were added.
QList<CameraRoster::Camera> CameraRoster::Cameras() const {
    QList<Camera> cameras;
    cameras.reserve(m_order.size());
    for (const CameraUid& uid : m_order)
        cameras.append(m_cameras.value(uid));
    return cameras;
}

std::optional<CameraRoster::Camera> CameraRoster::Find(const CameraUid& uid) const {
    const auto found = m_cameras.constFind(uid);
    if (found == m_cameras.cend())
        return std::nullopt;
    return *found;
}

roster::Refusal CameraRoster::CheckDuplicate(const CameraUid& uid, const QString& name, bool modify) const {
    QList<roster::Entry> listed;
    listed.reserve(m_order.size());
    for (const CameraUid& listedUid : m_order)
        listed.append({listedUid, m_cameras.value(listedUid).name});
    return roster::CheckDuplicate(listed, uid, name, modify);
}

// Adds and updates cameras but removes none that the list lacks. A null list applies no entries,
// yet the RTSP cameras and the waiting sessions are still handled.
void CameraRoster::ApplyList(const DeviceAttribute* list, int number) {
    // Keeps ApplyCamera from writing each entry back to the local list while that list is being
    // applied.
    m_applyingLocalList = IsLocalMode();
    for (int i = 0; list && i < number; ++i) {
        // Registering a camera starts its threads and folders, about a millisecond each: a long
        // list announces all its cameras first and registers the rest a batch per event-loop turn.
        m_deferSessions = i >= kSessionBatch;
        ApplyCamera(list[i]);
    }
    // Both flags are reset so that a later single ApplyCamera starts its session at once and saves
    // the camera.
    m_deferSessions = false;
    m_applyingLocalList = false;
    if (IsLocalMode() && number > 0 && m_localList) {
        // Passwords written in the readable legacy form (by hand or a set-up script) are sealed
        // now, once for the whole list.
        LocalDeviceList::ResealPasswords(*m_localList);
    }
    if (IsLocalMode() && m_localList)
        ApplyRtspCameras(RtspCameraList::Read(*m_localList));
    QueuePendingSessions();
}

// A camera already listed is skipped and keeps its present name and address.
void CameraRoster::ApplyRtspCameras(const QList<RtspCameraList::Entry>& cameras) {
    for (const RtspCameraList::Entry& entry : cameras) {
        const CameraUid key(entry.key);
        if (!m_session || Contains(key))
            continue;
        rtsp::SourceOptions options;
        options.address = entry.address;
        if (!m_session->AddRtspSession(entry.key, entry.name, options)) {
            g_appLog.Error("Adding the RTSP camera %s failed.", Latin1(key).constData());
            continue;
        }
        // Entered only after its session was added, so a failure leaves no trace in the roster.
        m_cameras.insert(key, {key, entry.name, CameraPassword(entry.address.password)});
        m_order.append(key);
        emit CameraAdded(key);
        emit SessionStarted(key);
        emit CameraChanged(key);
    }
}

// Writes the entry first, then applies it. A failed write is only logged: the camera still runs
// until the program ends. The result tells whether the camera is listed now, so it is also true
// for one that already was.
bool CameraRoster::AddRtspCamera(const RtspCameraList::Entry& entry) {
    if (!IsLocalMode() || !m_localList) {
        g_appLog.Warn("RTSP cameras are kept in local mode only; %s is not added.", qPrintable(entry.key));
        return false;
    }
    RtspCameraList::Save(*m_localList, entry);
    m_localList->sync();
    if (m_localList->status() != QSettings::NoError)
        g_appLog.Error("The RTSP camera %s could not be written to the local list.", qPrintable(entry.key));
    ApplyRtspCameras({entry});
    return Contains(CameraUid(entry.key));
}

// Handles three cases: a known camera is updated, a new one in a deferred stretch is listed
// without a session, and any other new one gets its session right away. Returns false for an empty
// UID, without a session object, or when adding the session fails.
bool CameraRoster::ApplyCamera(const DeviceAttribute& device) {
    const QString name = records::Local8BitText(device.name);
    const CameraUid uid = UidOf(device);
    const CameraPassword password = PasswordOf(device);
    if (uid.isEmpty() || !m_session) {
        APP_ASSERTED();
        return false;
    }
    if (Contains(uid)) {
        // A camera still waiting for its session gets name and password with it.
        if (!IsWaiting(uid))
            m_session->UpdateSession(uid.text(), name, password.text());
        Camera& camera = m_cameras[uid];
        camera.name = name;
        camera.password = password;
    } else if (m_deferSessions) {
        // Listed before its session exists; StartPendingSessions later reads name and password
        // from here.
        m_cameras.insert(uid, {uid, name, password});
        m_order.append(uid);
        m_pendingSessions.Add(uid);
        emit CameraAdded(uid);
    } else {
        // The session comes first, so listeners never hear of a camera whose session could not be
        // added here.
        if (!m_session->AddSession(uid.text(), name, password.text())) {
            g_appLog.Error("Adding the session of %s failed.", Latin1(uid).constData());
            return false;
        }
        m_cameras.insert(uid, {uid, name, password});
        m_order.append(uid);
        emit CameraAdded(uid);
        emit SessionStarted(uid);
    }
    emit CameraChanged(uid);
    // A waiting camera has no session to reconnect yet; StartPendingSessions does both steps for
    // it.
    if (!IsWaiting(uid)) {
        m_session->Reconnect(uid.text());
        SendDeviceName(uid);
    }
    if (IsLocalMode() && !m_applyingLocalList && m_localList)
        LocalDeviceList::Save(*m_localList, uid, name, password);
    return true;
}

// Keeps at most one timer call outstanding, however often it is called.
void CameraRoster::QueuePendingSessions() {
    if (m_pendingSessions.IsEmpty() || m_pendingQueued)
        return;
    m_pendingQueued = true;
    // A delay of 0 runs the call once control is back in the event loop, and not at all if the
    // roster is destroyed before that.
    QTimer::singleShot(0, this, &CameraRoster::StartPendingSessions);
}

void CameraRoster::StartPendingSessions() {
    // Cleared first, or the call at the end could not queue the next turn.
    m_pendingQueued = false;
    if (!m_session) {
        m_pendingSessions.Clear();
        return;
    }
    // Each camera starts threads; on a busy machine that takes milliseconds, so a turn stops after
    // a few of them and lets the window paint and handle input.
    QElapsedTimer turn;
    turn.start();
    // The time is checked before each camera, not during one, so a turn can overrun by the time
    // one session takes.
    while (turn.elapsed() < kSessionTurnMs) {
        const std::optional<CameraUid> next = m_pendingSessions.TakeNext();
        if (!next)
            break;
        const CameraUid uid = *next;
        const auto found = m_cameras.constFind(uid);
        if (found == m_cameras.cend())
            continue; // removed meanwhile
        // A copy stays valid whatever the calls and signals below do to m_cameras.
        const Camera camera = *found;
        if (!m_session->AddSession(uid.text(), camera.name, camera.password.text())) {
            g_appLog.Error("Adding the session of %s failed.", Latin1(uid).constData());
            // This camera was announced with CameraAdded already, so SessionFailed has to tell
            // listeners that it is gone again.
            m_cameras.remove(uid);
            m_order.removeOne(uid);
            emit SessionFailed(uid);
            continue;
        }
        emit SessionStarted(uid);
        m_session->Reconnect(uid.text());
        SendDeviceName(uid);
    }
    // Queues another turn if cameras are left and does nothing otherwise.
    QueuePendingSessions();
}

void CameraRoster::SendDeviceName(const CameraUid& uid) {
    const auto found = m_cameras.constFind(uid);
    if (!m_session || found == m_cameras.cend() || RtspCameraList::IsRtspKey(uid.text()))
        return; // an RTSP camera takes no commands
    // Zeroed, so no undefined bytes are sent after a short name.
    SMsgAVIoctrlSetDeviceNameReq request{};
    records::SetLocal8BitText(request.name, found->name, CameraNameField::kMaxBytes);
    m_session->PostIOCtrl(uid.text(), IoSetDeviceNameReq, reinterpret_cast<const char*>(&request), sizeof request);
}

// Changes the roster and the session before the password is stored for good. If storing fails,
// both keep the new password and PasswordNotStored reports it.
void CameraRoster::StorePassword(const CameraUid& uid, const CameraPassword& password) {
    if (!Contains(uid) || !m_session) {
        g_appLog.Warn("Camera %s is not in the list; its new password is kept nowhere.", Latin1(uid).constData());
        return;
    }
    Camera& camera = m_cameras[uid];
    camera.password = password;
    // A slot on CameraChanged may change m_cameras and invalidate the reference, so the rest works
    // with a copy.
    const Camera stored = camera;
    emit CameraChanged(uid);
    // A camera still waiting for its session gets the password from the roster.
    if (!IsWaiting(uid))
        m_session->UpdateSession(uid.text(), stored.name, password.text());
    if (IsLocalMode()) {
        if (!m_localList) {
            APP_ASSERTED();
            return;
        }
        LocalDeviceList::Save(*m_localList, uid, stored.name, password);
        // Without sync the settings may be written later, and status() could not yet show a
        // failure.
        m_localList->sync();
        if (m_localList->status() != QSettings::NoError) {
            g_appLog.Error("The new password of camera %s could not be written to %s.", Latin1(uid).constData(),
                           m_localList->fileName().toLocal8Bit().constData());
            emit PasswordNotStored(uid, StoreFailure::OnThisComputer);
        }
        return;
    }
    if (!m_account) {
        APP_ASSERTED();
        return;
    }
    // The result arrives later with only a request id; this entry leads it back to the camera.
    m_storingPasswords.insert(m_account->UpdateDevice(stored.name, uid, password), uid);
}

void CameraRoster::OnPasswordStored(int result, AccountThread::RequestId request) {
    // Other requests' results (the modify dialog's, say) are reported by whoever made them.
    const auto found = m_storingPasswords.constFind(request);
    if (found == m_storingPasswords.cend())
        return;
    // Copied before the erase, which invalidates the iterator.
    const CameraUid uid = *found;
    m_storingPasswords.erase(found);
    if (result >= 0)
        return;
    g_appLog.Error("The account server did not store the new password of camera %s (result %d).",
                   Latin1(uid).constData(), result);
    emit PasswordNotStored(uid, StoreFailure::OnTheAccountServer);
}

// Takes the camera out of the queue too, so no later turn starts a session for it. An unknown UID
// changes nothing.
void CameraRoster::Remove(const CameraUid& uid) {
    if (!m_cameras.remove(uid))
        return;
    m_order.removeOne(uid);
    m_pendingSessions.Remove(uid);
    if (IsLocalMode() && m_localList) {
        // The two kinds of camera are stored separately, and the form of the key tells which store
        // to delete from.
        if (RtspCameraList::IsRtspKey(uid.text()))
            RtspCameraList::Delete(*m_localList, uid.text());
        else
            LocalDeviceList::Delete(*m_localList, uid);
    }
    if (m_session)
        m_session->DelSession(uid.text());
}

// Lets go of the session object without deleting it. The cameras can still be read afterwards, but
// ApplyCamera refuses and a turn already queued finds nothing to start.
void CameraRoster::Stop() {
    m_session = nullptr;
    m_pendingSessions.Clear();
}
