#pragma once

// The main window's camera list without its widgets: which camera a dialog may not add or rename;
// the cameras of a list answer, each registered as a session with the session library (those of a
// long answer later, a few per event-loop turn, oldest first); and a camera's new password kept
// where the list lives (device_list.ini in local mode, the account server otherwise).
//
// The roster holds each camera's UID, name and password in the order they arrived; the window
// makes a row for each camera it announces and shows what it changes.

#include "AccountThread.h"
#include "CameraPassword.h"
#include "CameraUid.h"
#include "DeviceAttribute.h"
#include "RtspCameraList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Linkvane;
class QSettings;

namespace roster {

struct Entry {
    CameraUid uid;
    QString name;
};

enum class Refusal { None, NameTaken, AlreadyAdded };

// A new camera may share neither name nor UID with a listed one; a modified camera keeps its UID
// and may not take another camera's name.
Refusal CheckDuplicate(const QList<Entry>& listed, const CameraUid& uid, const QString& name, bool modify);

} // namespace roster

class PendingSessions {
public:
    void Add(const CameraUid& uid);
    // The camera left the list before its session was registered.
    void Remove(const CameraUid& uid);
    bool Contains(const CameraUid& uid) const { return m_waiting.contains(uid); }
    bool IsEmpty() const { return m_waiting.isEmpty(); }
    void Clear();
    // The oldest camera still waiting, no longer waiting once taken.
    std::optional<CameraUid> TakeNext();

private:
    QSet<CameraUid> m_waiting;
    QList<CameraUid> m_order;
};

class CameraRoster : public QObject {
    Q_OBJECT
public:
    // Cameras of a list answer beyond the first kSessionBatch are announced at once and their
    // sessions registered afterwards.
    static constexpr int kSessionBatch = 4;

    enum class StoreFailure { OnThisComputer, OnTheAccountServer };
    Q_ENUM(StoreFailure)

    struct Camera {
        CameraUid uid;
        QString name;
        CameraPassword password;
    };

    // account: for the mode and the server's copy of passwords; localList: the user's
    // device_list.ini, written in local mode. Neither is owned.
    CameraRoster(AccountThread* account, Linkvane* session, QSettings* localList, QObject* parent = nullptr);

    QList<Camera> Cameras() const;
    std::optional<Camera> Find(const CameraUid& uid) const;
    bool Contains(const CameraUid& uid) const { return m_cameras.contains(uid); }
    // Listed, its session not registered yet.
    bool IsWaiting(const CameraUid& uid) const { return m_pendingSessions.Contains(uid); }
    bool HasWaitingSessions() const { return !m_pendingSessions.IsEmpty(); }
    roster::Refusal CheckDuplicate(const CameraUid& uid, const QString& name, bool modify) const;

    // A list answer: every camera of it is added or updated.
    void ApplyList(const DeviceAttribute* list, int number);
    // One camera, new or changed (from a list answer or a dialog). False when it could not be
    // registered (and is not listed then).
    bool ApplyCamera(const DeviceAttribute& device);
    // The RTSP cameras of the local list, each registered under its key beside the P2P cameras
    // (a camera listed already is left as it is).
    void ApplyRtspCameras(const QList<RtspCameraList::Entry>& cameras);
    // Keeps a new RTSP camera in the local list and starts it; false outside local mode.
    bool AddRtspCamera(const RtspCameraList::Entry& entry);
    // Keeps a password the camera has accepted: the session's next login and the user's list.
    void StorePassword(const CameraUid& uid, const CameraPassword& password);
    // The camera leaves the list: its session is deleted.
    void Remove(const CameraUid& uid);
    // Tells the camera the name it is listed under.
    void SendDeviceName(const CameraUid& uid);
    // The list ends (logout, exit): no session is touched any more.
    void Stop();

signals:
    // A new camera: its row is needed (it reads as connecting until told otherwise).
    void CameraAdded(const CameraUid& uid);
    // The camera's session is registered and about to connect: its signals can be wired now.
    void SessionStarted(const CameraUid& uid);
    // A camera of a list answer whose session could not be registered left the list.
    void SessionFailed(const CameraUid& uid);
    // Name or password changed.
    void CameraChanged(const CameraUid& uid);
    // The camera accepted a new password that could not be kept: after the next login it cannot
    // be reached unless the person enters the password again.
    void PasswordNotStored(const CameraUid& uid, CameraRoster::StoreFailure where);

private:
    void QueuePendingSessions();
    void StartPendingSessions();
    void OnPasswordStored(int result, AccountThread::RequestId request);
    bool IsLocalMode() const;

    AccountThread* m_account;
    Linkvane* m_session;
    QSettings* m_localList;
    QHash<CameraUid, Camera> m_cameras;
    QList<CameraUid> m_order;
    PendingSessions m_pendingSessions;
    // Registered oldest first, for about kSessionTurnMs per event-loop turn.
    static constexpr qint64 kSessionTurnMs = 4;
    bool m_deferSessions = false;
    bool m_pendingQueued = false;
    // A local list answer comes from device_list.ini itself: nothing to write back per camera.
    bool m_applyingLocalList = false;
    // The cameras whose new password the account server is storing, by request.
    QHash<AccountThread::RequestId, CameraUid> m_storingPasswords;
};
