#include "CameraPasswordChange.h"

#include "AppLog.h"
#include "Openers.h"
#include "SessionThread.h"

void CameraPasswordChange::Expect(SessionThread* session, const QString& password) {
    if (!session) {
        APP_ASSERTED();
        return;
    }
    auto* change = session->findChild<CameraPasswordChange*>(QString(), Qt::FindDirectChildrenOnly);
    if (!change)
        change = new CameraPasswordChange(session);
    change->m_sent.enqueue({password, change->m_generation.load()});
}

CameraPasswordChange::CameraPasswordChange(SessionThread* session) : QObject(session), m_session(session) {
    // Direct: the generation must change when the session does, not when the GUI gets to it. The
    // session thread ends before its children go, so these never run into a deleted follower.
    connect(
        session, &SessionThread::StatusChanged, this,
        [this](const QString& uid, int status) {
            if (status == SessionThread::Status_Online)
                return;
            const std::uint64_t generation = ++m_generation;
            QMetaObject::invokeMethod(this, [this, uid, generation] { DropOlderThan(uid, generation); },
                                      Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    connect(
        session, &SessionThread::SetPwdResult, this,
        [this](const QString& uid, int result) {
            const std::uint64_t generation = m_generation.load();
            QMetaObject::invokeMethod(this, [this, uid, result, generation] { OnResult(uid, result, generation); },
                                      Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Queued: these arrive after the answer that came before them.
    connect(session, &SessionThread::StatusChanged, this, &CameraPasswordChange::OnStatus, Qt::QueuedConnection);
}

void CameraPasswordChange::OnStatus(const QString& uid, int status) {
    if (status == SessionThread::Status_Online) {
        m_retryRefusal = false;
        return;
    }
    if (status != SessionThread::Status_InvalidPassword || !m_retryRefusal)
        return;
    // A camera that restarts as soon as it has the new password may refuse a login the session
    // began with the old one, before the answer was taken here; the session stopped on that
    // refusal and is started once more, now with the password the camera accepted.
    m_retryRefusal = false;
    g_appLog.Info("Camera %s refused a login begun before its new password was taken; logging in again.",
                  qUtf8Printable(uid));
    m_session->StartSession();
}

void CameraPasswordChange::OnResult(const QString& uid, int result, std::uint64_t generation) {
    DropOlderThan(uid, generation);
    if (m_sent.isEmpty() || m_sent.head().generation != generation)
        return; // an answer to a change this program did not send
    const QString password = m_sent.dequeue().password;
    if (result != 0) {
        g_appLog.Warn("Camera %s refused the new password (result %d); the old one stays in use.",
                      qUtf8Printable(uid), result);
        return;
    }
    g_appLog.Info("Camera %s accepted its new password; the next logins use it.", qUtf8Printable(uid));
    m_session->SetPassword(password);
    m_retryRefusal = true;
    StoreCameraPassword(CameraUid(uid), CameraPassword(password));
}

void CameraPasswordChange::DropOlderThan(const QString& uid, std::uint64_t generation) {
    qsizetype dropped = 0;
    while (!m_sent.isEmpty() && m_sent.head().generation < generation) {
        m_sent.dequeue();
        ++dropped;
    }
    if (dropped > 0)
        g_appLog.Warn("Camera %s went away before it answered %lld password change(s); the old password stays in "
                      "use. If the camera took the new one, enter it in the device list.",
                      qUtf8Printable(uid), static_cast<long long>(dropped));
}
