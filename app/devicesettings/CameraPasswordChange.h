#pragma once

// Follows camera password changes to the camera's answer. The camera answers a change with a
// bare result, so the password that was sent waits here: once the camera accepts it, the session
// logs in with it from then on and the device list keeps it for later runs; a refusal keeps the
// old one. A session that ends before the answer leaves the outcome unknown, so nothing is kept.
//
// One follower per camera, a child of the camera's session thread object: the settings window
// may be gone before the answer comes (OK closes it at once), and the follower goes with the
// camera. Everything runs on the GUI thread; the session's signals arrive queued.

#include <QObject>
#include <QQueue>
#include <QString>

class SessionThread;

class CameraPasswordChange : public QObject {
    Q_OBJECT
public:
    // `password` was just posted to the camera of `session` as its new password.
    static void Expect(SessionThread* session, const QString& password);

private:
    explicit CameraPasswordChange(SessionThread* session);
    void OnResult(const QString& uid, int result);
    void OnStatus(const QString& uid, int status);

    SessionThread* m_session; // the parent
    QQueue<QString> m_sent;   // passwords posted and not answered yet, oldest first
};
