#include "AccountThread.h"

#include "AccountReply.h"
#include "AccountRequest.h"
#include "AppLog.h"
#include "LocalDeviceList.h"
#include "SettingsPaths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslCertificate>
#include <QTimer>

namespace {

// No answer of this server comes near this; 999 cameras are well under 1 MiB.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

const char* KindName(AccountThread::RequestKind kind) {
    switch (kind) {
    case AccountThread::RequestKind::Login: return "login";
    case AccountThread::RequestKind::SessionCheck: return "session check";
    case AccountThread::RequestKind::GuardCheck: return "session check before a request";
    case AccountThread::RequestKind::GuardLogin: return "login again after an ended session";
    case AccountThread::RequestKind::Register: return "registration";
    case AccountThread::RequestKind::ResetPassword: return "password recovery";
    case AccountThread::RequestKind::UpdatePassword: return "password change";
    case AccountThread::RequestKind::DeviceList: return "camera list";
    case AccountThread::RequestKind::DeviceInsert: return "camera insert";
    case AccountThread::RequestKind::DeviceUpdate: return "camera update";
    case AccountThread::RequestKind::DeviceDelete: return "camera delete";
    case AccountThread::RequestKind::Logout: return "logout";
    }
    return "request";
}

const char* ResultElement(AccountThread::RequestKind kind) {
    switch (kind) {
    case AccountThread::RequestKind::Login:
    case AccountThread::RequestKind::GuardLogin: return "loginRetValue";
    case AccountThread::RequestKind::SessionCheck:
    case AccountThread::RequestKind::GuardCheck: return "sessionRet";
    case AccountThread::RequestKind::Register: return "registerRetValue";
    case AccountThread::RequestKind::ResetPassword: return "RetValue";
    case AccountThread::RequestKind::UpdatePassword: return "editPwdRetValue";
    case AccountThread::RequestKind::DeviceInsert: return "insertRetValue";
    case AccountThread::RequestKind::DeviceUpdate: return "updateRetValue";
    case AccountThread::RequestKind::DeviceDelete: return "deleteRetValue";
    case AccountThread::RequestKind::DeviceList:
    case AccountThread::RequestKind::Logout: return nullptr;
    }
    return nullptr;
}

QSslConfiguration MakeSslConfiguration(const QString& caFile) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (caFile.isEmpty()) {
        return configuration;
    }
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (extra.isEmpty()) {
        g_appLog.Error("The account server's CA file %s holds no readable certificate; only the system's "
                       "CAs are trusted.",
                       qPrintable(caFile));
        return configuration;
    }
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    g_appLog.Info("Account server: %lld certificate(s) of %s trusted beside the system's CAs.",
                  static_cast<long long>(extra.size()), qPrintable(caFile));
    return configuration;
}

} // namespace

AccountThread::AccountThread(const QString& serverBase, const QString& caFile, QObject* parent)
    : QObject(parent), m_serverBase(serverBase), m_sslConfiguration(MakeSslConfiguration(caFile)),
      m_network(new QNetworkAccessManager(this)),
      m_deviceArray(std::make_unique<std::array<DeviceAttribute, kMaxDevices>>()) {
    connect(m_network, &QNetworkAccessManager::finished, this, &AccountThread::OnReplyFinished);
    connect(m_network, &QNetworkAccessManager::sslErrors, this,
            [](QNetworkReply* reply, const QList<QSslError>& errors) {
                for (const QSslError& error : errors) {
                    g_appLog.Error("Account server %s: TLS error: %s", qPrintable(reply->url().host()),
                                   qPrintable(error.errorString()));
                }
            });
}

AccountThread::~AccountThread() {
    // Replies still open die with the access manager; none of them may reach this object then.
    m_network->disconnect(this);
    for (QNetworkReply* reply : m_inFlight.keys()) {
        reply->disconnect(this);
    }
    m_inFlight.clear();
}

bool AccountThread::IsLatin1Text(const QString& text) {
    return AccountRequest::IsLatin1(text);
}

QNetworkReply* AccountThread::Send(RequestKind kind, const AccountRequest::Request& outgoing) {
    QNetworkRequest request(outgoing.url);
    request.setTransferTimeout(m_transferTimeoutMs);
    request.setSslConfiguration(m_sslConfiguration);
    QNetworkReply* reply = nullptr;
    if (outgoing.post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = m_network->post(request, outgoing.form);
    } else {
        reply = m_network->get(request);
    }
    ++m_requestCount;
    m_inFlight.insert(reply, Pending{kind, outgoing, AccountPassword()});
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxReplyBytes || total > kMaxReplyBytes) {
            g_appLog.Warn("Account server %s: the answer exceeds %lld bytes; abandoned.",
                          qPrintable(AccountRequest::ForLog(reply->url())),
                          static_cast<long long>(kMaxReplyBytes));
            reply->abort();
        }
    });
    return reply;
}

