#pragma once

// Test switches: made-up answers for chosen endpoints, so that a client's tests can reach every
// answer the program must handle (each result code, an HTTP error status, no answer at all)
// without breaking the server. An endpoint with a switch does none of its work. Only for a
// server on a loopback address; the server warns at start while any is set.

#include <map>
#include <string>
#include <string_view>

namespace accountd {

struct TestAnswer {
    enum class Kind {
        Result, // a well-formed answer carrying `value` as the endpoint's result code
        Status, // HTTP status `value`, with the body the endpoint's success would have
        Silent, // never answered; the connection is held until the server stops
        // HTTP 200 with an answer that lacks what it must hold: the result element, or for the
        // camera list a device left open
        Malformed,
    };
    Kind kind = Kind::Result;
    int value = 0;
};

// Keyed by endpoint: "login.php", ..., "deviceEdit.php?cmd=insert", ... (see endpointKey); a
// camera edit may name one camera, "deviceEdit.php?cmd=update&deviceUID=UID", so that two edits
// in flight together can be answered differently (one of them late, say).
using TestAnswers = std::map<std::string, TestAnswer, std::less<>>;

// The endpoint a request goes to, as the switches name it: the path below "/UserAccount/", with
// "?cmd=..." for the three camera edits. Empty for anything that is not one of the ten.
std::string endpointKey(std::string_view path, const std::string* command);

// Reads the value of --test-result ("ENDPOINT=CODE"), --test-status ("ENDPOINT=STATUS"),
// --test-silent or --test-malformed ("ENDPOINT") into answers. ENDPOINT may carry the "/UserAccount/" prefix,
// and a camera edit "&deviceUID=UID". False with the reason in error for an unknown endpoint, a
// camera named for another endpoint or left empty, a bad number, a result code for an endpoint
// that has none, or a second switch for the same endpoint (and camera).
bool addTestAnswer(TestAnswer::Kind kind, const std::string& text, TestAnswers& answers, std::string& error);

// The switch for a request to `endpoint` (an endpointKey), for the camera `cameraUid` names when
// it is a camera edit: one for that camera first, else one for the endpoint; end() for none.
TestAnswers::const_iterator findTestAnswer(const TestAnswers& answers, const std::string& endpoint,
                                           const std::string* cameraUid);

// The element carrying the endpoint's result code (a switch's key may name a camera); nullptr for
// the camera list and the logout.
const char* resultElement(std::string_view endpoint);

// "login.php: result -1, deviceList.php: HTTP 500, ..." for the start-up warning.
std::string describeTestAnswers(const TestAnswers& answers);

// True for 127.0.0.0/8, ::1, ::ffff:127.x.y.z and "localhost".
bool isLoopbackHost(const std::string& host);

} // namespace accountd
