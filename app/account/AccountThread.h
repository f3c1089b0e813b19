#pragma once

// The client's only link to the account server: login, registration, password recovery, password
// change and the account's camera list (read, insert, update, delete).
//
// Despite its name it runs no thread: it lives on the GUI thread, and every request and reply is
// handled there. One instance exists for the whole run, owned by InitManagement and shared by the
// login dialogs, the main window, the add-device dialog and the system settings window.
//
// Requests are HTTPS GETs with the values percent-encoded in the query string; answers are small
// XML documents. The one QNetworkAccessManager keeps the server's session cookie in memory for the
// whole run. Nothing waits in a nested event loop: a login or session check is a request in flight
// like any other, and at most one of them runs at a time (a second Login meanwhile is ignored and
// gets no LoginResult). Requests that need a valid session (device list, device edits, password
// change) queue behind a session check; when the check fails the client logs in again with the
// stored credentials (the LoginResult of that re-login reaches every receiver, the login dialog
// included) and then sends the queued requests whatever the outcome.
//
// Every request has a transfer time-out (15 s unless changed); a time-out, a network or TLS error,
// an HTTP status outside 2xx, a reply larger than 4 MiB, a body that is not well-formed XML, or a
// missing or non-numeric result element all end as kConnectionFailed (-99999). Request URLs carry
// passwords: they are never logged, only the endpoint's path is.
//
// Local mode (chosen at login) sends nothing: login succeeds at once, the camera list comes from
// the user's "device_list.ini" (emitted before the call returns), and every change reports 0 at
// once, on the next turn of the event loop.
//
// Camera edits and the password change may overlap, and several windows listen to the same
// result signal. Each such request therefore returns a RequestId that its result carries; a
// receiver keeps the ids it asked for and ignores the others. The result of such a request is
// never emitted inside the call that made it (a refused value and local mode included), so the
// caller always holds the id first.

#include "AccountPassword.h"
#include "DeviceAttribute.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include "AccountRequest.h"

#include <QUrl>

#include <array>
#include <initializer_list>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class AccountThread : public QObject {
    Q_OBJECT
public:
    // The code the client itself produces when a request did not give a usable answer.
    static constexpr int kConnectionFailed = -99999;
    // The code a request gets when a value holds characters the server's Latin-1 fields cannot
    // carry; the request is not sent. Callers check with IsLatin1Text() first and show a message.
    static constexpr int kRefusedInput = -99998;
    // Records of one list answer; further cameras of the answer are left out.
    static constexpr int kMaxDevices = 999;
    static constexpr int kDefaultTransferTimeoutMs = 15000;
    static constexpr int kLogoutWaitMs = 2000;

    // Names one camera edit or password change; its result signal carries it. Never None.
    enum class RequestId : quint64 { None = 0 };

    // `serverBase` is the scheme and host (and port) of the account server; `caFile` an optional
    // PEM file whose certificates are trusted beside the system's.
    explicit AccountThread(const QString& serverBase, const QString& caFile = QString(),
                           QObject* parent = nullptr);
    ~AccountThread() override;

    // Stores the credentials and the mode. Local mode: emits LoginResult(0) before returning.
    // Otherwise sends the login and emits LoginResult when it is answered. Ignored (no result)
    // while a login or session check is in flight.
    void Login(const QString& strUserName, const AccountPassword& password, bool bLocalMode);

    // Ends the server session without waiting for the answer.
    void Logout();

    // Ends the server session and waits, running the event loop, until it is answered or
    // `timeoutMs` has passed. For the program's teardown only; does nothing in local mode or
    // before a server login. True when the server answered.
    bool LogoutAndWait(int timeoutMs = kLogoutWaitMs);

    // Asks the server whether the session is valid and emits SessionChecked. While a login or
    // session check is in flight it emits SessionChecked(true) at once without asking; in local
    // mode, too.
    void CheckSession();

    // Local mode: reads the local list and emits QueryDeviceList before returning. Otherwise
    // session guard, then the list request.
    void RequestDeviceList();
    // Local mode: their result signal with 0 on the next event-loop turn. Otherwise session guard,
    // then the request. The id returned is the one the result carries.
    RequestId InsertDevice(const QString& strName, const CameraUid& uid, const CameraPassword& password);
    RequestId UpdateDevice(const QString& strName, const CameraUid& uid, const CameraPassword& password);
    RequestId DeleteDevice(const CameraUid& uid);
    // Sends the stored user name with the old and new passwords. On success the stored password
    // becomes the new one, so later re-logins of the session guard use it.
    RequestId UpdatePassword(const AccountPassword& oldPassword, const AccountPassword& newPassword);

    // Ends a login or session check in flight at once; it ends as kConnectionFailed (LoginResult)
    // or as an invalid session.
    void CancelWait();

    QString GetUserName() const { return m_userName; }
    bool IsLocalMode() const { return m_localMode; }
    // True while a login or session check is in flight.
    bool IsWaiting() const { return !m_waitReply.isNull(); }

    // Requests sent to the server so far this run.
    int RequestCount() const { return m_requestCount; }

    // Every request's transfer time-out from now on.
    void SetTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    int TransferTimeout() const { return m_transferTimeoutMs; }

    // True when every character of the text has a Latin-1 byte (the server's account name,
    // e-mail, password and UID fields carry Latin-1).
    static bool IsLatin1Text(const QString& text);