bool AccountThread::RefuseNonLatin1(RequestKind kind, std::initializer_list<const QString*> values) {
    for (const QString* value : values) {
        if (!IsLatin1Text(*value)) {
            g_appLog.Warn("Account server %s not sent: a value holds characters outside Latin-1.",
                          KindName(kind));
            return true;
        }
    }
    return false;
}

void AccountThread::Login(const QString& strUserName, const AccountPassword& password, bool bLocalMode) {
    if (IsWaiting()) {
        g_appLog.Info("A login or session check is already in progress; this login is ignored.");
        return;
    }
    m_userName = strUserName;
    m_password = password;
    m_localMode = bLocalMode;
    if (m_localMode) {
        g_appLog.Info("Logged in in local mode.");
        emit LoginResult(0);
        return;
    }
    if (RefuseNonLatin1(RequestKind::Login, {&strUserName, &password.text()})) {
        emit LoginResult(kRefusedInput);
        return;
    }
    m_waitReply = Send(RequestKind::Login, AccountRequest::LoginRequest(m_serverBase, m_userName, m_password));
}

void AccountThread::Logout() {
    if (m_localMode || !m_serverLoggedIn) {
        return;
    }
    Send(RequestKind::Logout, AccountRequest::LogoutUrl(m_serverBase));
}

