/*
 * Holds the made-up answers that test switches assign to endpoints. addTestAnswer() checks a
 * switch's text and files the answer under a key; for a request, endpointKey() builds the same
 * form of key from the path, and findTestAnswer() looks it up, trying the key of one camera before
 * the general one. The two sides meet only through the spelling of these keys, so a change to one
 * must be made in the other.
 */
#include "TestSwitches.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>

namespace accountd {

namespace {

constexpr std::string_view kPrefix = "/UserAccount/";
constexpr std::string_view kCamera = "&deviceUID=";
constexpr std::string_view kCameraEdit = "deviceEdit.php?";

// A null element marks an endpoint that answers no result code; addTestAnswer() then refuses a
// Result switch for it.
struct Endpoint {
    std::string_view name;
    const char* element;
};

// The ten endpoints of the account contract, with the element of their result code.
constexpr Endpoint kEndpoints[] = {
    {"login.php", "loginRetValue"},
    {"register.php", "registerRetValue"},
    {"resetPasswd.php", "RetValue"},
    {"editPasswd.php", "editPwdRetValue"},
    {"deviceList.php", nullptr},
    {"deviceEdit.php?cmd=insert", "insertRetValue"},
    {"deviceEdit.php?cmd=update", "updateRetValue"},
    {"deviceEdit.php?cmd=delete", "deleteRetValue"},
    {"getSession.php", "sessionRet"},
    {"logout.php", nullptr},
};

const Endpoint* findEndpoint(std::string_view name) {
    for (const Endpoint& endpoint : kEndpoints)
        if (endpoint.name == name)
            return &endpoint;
    return nullptr;
}

bool parseInt(std::string_view text, int& number) {
    const char* end = text.data() + text.size();
    const auto [rest, code] = std::from_chars(text.data(), end, number);
    return !text.empty() && code == std::errc() && rest == end;
}

std::string endpointNames() {
    std::string names;
    for (const Endpoint& endpoint : kEndpoints)
        names += (names.empty() ? "" : ", ") + std::string(endpoint.name);
    return names;
}

} // namespace

// Empty for a path that is no known endpoint. deviceEdit.php is three endpoints told apart by
// command: with "insert" the key is "deviceEdit.php?cmd=insert", while a null or unknown command
// gives a key that is not in the table, and so an empty result.
std::string endpointKey(std::string_view path, const std::string* command) {
    if (path.substr(0, kPrefix.size()) != kPrefix)
        return {};
    std::string key(path.substr(kPrefix.size()));
    if (key == "deviceEdit.php")
        key += "?cmd=" + (command ? *command : std::string());
    return findEndpoint(key) ? key : std::string();
}

TestAnswers::const_iterator findTestAnswer(const TestAnswers& answers, const std::string& endpoint,
                                           const std::string* cameraUid) {
    if (answers.empty())
        return answers.end();
    // An answer for this very camera goes before one for the edit as a whole, so a test can make
    // one camera fail and leave the others to the general answer, if there is one.
    if (cameraUid && endpoint.rfind(kCameraEdit, 0) == 0) {
        if (const auto forCamera = answers.find(endpoint + std::string(kCamera) + *cameraUid); forCamera != answers.end())
            return forCamera;
    }
    return answers.find(endpoint);
}

const char* resultElement(std::string_view endpoint) {
    // Cuts off a camera part, which the table does not hold; without one, find() gives npos and
    // substr() keeps the whole name.
    const Endpoint* found = findEndpoint(endpoint.substr(0, endpoint.find(kCamera)));
    return found ? found->element : nullptr;
}

bool addTestAnswer(TestAnswer::Kind kind, const std::string& text, TestAnswers& answers, std::string& error) {
    std::string_view name = text;
    std::string_view number;
    if (kind == TestAnswer::Kind::Result || kind == TestAnswer::Kind::Status) {
        // The last equals sign, because an endpoint may contain one: "deviceEdit.php?cmd=insert=3"
        // splits into "deviceEdit.php?cmd=insert" and "3".
        const auto equals = text.rfind('=');
        if (equals == std::string::npos) {
            error = "a test switch needs ENDPOINT=NUMBER, not \"" + text + "\"";
            return false;
        }
        name = std::string_view(text).substr(0, equals);
        number = std::string_view(text).substr(equals + 1);
    }
    // The name may be given with or without the path prefix; keys are stored without it.
    if (name.substr(0, kPrefix.size()) == kPrefix)
        name.remove_prefix(kPrefix.size());
    std::string_view camera;
    const auto cameraAt = name.find(kCamera);
    if (cameraAt != std::string_view::npos) {
        camera = name.substr(cameraAt + kCamera.size());
        name = name.substr(0, cameraAt);
    }
    const Endpoint* endpoint = findEndpoint(name);
    if (!endpoint) {
        error = "unknown endpoint \"" + std::string(name) + "\" in a test switch; the endpoints are " + endpointNames();
        return false;
    }
    if (cameraAt != std::string_view::npos && (name.rfind(kCameraEdit, 0) != 0 || camera.empty())) {
        error = "only the camera edits of deviceEdit.php can name a camera, as &deviceUID=UID, not \"" +
                std::string(text) + "\"";
        return false;
    }
    // Must match what findTestAnswer() puts together, for example
    // "deviceEdit.php?cmd=update&deviceUID=CAM1".
    const std::string key =
        std::string(endpoint->name) + (cameraAt == std::string_view::npos ? "" : std::string(kCamera) + std::string(camera));
    // The value stays 0 for Silent and Malformed, which take no number.
    TestAnswer answer{kind, 0};
    if (kind == TestAnswer::Kind::Result) {
        if (!endpoint->element) {
            error = std::string(endpoint->name) + " answers no result code; use --test-status or --test-silent";
            return false;
        }
        if (!parseInt(number, answer.value)) {
            error = "--test-result needs a whole number as the code, not \"" + std::string(number) + "\"";
            return false;
        }
    } else if (kind == TestAnswer::Kind::Status) {
        // 2xx would be an ordinary answer; below 300 nothing fails.
        if (!parseInt(number, answer.value) || answer.value < 300 || answer.value > 599) {
            error = "--test-status needs an HTTP status from 300 to 599, not \"" + std::string(number) + "\"";
            return false;
        }
    }
    // emplace() keeps an existing entry, so a second switch is refused, not merged. The kind is
    // not part of the key: login.php cannot have both a result and a status.
    if (!answers.emplace(key, answer).second) {
        error = key + " has a test switch already";
        return false;
    }
    return true;
}

std::string describeTestAnswers(const TestAnswers& answers) {
    std::string text;
    for (const auto& [endpoint, answer] : answers) {
        text += (text.empty() ? "" : ", ") + endpoint + ": ";
        // A new kind needs a case here, or its endpoint would be listed with nothing after the
        // colon.
        switch (answer.kind) {
        case TestAnswer::Kind::Result: text += "result " + std::to_string(answer.value); break;
        case TestAnswer::Kind::Status: text += "HTTP " + std::to_string(answer.value); break;
        case TestAnswer::Kind::Silent: text += "no answer"; break;
        case TestAnswer::Kind::Malformed: text += "an answer without its content"; break;
        }
    }
    return text;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

} // namespace accountd