signals:
    void RegisterResult(int result);
    void LoginResult(int result);
    // `pDeviceList` points into the client's array, valid until the next list answer; null with
    // `number` 0 (no cameras) or kConnectionFailed.
    void QueryDeviceList(const DeviceAttribute* pDeviceList, int number);
    void DeviceInsertResult(int result, AccountThread::RequestId request);
    void DeviceUpdateResult(int result, AccountThread::RequestId request);
    void DeviceDeleteResult(int result, AccountThread::RequestId request);
    void UpdatePasswordResult(int result, AccountThread::RequestId request);
    void ResetPasswordResult(int result);
    // The answer of CheckSession().
    void SessionChecked(bool bValid);

public slots:
    // Routes a finished reply to its request's parser (by the request it answers, not its URL).
    void OnReplyFinished(QNetworkReply* pReply);
    void OnRegisterAccount(QString strEmail, AccountPassword password);
    void OnResetPassword(QString strEmail);

public:
    // What a request is; the reply is routed on it.
    enum class RequestKind {
        Login,
        SessionCheck,         // asked by CheckSession()
        GuardCheck,           // the session guard's check
        GuardLogin,           // the session guard's re-login
        Register,
        ResetPassword,
        UpdatePassword,
        DeviceList,
        DeviceInsert,
        DeviceUpdate,
        DeviceDelete,
        Logout,
    };

private:
    struct Pending {
        RequestKind kind;
        AccountRequest::Request request;
        AccountPassword newPassword; // UpdatePassword only: stored when the change succeeds
        RequestId id = RequestId::None; // camera edits and the password change
    };
    using ResultSignal = void (AccountThread::*)(int, RequestId);

    QNetworkReply* Send(RequestKind kind, const AccountRequest::Request& request);
    QNetworkReply* Send(RequestKind kind, const QUrl& url) { return Send(kind, AccountRequest::Request{url, {}, false}); }
    void SendGuarded(Pending request);
    void StartGuard();
    void FlushGuarded();
    void SendNow(const Pending& request);
    bool CameraEditInFlight() const;
    void Finish(const Pending& request, const QByteArray& body, bool usable);
    bool RefuseNonLatin1(RequestKind kind, std::initializer_list<const QString*> values);
    RequestId NewRequestId();
    // Emits the result on the next event-loop turn, after the caller has the id.
    void EmitLater(ResultSignal signal, int result, RequestId id);
    RequestId SendDeviceEdit(RequestKind kind, const char* command, ResultSignal result, const QString& name,
                             const CameraUid& uid, const CameraPassword& password);

    bool m_localMode = false;
    QString m_serverBase;
    QSslConfiguration m_sslConfiguration;
    QNetworkAccessManager* m_network; // child: the replies die with it
    QString m_userName;
    AccountPassword m_password; // held for the session guard's re-login; never logged
    std::unique_ptr<std::array<DeviceAttribute, kMaxDevices>> m_deviceArray;

    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    QPointer<QNetworkReply> m_waitReply; // the login or session check in flight
    bool m_guardRunning = false;
    QList<Pending> m_guarded;                // requests waiting for the guard
    QHash<QNetworkReply*, Pending> m_inFlight; // every reply still open, with its request
    QList<Pending> m_listsAfterEdits;          // camera lists asked while a camera edit was unanswered
    bool m_serverLoggedIn = false;           // a server login has succeeded this run
    int m_requestCount = 0;
    quint64 m_lastRequestId = 0;
};