bool AccountThread::LogoutAndWait(int timeoutMs) {
    if (m_localMode || !m_serverLoggedIn) {
        return true;
    }
    QPointer<QNetworkReply> reply = Send(RequestKind::Logout, AccountRequest::LogoutUrl(m_serverBase));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    if (reply && !reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool answered = reply && reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (!answered) {
        g_appLog.Warn("The account server did not confirm the logout within %d ms.", timeoutMs);
        if (reply) {
            reply->abort();
        }
    } else {
        g_appLog.Info("Logged out of the account server.");
    }
    m_serverLoggedIn = false;
    return answered;
}

void AccountThread::CheckSession() {
    if (m_localMode || IsWaiting()) {
        emit SessionChecked(true);
        return;
    }
    m_waitReply = Send(RequestKind::SessionCheck, AccountRequest::SessionUrl(m_serverBase));
}

void AccountThread::CancelWait() {
    if (m_waitReply) {
        g_appLog.Info("The account server request in progress is cancelled.");
        m_waitReply->abort();
    }
}

void AccountThread::RequestDeviceList() {
    if (m_localMode) {
        QSettings settings(SettingsPaths::DeviceListPath(m_userName), QSettings::IniFormat);
        const int count = LocalDeviceList::Read(settings, m_deviceArray->data(), kMaxDevices);
        emit QueryDeviceList(m_deviceArray->data(), count);
        return;
    }
    SendGuarded(Pending{RequestKind::DeviceList, {AccountRequest::DeviceListUrl(m_serverBase), {}, false}, AccountPassword()});
}

AccountThread::RequestId AccountThread::NewRequestId() {
    return static_cast<RequestId>(++m_lastRequestId);
}

void AccountThread::EmitLater(ResultSignal signal, int result, RequestId id) {
    QMetaObject::invokeMethod(
        this, [this, signal, result, id] { emit(this->*signal)(result, id); }, Qt::QueuedConnection);
}

AccountThread::RequestId AccountThread::SendDeviceEdit(RequestKind kind, const char* command, ResultSignal result,
                                                       const QString& name, const CameraUid& uid,
                                                       const CameraPassword& password) {
    const RequestId id = NewRequestId();
    if (m_localMode) {
        EmitLater(result, 0, id);
    } else if (RefuseNonLatin1(kind, {&uid.text(), &password.text()})) {
        EmitLater(result, kRefusedInput, id);
    } else {
        SendGuarded(Pending{kind, AccountRequest::DeviceEditRequest(m_serverBase, command, name, uid, password),
                            AccountPassword(), id});
    }
    return id;
}

AccountThread::RequestId AccountThread::InsertDevice(const QString& strName, const CameraUid& uid,
                                                     const CameraPassword& password) {
    return SendDeviceEdit(RequestKind::DeviceInsert, "insert", &AccountThread::DeviceInsertResult, strName, uid,
                          password);
}

AccountThread::RequestId AccountThread::UpdateDevice(const QString& strName, const CameraUid& uid,
                                                     const CameraPassword& password) {
    return SendDeviceEdit(RequestKind::DeviceUpdate, "update", &AccountThread::DeviceUpdateResult, strName, uid,
                          password);
}

AccountThread::RequestId AccountThread::DeleteDevice(const CameraUid& uid) {
    const RequestId id = NewRequestId();
    if (m_localMode) {
        EmitLater(&AccountThread::DeviceDeleteResult, 0, id);
    } else if (RefuseNonLatin1(RequestKind::DeviceDelete, {&uid.text()})) {
        EmitLater(&AccountThread::DeviceDeleteResult, kRefusedInput, id);
    } else {
        SendGuarded(
            Pending{RequestKind::DeviceDelete, {AccountRequest::DeviceDeleteUrl(m_serverBase, uid), {}, false}, AccountPassword(), id});
    }
    return id;
}

AccountThread::RequestId AccountThread::UpdatePassword(const AccountPassword& oldPassword,
                                                       const AccountPassword& newPassword) {
    const RequestId id = NewRequestId();
    if (m_localMode) {
        EmitLater(&AccountThread::UpdatePasswordResult, 0, id);
    } else if (RefuseNonLatin1(RequestKind::UpdatePassword, {&oldPassword.text(), &newPassword.text()})) {
        EmitLater(&AccountThread::UpdatePasswordResult, kRefusedInput, id);
    } else {
        SendGuarded(Pending{RequestKind::UpdatePassword,
                            AccountRequest::EditPasswordRequest(m_serverBase, m_userName, oldPassword, newPassword),
                            newPassword, id});
    }
    return id;
}

void AccountThread::OnRegisterAccount(QString strEmail, AccountPassword password) {
    if (RefuseNonLatin1(RequestKind::Register, {&strEmail, &password.text()})) {
        emit RegisterResult(kRefusedInput);
        return;
    }
    Send(RequestKind::Register, AccountRequest::RegisterRequest(m_serverBase, strEmail, password));
}

void AccountThread::OnResetPassword(QString strEmail) {
    if (RefuseNonLatin1(RequestKind::ResetPassword, {&strEmail})) {
        emit ResetPasswordResult(kRefusedInput);
        return;
    }
    Send(RequestKind::ResetPassword, AccountRequest::ResetPasswordUrl(m_serverBase, strEmail));
}

void AccountThread::SendGuarded(Pending request) {
    m_guarded.append(std::move(request));
    // A login or check in flight sends the queue when it ends.
    if (!IsWaiting() && !m_guardRunning) {
        StartGuard();
    }
}

void AccountThread::StartGuard() {
    m_guardRunning = true;
    m_waitReply = Send(RequestKind::GuardCheck, AccountRequest::SessionUrl(m_serverBase));
}

void AccountThread::FlushGuarded() {
    m_guardRunning = false;
    const QList<Pending> queued = std::exchange(m_guarded, {});
    for (const Pending& request : queued) {
        SendNow(request);
    }
}

void AccountThread::SendNow(const Pending& request) {
    // The server may answer requests on parallel connections in any order: a list sent beside a
    // camera edit could be read before the edit was stored, and its older password would then
    // replace the one just changed. A list waits until the edits sent before it have their answer.
    if (request.kind == RequestKind::DeviceList && CameraEditInFlight()) {
        m_listsAfterEdits.append(request);
        return;
    }
    QNetworkReply* reply = Send(request.kind, request.request);
    m_inFlight[reply] = request;
}

bool AccountThread::CameraEditInFlight() const {
    for (const Pending& request : m_inFlight) {
        if (request.kind == RequestKind::DeviceInsert || request.kind == RequestKind::DeviceUpdate ||
            request.kind == RequestKind::DeviceDelete) {
            return true;
        }
    }
    return false;
}

void AccountThread::OnReplyFinished(QNetworkReply* pReply) {
    const auto found = m_inFlight.find(pReply);
    if (found == m_inFlight.end()) {
        pReply->deleteLater();
        return;
    }
    const Pending request = found.value();
    m_inFlight.erase(found);
    pReply->deleteLater();
    if (!m_listsAfterEdits.isEmpty() && !CameraEditInFlight()) {
        for (const Pending& list : std::exchange(m_listsAfterEdits, {}))
            SendNow(list);
    }

    bool usable = pReply->error() == QNetworkReply::NoError;
    const int status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!usable) {
        // errorString() holds the whole URL, passwords included: log the code and the path only.
        const char* code = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(pReply->error());
        g_appLog.Warn("Account server %s (%s) failed: %s, HTTP status %d.", KindName(request.kind),
                      qPrintable(AccountRequest::ForLog(request.request.url)), code ? code : "unknown error", status);
    } else if (status < 200 || status > 299) {
        g_appLog.Warn("Account server %s (%s) answered HTTP status %d.", KindName(request.kind),
                      qPrintable(AccountRequest::ForLog(request.request.url)), status);
        usable = false;
    }
    QByteArray body;
    if (usable) {
        if (pReply->bytesAvailable() <= kMaxReplyBytes) {
            body = pReply->readAll();
        }
        if (body.size() > kMaxReplyBytes || pReply->bytesAvailable() > 0) {
            g_appLog.Warn("Account server %s: the answer exceeds %lld bytes; abandoned.", KindName(request.kind),
                          static_cast<long long>(kMaxReplyBytes));
            usable = false;
            body.clear();
        }
    }
    Finish(request, body, usable);
}

