// Any request the account server can receive, through all of its handlers. The input is
//   method byte, target line, cookie line, body
// where a cookie line "*" stands for a live session of the seeded account, so that the handlers
// behind the session check are reached too.

#include "AccountService.h"
#include "Log.h"
#include "Secrets.h"
#include "SqliteStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace accountd;

namespace {

struct Fixture {
    Fixture() {
        setQuiet(true);
        std::string error;
        folder = std::filesystem::temp_directory_path() / ("accountd-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        store = SqliteStore::open(":memory:", error);
        secrets = Secrets::withRandomKey(cheapestHashCost());
        if (!store || !secrets)
            std::abort();
        ServiceConfig config;
        config.outboxFolder = (folder / "outbox").string();
        service = std::make_unique<AccountService>(*store, *secrets, config);
        service->addUser("fuzz@example.com", "fuzz-password");
        service->addCamera("fuzz@example.com", "FUZZCAM1", "Fuzz & <cam>", "pw");
        ServiceRequest login;
        login.target = "/UserAccount/login.php?account=fuzz%40example.com&password=fuzz-password";
        for (const auto& [name, value] : service->handle(login).headers)
            if (name == "Set-Cookie")
                cookie = value.substr(0, value.find(';'));
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<Secrets> secrets;
    std::unique_ptr<AccountService> service;
    std::string cookie;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    ServiceRequest request;
    request.method = (data[0] & 1) ? "POST" : "GET";
    request.contentType = (data[0] & 2) ? "application/x-www-form-urlencoded" : "text/plain";
    request.clientAddress = "127.0.0.1";
    const auto firstLine = input.find('\n');
    request.target = input.substr(0, firstLine);
    if (firstLine != std::string::npos) {
        const auto secondLine = input.find('\n', firstLine + 1);
        request.cookieHeader = input.substr(firstLine + 1, secondLine - firstLine - 1);
        if (request.cookieHeader == "*")
            request.cookieHeader = fixture.cookie;
        if (secondLine != std::string::npos)
            request.body = input.substr(secondLine + 1);
    }
    const ServiceReply reply = fixture.service->handle(request);
    // Every answer is a whole document of the declared kind.
    if (reply.contentType.rfind("text/xml", 0) == 0 &&
        (reply.body.rfind("<?xml", 0) != 0 || reply.body.find("</root>") == std::string::npos) &&
        reply.body.find("<root/>") == std::string::npos)
        std::abort();
    return 0;
}
