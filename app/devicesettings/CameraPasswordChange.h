#pragma once

// Follows camera password changes to the camera's answer. The camera answers a change with a
// bare result, so the password that was sent waits here: once the camera accepts it, the session
// logs in with it from then on and the device list keeps it for later runs; a refusal keeps the
// old one. A session that ends before the answer leaves the outcome unknown, so nothing is kept.
//
// One follower per camera, a child of the camera's session thread object: the settings window
// may be gone before the answer comes (OK closes it at once), and the follower goes with the
// camera. Its work runs on the GUI thread. The session's signals arrive there queued, and a status
// may arrive after a change that was sent on the session that followed it; so each change and
// each answer carries the session's generation, counted on the session thread as the statuses are
// emitted, and only an answer of the change's own generation settles it.

#include <QObject>
#include <QQueue>
#include <QString>

#include <atomic>
#include <cstdint>

class SessionThread;

class CameraPasswordChange : public QObject {
    Q_OBJECT
public:
    // `password` was just posted to the camera of `session` as its new password.
    static void Expect(SessionThread* session, const QString& password);

private:
    struct Sent {
        QString password;
        std::uint64_t generation = 0;
    };

    explicit CameraPasswordChange(SessionThread* session);
    void OnResult(const QString& uid, int result, std::uint64_t generation);
    void OnStatus(const QString& uid, int status);
    // Forgets the changes sent before `generation`: their answers went with their session.
    void DropOlderThan(const QString& uid, std::uint64_t generation);

    SessionThread* m_session; // the parent
    // One more each time the session leaves the online state; written on the session thread.
    std::atomic<std::uint64_t> m_generation{0};
    QQueue<Sent> m_sent; // posted and not answered yet, oldest first
    // A new password was accepted and no login has succeeded since: one refusal is retried.
    bool m_retryRefusal = false;
};