void AccountThread::Finish(const Pending& request, const QByteArray& body, bool usable) {
    const RequestKind kind = request.kind;
    if (kind == RequestKind::Logout) {
        return;
    }
    if (kind == RequestKind::DeviceList) {
        if (!usable) {
            emit QueryDeviceList(nullptr, kConnectionFailed);
            return;
        }
        const AccountReply::DeviceListOutcome outcome =
            AccountReply::ParseDeviceList(body, m_deviceArray->data(), kMaxDevices);
        if (outcome.skipped > 0) {
            g_appLog.Warn("The camera list held %d camera(s) without a UID; left out.", outcome.skipped);
        }
        if (outcome.dropped > 0) {
            g_appLog.Warn("The camera list held %d camera(s) beyond %d; left out.", outcome.dropped, kMaxDevices);
        }
        if (outcome.count == AccountReply::kFailed) {
            g_appLog.Warn("The camera list answer is not a well-formed list.");
            emit QueryDeviceList(nullptr, kConnectionFailed);
        } else if (outcome.count == 0) {
            g_appLog.Debug("Not found device list.");
            emit QueryDeviceList(nullptr, 0);
        } else {
            emit QueryDeviceList(m_deviceArray->data(), outcome.count);
        }
        return;
    }

    const int code = usable ? AccountReply::ParseResult(body, ResultElement(kind)) : kConnectionFailed;
    if (usable && code == kConnectionFailed) {
        g_appLog.Warn("Account server %s: the answer holds no result code.", KindName(kind));
    }
    // State is settled before any signal: receivers may show a modal box, during which further
    // replies arrive here.
    switch (kind) {
    case RequestKind::Login:
    case RequestKind::GuardLogin:
        m_waitReply = nullptr;
        if (code == 0) {
            m_serverLoggedIn = true;
        }
        g_appLog.Info("Account server %s: result %d.", KindName(kind), code);
        FlushGuarded();
        emit LoginResult(code);
        break;
    case RequestKind::SessionCheck:
        m_waitReply = nullptr;
        FlushGuarded();
        emit SessionChecked(code == 0);
        break;
    case RequestKind::GuardCheck:
        m_waitReply = nullptr;
        if (code == 0) {
            FlushGuarded();
        } else {
            g_appLog.Info("The account server session is not valid (%d); logging in again.", code);
            m_waitReply = Send(RequestKind::GuardLogin, AccountRequest::LoginRequest(m_serverBase, m_userName, m_password));
        }
        break;
    case RequestKind::Register:
        emit RegisterResult(code);
        break;
    case RequestKind::ResetPassword:
        emit ResetPasswordResult(code);
        break;
    case RequestKind::UpdatePassword:
        if (code == 0) {
            m_password = request.newPassword;
        }
        emit UpdatePasswordResult(code, request.id);
        break;
    case RequestKind::DeviceInsert:
        emit DeviceInsertResult(code, request.id);
        break;
    case RequestKind::DeviceUpdate:
        emit DeviceUpdateResult(code, request.id);
        break;
    case RequestKind::DeviceDelete:
        emit DeviceDeleteResult(code, request.id);
        break;
    case RequestKind::DeviceList:
    case RequestKind::Logout:
        break;
    }
}
