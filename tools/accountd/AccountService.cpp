/*
 * Answers the HTTP requests of an account server: login, registration, password recovery and each
 * account's camera list. handle() parses the address, merges in the form's values, picks a handler
 * from a table of paths and runs it through answerOrUnavailable(), which turns a failing store
 * into a 503. The handlers know the caller by the session cookie alone and put their outcome as a
 * number into a small XML reply, while the recovery page answers in HTML. refuseAtOnce() is a
 * separate, earlier check for throttled requests and must give the same answers as the handlers.
 * Sessions, attempt counts and accounts come from one store; decoded camera lists are also kept in
 * memory, valid only while the store's change stamp stays the same.
 */
#include "AccountService.h"

#include "InputRules.h"
#include "Log.h"
#include "RecoveryMail.h"
#include "Secrets.h"
#include "XmlReply.h"

#include <algorithm>
#include <chrono>
#include <strings.h>

namespace accountd {

namespace {

// Camera lists kept in memory, one per account: at most 999 cameras of a few hundred bytes each.
constexpr std::size_t kKeptCameraLists = 4096;

ServiceReply xmlReply(std::string body, int status = 200) {
    ServiceReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// The outcome travels in the element's number while the HTTP status stays 200, so a refused login
// is still a successful request to HTTP.
ServiceReply result(const char* element, int code) { return xmlReply(resultXml(element, code)); }

ServiceReply htmlReply(std::string body, int status = 200) {
    ServiceReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = std::move(body);
    // The token is in the page's address: it must not leak to other sites or into frames.
    reply.headers = {{"Content-Security-Policy", "default-src 'none'; form-action 'self'; frame-ancestors 'none'"},
                     {"Referrer-Policy", "no-referrer"},
                     {"X-Frame-Options", "DENY"}};
    return reply;
}

// Returns null for a missing key, which callers tell apart from an empty value. The pointer goes
// into the map and lives only as long as the map does.
const std::string* value(const std::map<std::string, std::string>& values, const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

std::string sessionCookie(const std::string& value) {
    return std::string(kSessionCookie) + "=" + value + "; Path=/UserAccount/; Secure; HttpOnly; SameSite=Strict";
}

// A browser drops the stored cookie only if name and path match, so the path here has to stay the
// same as in sessionCookie().
std::string expiredCookie() {
    return std::string(kSessionCookie) + "=; Path=/UserAccount/; Max-Age=0; Secure; HttpOnly; SameSite=Strict";
}

// Passwords arrive as Latin-1 from the program and as UTF-8 from the recovery page and the
// command line; hashing them in one form lets each source log in with what it set.
std::string passwordText(const std::string& password) { return toUtf8FromUtf8OrLatin1(password); }

bool sameAccountName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

// Walks the header one part at a time between semicolons. For "a=1; sid=xyz" and the name sid, the
// first part ends at 3 and does not match; the second starts at 5 after the blank, has its equals
// sign at 8 and yields "xyz". The first match wins, and a missing cookie gives the same empty
// string as an empty one.
std::string cookieValue(const std::string& header, const std::string& name) {
    std::size_t position = 0;
    while (position < header.size()) {
        std::size_t end = header.find(';', position);
        if (end == std::string::npos)
            end = header.size();
        std::size_t start = position;
        while (start < end && (header[start] == ' ' || header[start] == '\t'))
            ++start;
        // The search can run past this part into the next one when this part has no equals sign,
        // which is why the position is checked against the end below.
        const std::size_t equals = header.find('=', start);
        if (equals != std::string::npos && equals < end && header.compare(start, equals - start, name) == 0 &&
            equals - start == name.size()) {
            std::size_t valueEnd = end;
            while (valueEnd > equals + 1 && (header[valueEnd - 1] == ' ' || header[valueEnd - 1] == '\t'))
                --valueEnd;
            return header.substr(equals + 1, valueEnd - equals - 1);
        }
        position = end + 1;
    }
    return {};
}

// sessions_ refers to the object held by sessionStore_, and the three throttles share the one held
// by attempts_. Members are initialised in the order the class declares them, so those two owners
// must be declared ahead of their users.
AccountService::AccountService(AccountStore& store, Secrets& secrets, ServiceConfig config)
    : store_(store), secrets_(secrets), config_(std::move(config)), attempts_(store_.makeAttemptCounts()),
      sessionStore_(store_.makeSessionStore({config_.sessionIdleSeconds, config_.maxSessionsPerAccount})),
      sessions_(*sessionStore_), throttle_(config_.throttle, *attempts_),
      registrationThrottle_("register", config_.registrations, *attempts_),
      recoveryThrottle_("recover", config_.recoveries, *attempts_), mail_(config_.maxQueuedMails) {}

// Whole seconds since 1970, or whatever the configured clock returns, which lets time be set from
// outside.
int64_t AccountService::now() const {
    if (config_.clock)
        return config_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The program sends the values of requests that carry a password in a form body, and so does the
// recovery page; older programs send all of them in the address.
AccountService::FormValues AccountService::addFormValues(const ServiceRequest& request, Values& values) {
    // Only a POST has its body read; for other methods the address alone supplies the values.
    if (request.method != "POST")
        return FormValues::Read;
    // The type is compared as a prefix, so a charset parameter after it is accepted. The form may
    // be no larger than an address may be, since either can carry the same values.
    auto form = request.contentType.rfind("application/x-www-form-urlencoded", 0) == 0 &&
                        request.body.size() <= kMaxTargetBytes
                    ? parseQuery(request.body)
                    : std::nullopt;
    if (!form)
        return FormValues::Unreadable;
    // A key in both the address and the form is as ambiguous as a repeated key.
    if (std::any_of(form->begin(), form->end(), [&](const auto& entry) { return values.count(entry.first) > 0; }))
        return FormValues::Repeated;
    // The check above has ruled out shared keys, so merge moves every entry over and leaves none
    // behind in the form.
    values.merge(*form);
    return FormValues::Read;
}

ServiceReply AccountService::handle(const ServiceRequest& request) {
    ServiceReply reply;
    if (request.target.size() > kMaxTargetBytes) {
        reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 414);
    } else if (auto target = parseTarget(request.target); !target) {
        reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 400);
    } else {
        Values values = std::move(target->values);
        // The form has to be merged before the context is built and the test answers are looked
        // up, as both work on the complete set of values.
        const FormValues form = addFormValues(request, values);
        const bool unreadableForm = form == FormValues::Unreadable;
        const Context context{request, values, cookieValue(request.cookieHeader, kSessionCookie), target->path};
        static const std::map<std::string, Handler, std::less<>> routes = {
            {"/UserAccount/login.php", &AccountService::login},
            {"/UserAccount/register.php", &AccountService::registerAccount},
            {"/UserAccount/resetPasswd.php", &AccountService::resetPassword},
            {"/UserAccount/editPasswd.php", &AccountService::editPassword},
            {"/UserAccount/deviceList.php", &AccountService::deviceList},
            {"/UserAccount/deviceEdit.php", &AccountService::deviceEdit},
            {"/UserAccount/getSession.php", &AccountService::getSession},
            {"/UserAccount/logout.php", &AccountService::logout},
            {kRecoveryPath, &AccountService::recoveryPage},
        };
        const auto route = routes.find(target->path);
        const TestAnswers& testAnswers = config_.testAnswers;
        // The order decides when several faults coincide: an unknown path is 404 even if a key is
        // repeated, and a repeated key is 400 before the method is looked at. Configured test
        // answers come after these checks and take the handler's place, so the handler's reads and
        // writes do not happen.
        if (route == routes.end() || form == FormValues::Repeated)
            reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", route == routes.end() ? 404 : 400);
        else if (unreadableForm)
            reply = htmlReply(recoveryMessagePage("The form could not be read."), 400);
        else if (request.method != "GET" && request.method != "POST")
            reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 405);
        else if (const auto switched = findTestAnswer(testAnswers, endpointKey(target->path, value(values, "cmd")),
                                                      value(values, "deviceUID"));
                 switched != testAnswers.end())
            reply = testReply(switched->first, switched->second);
        else
            reply = answerOrUnavailable(route->second, context);
    }
    // Added to every reply, errors included, because replies can hold camera passwords or a new
    // session cookie that no cache should keep.
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Gives the refusal for a registration or recovery that is over its limit without running the
// handler. An empty result means that nothing was decided here and the request has to go through
// handle(), which also reports any error in it.
std::optional<ServiceReply> AccountService::refuseAtOnce(const ServiceRequest& request) {
    // A configured test answer must win over a throttle, and registerAccount() does not throttle
    // the command line, so neither case may be refused here.
    if (!config_.testAnswers.empty() || request.fromCommandLine || request.target.size() > kMaxTargetBytes)
        return std::nullopt;
    const auto target = parseTarget(request.target);
    const bool registration = target && target->path == "/UserAccount/register.php";
    const bool recovery = target && target->path == "/UserAccount/resetPasswd.php";
    if (!registration && !recovery)
        return std::nullopt;
    Values values = target->values;
    if (addFormValues(request, values) != FormValues::Read)
        return std::nullopt;
    // Only a request the handler would count gets its refusal here, so both give the same answer.
    const std::string* email = value(values, "email");
    const std::string* password = value(values, "password");
    if (!email || !isValidEmail(*email) || (registration && (!password || !isValidNewPassword(*password))))
        return std::nullopt;
    RequestThrottle& throttle = registration ? registrationThrottle_ : recoveryThrottle_;
    if (!throttle.refusedAtOnce(*email, request.clientAddress, now()))
        return std::nullopt;
    logInfo("%s refused: too many from %s or for %s", registration ? "registration" : "recovery",
            request.clientAddress.c_str(), email->c_str());
    // These are the codes registerAccount() and resetPassword() give for a throttled request;
    // change them together.
    ServiceReply reply = registration ? result("registerRetValue", -4) : result("RetValue", -2);
    // This reply does not pass through handle(), so it needs the header set here.
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Only StoreUnavailable is turned into an answer; any other exception goes on to the caller.
// Handlers can therefore use the store without catching anything themselves.
ServiceReply AccountService::answerOrUnavailable(Handler handler, const Context& context) {
    try {
        return (this->*handler)(context);
    } catch (const StoreUnavailable& unavailable) {
        // Nothing read or written can be trusted to have happened: the client is told to come
        // back rather than given an answer made without the database.
        logError("%s answered 503: %s", context.path.c_str(), unavailable.what());
        ServiceReply reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 503);
        reply.headers.emplace_back("Retry-After", "5");
        return reply;
    }
}

// Answers 0 for success, -1 for a wrong or missing name or password, -2 when throttled and -3 when
// no session could be made. An unknown account and a wrong password share -1, so the reply does
// not tell which it was.
ServiceReply AccountService::login(const Context& context) {
    const std::string* account = value(context.values, "account");
    const std::string* password = value(context.values, "password");
    if (!account || !password)
        return result("loginRetValue", -1);
    const std::string& address = context.request.clientAddress;
    const int64_t time = now();
    // Asked before any look-up or hashing, so a caller over the limit costs neither.
    if (!throttle_.allowed(*account, address, time)) {
        logInfo("login refused: too many failed attempts for this account or from %s", address.c_str());
        return result("loginRetValue", -2);
    }
    // Stays empty for a malformed name as well, which then counts as a failed attempt just like a
    // wrong password.
    std::optional<Account> found;
    if (isValidEmail(*account) && isPlausiblePassword(*password))
        found = store_.findAccount(*account);
    bool verified = false;
    if (found)
        verified = secrets_.verifyPassword(found->passwordHash, passwordText(*password));
    else if (isPlausiblePassword(*password))
        secrets_.verifyDummy(*password); // an unknown name takes as long as a wrong password
    if (!verified) {
        throttle_.failed(*account, address, time);
        if (found)
            logInfo("login failed: wrong password for %s from %s", found->email.c_str(), address.c_str());
        else
            logInfo("login failed: no such account, from %s", address.c_str());
        return result("loginRetValue", -1);
    }
    throttle_.succeeded(*account);
    // Ends the session the caller came with before making a new one, so logging in again does not
    // leave the old one behind. If creating the new one then fails, the caller is logged out.
    sessions_.end(context.cookie);
    const std::string cookie = sessions_.create(found->id, time);
    if (cookie.empty())
        return result("loginRetValue", -3);
    ServiceReply reply = result("loginRetValue", 0);
    reply.headers.emplace_back("Set-Cookie", sessionCookie(cookie));
    logInfo("login: %s from %s", found->email.c_str(), address.c_str());
    return reply;
}

ServiceReply AccountService::registerAccount(const Context& context) {
    const std::string* email = value(context.values, "email");
    const std::string* password = value(context.values, "password");
    if (!email || !password || !isValidEmail(*email) || !isValidNewPassword(*password))
        return result("registerRetValue", -3);
    const std::string& address = context.request.clientAddress;
    // The throttle comes after the checks of address and password, so a malformed request does not
    // use up any of the allowance.
    if (!context.request.fromCommandLine && !registrationThrottle_.admit(*email, address, now())) {
        logInfo("registration refused: too many from %s or for %s", address.c_str(), email->c_str());
        return result("registerRetValue", -4);
    }
    // Spares the costly hash for a name already taken. Two registrations can still both pass here,
    // so createAccount() has the last word, and its Exists gives the same -2.
    if (store_.findAccount(*email))
        return result("registerRetValue", -2);
    const std::string hash = secrets_.hashPassword(passwordText(*password));
    if (hash.empty())
        return result("registerRetValue", -3);
    switch (store_.createAccount(*email, hash)) {
    case StoreResult::Ok:
        logInfo("registered: %s", email->c_str());
        return result("registerRetValue", 0);
    case StoreResult::Exists: return result("registerRetValue", -2);
    default: return result("registerRetValue", -3);
    }
}

// Code 0 means only that the request was accepted; a mail may still fail to be written, which
// shows in the log alone. A malformed address and a full queue both give -3, a throttled request
// -2.
ServiceReply AccountService::resetPassword(const Context& context) {
    const std::string* email = value(context.values, "email");
    if (!email || !isValidEmail(*email))
        return result("RetValue", -3);
    const std::string& address = context.request.clientAddress;
    const int64_t time = now();
    if (!recoveryThrottle_.admit(*email, address, time)) {
        logInfo("recovery refused: too many from %s or for %s", address.c_str(), email->c_str());
        return result("RetValue", -2);
    }
    // Checked before the look-up, so a full queue answers known and unknown addresses alike.
    if (mail_.full()) {
        logWarning("recovery refused: %zu mails are waiting to be written", config_.maxQueuedMails);
        return result("RetValue", -3);
    }
    // An unknown address gets the answer a known one gets: the answer must not tell whether an
    // account exists. The mail is written after the answer, so the time taken does not tell either.
    if (const std::optional<Account> account = store_.findAccount(*email)) {
        // The job runs after this function has returned, so it holds copies of the account and the
        // time. Other requests may have filled the queue since the check above; the caller still
        // gets 0, as a different answer would reveal that the account exists.
        if (!mail_.post([this, account = *account, time] { sendRecoveryMail(account, time); }))
            logWarning("recovery mail for account %lld dropped: the queue is full", static_cast<long long>(account->id));
    } else {
        logInfo("recovery asked for %s, which has no account, from %s", email->c_str(), address.c_str());
    }
    return result("RetValue", 0);
}

// Keeps the token's digest in the store before writing the mail, so a link that reaches the user
// is already valid. Only the digest is stored; the token itself goes into the link.
void AccountService::sendRecoveryMail(const Account& account, int64_t time) {
    const std::string token = randomToken();
    // The lifetime counts from the request, not from when the job runs: with 3600 seconds allowed
    // and 30 spent in the queue, 3570 remain.
    if (store_.addResetToken(tokenDigest(token), account.id, time + config_.resetLinkSeconds) != StoreResult::Ok) {
        logError("recovery link for account %lld not kept: the database refused it", static_cast<long long>(account.id));
        return;
    }
    std::string error;
    const std::string link = config_.publicBaseUrl + kRecoveryPath + "?token=" + token;
    const std::string file =
        writeRecoveryMail(config_.outboxFolder, account.email, link, time, config_.resetLinkSeconds, error);
    if (file.empty()) {
        logError("recovery mail for account %lld not written: %s", static_cast<long long>(account.id), error.c_str());
        return;
    }
    logInfo("recovery mail for %s written to %s", account.email.c_str(), file.c_str());
}

// Answers -3 without a valid session, -2 for a wrong old password and -1 for the other refusals,
// throttling and a failed write among them.
ServiceReply AccountService::editPassword(const Context& context) {
    const std::optional<int64_t> accountId = sessions_.touch(context.cookie, now());
    // A session can outlive its account; an account that is no longer found is treated like a
    // missing session.
    const std::optional<Account> account = accountId ? store_.accountById(*accountId) : std::nullopt;
    if (!account)
        return result("editPwdRetValue", -3);
    const std::string* userName = value(context.values, "userName");
    const std::string* oldPassword = value(context.values, "oldPasswd");
    const std::string* newPassword = value(context.values, "newPasswd");
    if (!userName || !oldPassword || !newPassword || !sameAccountName(*userName, account->email) ||
        !isValidNewPassword(*newPassword))
        return result("editPwdRetValue", -1);
    const std::string& address = context.request.clientAddress;
    const int64_t time = now();
    // Uses the throttle of login() under the account's own address, so wrong old passwords and
    // failed logins draw on the same allowance.
    if (!throttle_.allowed(account->email, address, time))
        return result("editPwdRetValue", -1);
    if (!isPlausiblePassword(*oldPassword) || !secrets_.verifyPassword(account->passwordHash, passwordText(*oldPassword))) {
        throttle_.failed(account->email, address, time);
        logInfo("password change refused: wrong old password for %s from %s", account->email.c_str(), address.c_str());
        return result("editPwdRetValue", -2);
    }
    const std::string hash = secrets_.hashPassword(passwordText(*newPassword));
    // The new hash must be stored before the other sessions are ended; if that fails, the old
    // password and all sessions stay as they were.
    if (hash.empty() || store_.setPasswordHash(account->id, hash) != StoreResult::Ok)
        return result("editPwdRetValue", -1);
    // Whoever else held a session with the old password loses it.
    sessions_.endAllOf(account->id, context.cookie);
    logInfo("password changed: %s", account->email.c_str());
    return result("editPwdRetValue", 0);
}

ServiceReply AccountService::deviceList(const Context& context) {
    // One call returns the account and, if it is known, the change stamp, which saves
    // storedCameras() from asking the store for it.
    const std::optional<SessionStore::Touched> session = sessions_.touchForList(context.cookie, now());
    if (!session)
        return xmlReply(resultXml("sessionRet", -1), 401);
    const auto stored = storedCameras(session->accountId, session->camerasStamp);
    if (!stored)
        return xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 500);
    std::vector<CameraEntry> cameras;
    cameras.reserve(stored->size());
    for (const StoredCamera& camera : *stored) {
        // The uid must be the one the password was sealed with in insertOrUpdate().
        std::optional<std::string> password = secrets_.open(camera.sealedPassword, camera.uid);
        if (!password)
            logError("camera %s: its password cannot be opened with this server's key", camera.uid.c_str());
        // A password that cannot be opened is sent as an empty one, so the camera still appears
        // and the rest of the list is not lost.
        cameras.push_back({camera.name, camera.uid, password.value_or(std::string())});
    }
    return xmlReply(cameraListXml(cameras));
}

// Returns the account's cameras from memory while the change stamp still matches, otherwise from
// the store; null means the read failed. The shared pointer keeps the list alive for the caller
// even if another thread replaces or drops the entry meanwhile.
std::shared_ptr<const std::vector<StoredCamera>> AccountService::storedCameras(int64_t accountId,
                                                                                std::optional<uint64_t> knownStamp) {
    // Taken before the read: a change that lands meanwhile moves the stamp past the one kept.
    const uint64_t stamp = knownStamp ? *knownStamp : store_.changeStamp();
    {
        // Readers share this lock and release it before the store is read, so a slow read holds
        // nobody up. Two requests may then read the same list at once, which costs time but does
        // no harm.
        std::shared_lock lock(cameraListsMutex_);
        const auto found = cameraLists_.find(accountId);
        if (found != cameraLists_.end() && found->second.stamp == stamp)
            return found->second.cameras;
    }
    std::optional<std::vector<StoredCamera>> read = store_.cameras(accountId);
    if (!read)
        return nullptr;
    auto cameras = std::make_shared<const std::vector<StoredCamera>>(std::move(*read));
    std::unique_lock lock(cameraListsMutex_);
    // One entry per account that listed lately; a change anywhere makes them all stale.
    if (cameraLists_.size() >= kKeptCameraLists)
        std::erase_if(cameraLists_, [stamp](const auto& entry) { return entry.second.stamp != stamp; });
    // Reached when the stale entries were too few, or none. Everything is dropped rather than
    // choosing a victim; the lists are only copies and are read again when asked for.
    if (cameraLists_.size() >= kKeptCameraLists)
        cameraLists_.clear();
    // A slower thread may replace a newer list with an older one here; its older stamp then fails
    // the comparison and leads to another read.
    cameraLists_[accountId] = CameraList{stamp, cameras};
    return cameras;
}

// Shared by deviceEdit() and addCamera(), and returns the number that goes to the client: 0 for
// done, -1 for bad values or a failure, -2 for a uid already there on insert or not found on
// update, -4 for a full list.
int AccountService::insertOrUpdate(int64_t accountId, const Values& values, bool insert) {
    const std::string* name = value(values, "deviceName");
    const std::string* uid = value(values, "deviceUID");
    const std::string* password = value(values, "devicePwd");
    if (!name || !uid || !password || !isValidCameraName(*name) || !isValidUid(*uid) ||
        !isValidCameraPassword(*password))
        return -1;
    // The password is brought to UTF-8 and sealed together with the uid, so deviceList() needs the
    // same uid to open it.
    const StoredCamera camera{*uid, *name, secrets_.seal(toUtf8FromUtf8OrLatin1(*password), *uid)};
    // Only an insert carries the limit, since an update cannot make the list longer.
    const StoreResult stored =
        insert ? store_.insertCamera(accountId, camera, config_.maxCameras) : store_.updateCamera(accountId, camera);
    switch (stored) {
    case StoreResult::Ok: return 0;
    case StoreResult::Exists: return -2;
    case StoreResult::NotFound: return insert ? -1 : -2;
    case StoreResult::LimitReached: return -4;
    default: return -1;
    }
}

// The element is chosen first because every later answer, even the one for a missing session, has
// to be named after the command. An unknown command has no such name and gets a bare 400.
ServiceReply AccountService::deviceEdit(const Context& context) {
    const std::string* command = value(context.values, "cmd");
    const char* element = nullptr;
    if (command && *command == "insert")
        element = "insertRetValue";
    else if (command && *command == "update")
        element = "updateRetValue";
    else if (command && *command == "delete")
        element = "deleteRetValue";
    else
        return xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", 400);
    const std::optional<int64_t> accountId = sessions_.touch(context.cookie, now());
    if (!accountId)
        return result(element, -3);
    // Deleting needs the uid alone, so it is handled before insertOrUpdate(), which insists on a
    // name and a password too.
    if (*command == "delete") {
        const std::string* uid = value(context.values, "deviceUID");
        if (!uid || !isValidUid(*uid))
            return result(element, -1);
        switch (store_.deleteCamera(*accountId, *uid)) {
        case StoreResult::Ok: return result(element, 0);
        case StoreResult::NotFound: return result(element, -2);
        default: return result(element, -1);
        }
    }
    return result(element, insertOrUpdate(*accountId, context.values, *command == "insert"));
}

// Reports a missing session as -1 with status 200, unlike deviceList(), which answers 401.
ServiceReply AccountService::getSession(const Context& context) {
    return result("sessionRet", sessions_.touch(context.cookie, now()) ? 0 : -1);
}

// Answers 0 whether or not the cookie still named a session, and removes it on both sides: the
// session here and the cookie in the browser.
ServiceReply AccountService::logout(const Context& context) {
    sessions_.end(context.cookie);
    ServiceReply reply = result("logoutRetValue", 0);
    reply.headers.emplace_back("Set-Cookie", expiredCookie());
    return reply;
}

ServiceReply AccountService::recoveryPage(const Context& context) {
    static const std::string invalid =
        "This link is not valid any more. Ask for a new one with \"Forgot password\" in the login window.";
    const std::string* token = value(context.values, "token");
    // Checks the length first, so a missing or mangled token is turned away without a digest or a
    // query.
    if (!token || token->size() != 64)
        return htmlReply(recoveryMessagePage(invalid), 410);
    const std::string digest = tokenDigest(*token);
    const int64_t time = now();
    if (context.request.method != "POST") {
        // Opening the link uses nothing up: mail scanners that follow links do not spend it.
        if (!store_.peekResetToken(digest, time))
            return htmlReply(recoveryMessagePage(invalid), 410);
        return htmlReply(recoveryFormPage(*token, {}));
    }
    const std::string* password = value(context.values, "password");
    const std::string* confirm = value(context.values, "confirm");
    // Checked ahead of the passwords, so someone with a dead link is told so at once instead of
    // being asked to correct the input. Peeking leaves the token usable, so a rejected password
    // can be typed again through the same link.
    if (!store_.peekResetToken(digest, time))
        return htmlReply(recoveryMessagePage(invalid), 410);
    if (!password || !confirm || *password != *confirm)
        return htmlReply(recoveryFormPage(*token, "The two passwords are different."), 400);
    if (!isValidNewPassword(*password))
        return htmlReply(recoveryFormPage(*token, "The password must be 6 to 128 bytes long."), 400);
    // Hashed before the token is redeemed; if hashing fails, the link has not been used up and
    // still works later.
    const std::string hash = secrets_.hashPassword(passwordText(*password));
    int64_t accountId = 0;
    const StoreResult redeemed = hash.empty() ? StoreResult::Failed : store_.redeemResetToken(digest, time, hash, &accountId);
    // The token was valid when peeked at, but another request may have spent it since. The
    // redeeming call decides, and the loser gets the same page as for an expired link.
    if (redeemed == StoreResult::NotFound)
        return htmlReply(recoveryMessagePage(invalid), 410);
    if (redeemed != StoreResult::Ok)
        return htmlReply(recoveryMessagePage("The password could not be changed. Try again later."), 500);
    // No cookie is spared here, unlike in editPassword(): every session of the account ends and
    // the user logs in with the new password.
    sessions_.endAllOf(accountId);
    logInfo("password set through a recovery link for account %lld", static_cast<long long>(accountId));
    return htmlReply(recoveryMessagePage("Your password has been changed. You can log in with it now."));
}

ServiceReply AccountService::testReply(const std::string& endpoint, const TestAnswer& answer) const {
    ServiceReply reply;
    const char* element = resultElement(endpoint);
    switch (answer.kind) {
    case TestAnswer::Kind::Result:
        reply = result(element, answer.value);
        break;
    case TestAnswer::Kind::Status:
        // The body a success would have: a client that reads it despite the status sees success.
        if (endpoint == "deviceList.php")
            reply = xmlReply(cameraListXml({}), answer.value);
        else
            reply = xmlReply(resultXml(element ? element : "logoutRetValue", 0), answer.value);
        break;
    case TestAnswer::Kind::Silent:
        reply.silent = true;
        break;
    // The camera list breaks off inside a device, so it is not well-formed XML. The other
    // endpoints get XML that parses but lacks the result element, which tests a different failure
    // in the client.
    case TestAnswer::Kind::Malformed:
        if (endpoint == "deviceList.php")
            reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><device><deviceName>Cut</deviceName>");
        else
            reply = xmlReply("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><note>0</note></root>\n");
        break;
    }
    return reply;
}

// Sends a registration through handle() so that the command line is held to the same rules for
// address, password and duplicates as the network, apart from the throttle. Both values are
// percent-encoded; otherwise a password such as a&b would be split into two parameters.
int AccountService::addUser(const std::string& email, const std::string& password) {
    ServiceRequest request;
    request.target = "/UserAccount/register.php?email=" + percentEncode(email) + "&password=" + percentEncode(password);
    request.clientAddress = "command line";
    request.fromCommandLine = true;
    const ServiceReply reply = handle(request);
    const auto start = reply.body.find("<registerRetValue>");
    // The opening tag is 18 characters long, and stoi stops at the closing tag, so "-2" followed
    // by that tag gives -2. A reply without the element, such as a 503, is reported as -3.
    return start == std::string::npos ? -3 : std::stoi(reply.body.substr(start + 18));
}

// Skips the session check and goes straight to the code that deviceEdit() uses, so the codes are
// the same, with -3 for an unknown account. It does not run inside answerOrUnavailable(), so a
// StoreUnavailable reaches the caller.
int AccountService::addCamera(const std::string& email, const std::string& uid, const std::string& name,
                              const std::string& password) {
    const std::optional<Account> account = store_.findAccount(email);
    if (!account)
        return -3;
    // The keys must be spelled as insertOrUpdate() looks them up; a missing one gives -1.
    const Values values = {{"deviceName", name}, {"deviceUID", uid}, {"devicePwd", password}};
    return insertOrUpdate(account->id, values, true);
}

} // namespace accountd
