#pragma once

// The request handlers of the account server, free of any HTTP library: a request's method,
// target, cookie header and client address in, a status, headers and body out. The HTTP front
// end, the fuzz target and the seeding command line all go through this class.

#include "AccountStore.h"
#include "BackgroundWork.h"
#include "LoginThrottle.h"
#include "QueryString.h"
#include "RequestThrottle.h"
#include "SessionStore.h"
#include "TestSwitches.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace accountd {

class Secrets;

inline constexpr const char* kSessionCookie = "SBSESSION";
inline constexpr const char* kRecoveryPath = "/UserAccount/recover.php";

struct ServiceConfig {
    int64_t sessionIdleSeconds = 1800;
    int64_t resetLinkSeconds = 3600;
    std::string publicBaseUrl = "https://127.0.0.1:8443"; // for the links in recovery mails
    std::string outboxFolder = "outbox";
    ThrottleLimits throttle;
    RequestLimit registrations{5, 20, 3600};
    RequestLimit recoveries{3, 12, 3600};
    std::size_t maxSessionsPerAccount = 20;
    std::size_t maxQueuedMails = 1000;
    std::size_t maxCameras = 999;
    std::function<int64_t()> clock; // seconds since the epoch; the system clock when empty
    TestAnswers testAnswers; // filled through addTestAnswer, which checks each
};

struct ServiceRequest {
    std::string method = "GET";
    std::string target; // path and query, still percent-encoded
    std::string cookieHeader;
    std::string clientAddress;
    std::string contentType;
    std::string body;
    bool fromCommandLine = false; // seeding by the operator: no request limits
};

struct ServiceReply {
    int status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool silent = false; // a test switch: the front end never answers
};

class AccountService {
public:
    AccountService(AccountStore& store, Secrets& secrets, ServiceConfig config);

    ServiceReply handle(const ServiceRequest& request);
    // The answer to a registration or recovery request that its limit refuses, when that is known
    // without waiting (the counts are in memory): the front end gives it on the connection's own
    // thread, so that a flood costs no hand-over to a handler thread. Nothing otherwise.
    std::optional<ServiceReply> refuseAtOnce(const ServiceRequest& request);

    // Seeding from the command line; the same rules as registration and camera insertion.
    // Result codes as in the replies: 0 done, negative refused.
    int addUser(const std::string& email, const std::string& password);
    int addCamera(const std::string& email, const std::string& uid, const std::string& name,
                  const std::string& password);

    // Waits until the recovery mails asked for so far are written.
    void drainMail() { mail_.drain(); }

private:
    using Values = std::map<std::string, std::string>;
    struct Context {
        const ServiceRequest& request;
        const Values& values;
        std::string cookie; // this request's session cookie value, if any
        std::string path;
    };
    using Handler = ServiceReply (AccountService::*)(const Context&);
    ServiceReply answerOrUnavailable(Handler handler, const Context& context);

    enum class FormValues { Read, Unreadable, Repeated };
    static FormValues addFormValues(const ServiceRequest& request, Values& values);
    int64_t now() const;
    ServiceReply login(const Context& context);
    ServiceReply registerAccount(const Context& context);
    ServiceReply resetPassword(const Context& context);
    ServiceReply editPassword(const Context& context);
    ServiceReply deviceList(const Context& context);
    ServiceReply deviceEdit(const Context& context);
    ServiceReply getSession(const Context& context);
    ServiceReply logout(const Context& context);
    ServiceReply recoveryPage(const Context& context);
    ServiceReply testReply(const std::string& endpoint, const TestAnswer& answer) const;
    int insertOrUpdate(int64_t accountId, const Values& values, bool insert);
    // The account's cameras as stored (passwords still sealed), from the store or, while it has
    // not changed since, from the last read.
    // `stamp`: the camera list's version where the session look-up told it, else the store's.
    std::shared_ptr<const std::vector<StoredCamera>> storedCameras(int64_t accountId, std::optional<uint64_t> stamp);

    AccountStore& store_;
    Secrets& secrets_;
    ServiceConfig config_;
    void sendRecoveryMail(const Account& account, int64_t time);

    std::unique_ptr<AttemptCounts> attempts_;
    std::unique_ptr<SessionStore> sessionStore_;
    SessionStore& sessions_;
    LoginThrottle throttle_;
    RequestThrottle registrationThrottle_;
    RequestThrottle recoveryThrottle_;

    // Lists are read far more often than changed, by many clients at once: reading them from the
    // database each time held its one connection for most of every list request.
    struct CameraList {
        uint64_t stamp; // the store's change stamp, taken before the list was read
        std::shared_ptr<const std::vector<StoredCamera>> cameras;
    };
    std::shared_mutex cameraListsMutex_;
    std::unordered_map<int64_t, CameraList> cameraLists_; // by account

    BackgroundWork mail_; // last: its worker uses the members above until it is joined
};

// The value of the named cookie in a Cookie header, or empty.
std::string cookieValue(const std::string& header, const std::string& name);

} // namespace accountd
