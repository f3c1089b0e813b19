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
    change->m_sent.enqueue(password);
}

CameraPasswordChange::CameraPasswordChange(SessionThread* session) : QObject(session), m_session(session) {
    connect(session, &SessionThread::SetPwdResult, this, &CameraPasswordChange::OnResult);
    connect(session, &SessionThread::StatusChanged, this, &CameraPasswordChange::OnStatus);
}

void CameraPasswordChange::OnResult(const QString& uid, int result) {
    if (m_sent.isEmpty())
        return; // an answer to a change this program did not send
    const QString password = m_sent.dequeue();
    if (result != 0) {
        g_appLog.Warn("Camera %s refused the new password (result %d); the old one stays in use.",
                      qUtf8Printable(uid), result);
        return;
    }
    g_appLog.Info("Camera %s accepted its new password; the next logins use it.", qUtf8Printable(uid));
    m_session->SetPassword(password);
    StoreCameraPassword(uid, password);
}

void CameraPasswordChange::OnStatus(const QString& uid, int status) {
    if (status == SessionThread::Status_Online || m_sent.isEmpty())
        return;
    // The answers would have come on the session that ended; whether the camera took the change
    // is unknown, and a later answer must not be matched with these.
    g_appLog.Warn("Camera %s went away before it answered %lld password change(s); the old password stays in use. "
                  "If the camera took the new one, enter it in the device list.",
                  qUtf8Printable(uid), static_cast<long long>(m_sent.size()));
    m_sent.clear();
}
