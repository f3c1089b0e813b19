// sightbox-accountd: the account server. See serverUsage() for the command line.

#include "AccountService.h"
#include "HttpFrontend.h"
#include "Log.h"
#include "Secrets.h"
#include "ServerOptions.h"
#include "PostgresStore.h"
#include "SqliteStore.h"
#include "StateFiles.h"
#include "TlsFiles.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <thread>

using namespace accountd;

namespace {

std::string readSecretLine() {
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

const char* userRefusal(int code) {
    switch (code) {
    case -2: return "an account with this e-mail address exists";
    default: return "refused: the address must be a valid e-mail address and the password 6 to 128 bytes";
    }
}

const char* cameraRefusal(int code) {
    switch (code) {
    case -2: return "this account has this camera already";
    case -3: return "no account with this e-mail address";
    case -4: return "this account has the largest number of cameras already";
    default: return "refused: the UID must be 1 to 64 letters, digits, '-' or '_', the name at most 256 bytes of "
                    "UTF-8 and the password at most 256 bytes, without control characters";
    }
}

int serve(const ServerOptions& options, AccountStore& store, Secrets& secrets, ServiceConfig config) {
    // SIGINT and SIGTERM end the server through one waiting thread; no other thread sees them,
    // so they are blocked before the front end starts any thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    TlsFiles tls{{}, options.certificate, options.privateKey};
    std::string error;
    if (options.certificate.empty() && !ensureTlsFiles(options.stateFolder + "/tls", tls, error)) {
        logError("%s", error.c_str());
        return 1;
    }
    std::unique_ptr<HttpFrontend> frontend = HttpFrontend::create(
        tls, {options.threads, options.maxConnections, options.maxQueuedRequests, options.trustedProxies,
              options.testLogRequestLines}, error);
    if (!frontend) {
        logError("%s", error.c_str());
        return 1;
    }
    const int port = frontend->bind(options.host, options.port);
    if (port <= 0) {
        logError("cannot listen on %s port %u", options.host.c_str(), options.port);
        return 1;
    }
    const std::string url = httpsUrl(options.host, static_cast<uint16_t>(port));
    config.publicBaseUrl = options.publicUrl.empty() ? url : options.publicUrl;
    AccountService service(store, secrets, std::move(config));

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        logInfo("stopping on signal %d", signal);
        frontend->stop();
    });

    if (!tls.caCertificate.empty())
        std::cout << "sightbox-accountd: trust certificate " << tls.caCertificate << std::endl;
    std::cout << "sightbox-accountd: outbox " << options.stateFolder << "/outbox" << std::endl;
    std::cout << "sightbox-accountd: listening on " << url << std::endl;
    const bool served = frontend->serve(service);
    if (!served)
        logError("the server stopped listening");
    kill(getpid(), SIGTERM); // wakes the waiting thread when the server ended by itself
    stopper.join();
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    umask(077);
    signal(SIGPIPE, SIG_IGN);
    ServerOptions options;
    std::string error;
    if (!parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "sightbox-accountd: %s\n%s", error.c_str(), serverUsage().c_str());
        return 2;
    }
    if (options.command == ServerOptions::Command::Help) {
        std::cout << serverUsage();
        return 0;
    }
    setQuiet(options.quiet);
    if (!makePrivateFolder(options.stateFolder, error)) {
        logError("%s", error.c_str());
        return 1;
    }
    std::unique_ptr<Secrets> secrets = Secrets::fromKeyFile(options.stateFolder + "/camera-passwords.key", error);
    std::unique_ptr<AccountStore> store;
    if (secrets && options.database.empty())
        store = SqliteStore::open(options.stateFolder + "/accounts.sqlite3", error);
    else if (secrets)
        // One connection per handler thread, one for the recovery mails, one to spare.
        store = PostgresStore::open(options.database, static_cast<std::size_t>(options.threads) + 2, error);
    if (!store) {
        logError("%s", error.c_str());
        return 1;
    }
    ServiceConfig config;
    config.sessionIdleSeconds = options.sessionIdleSeconds;
    config.resetLinkSeconds = options.resetLinkSeconds;
    config.outboxFolder = options.stateFolder + "/outbox";
    config.throttle.perAccount = options.maxLoginFailures;
    config.throttle.perAddress = options.maxLoginFailures * 4;
    config.registrations = {options.maxRegistrations, options.maxRegistrations * 4, 3600};
    config.recoveries = {options.maxRecoveries, options.maxRecoveries * 4, 3600};
    config.maxSessionsPerAccount = static_cast<std::size_t>(options.maxSessionsPerAccount);
    config.testAnswers = options.testAnswers;
    if (options.testLogRequestLines)
        logWarning("test switch --test-log-request-lines is on: request lines are logged whole, with whatever "
                   "passwords older clients put in them");
    if (!config.testAnswers.empty())
        logWarning("test switches are on, these endpoints give made-up answers and do none of their work: %s",
                   describeTestAnswers(config.testAnswers).c_str());

    if (options.command == ServerOptions::Command::Serve)
        return serve(options, *store, *secrets, std::move(config));

    AccountService service(*store, *secrets, std::move(config));
    const std::string& email = options.arguments[0];
    const std::string password = readSecretLine();
    if (options.command == ServerOptions::Command::AddUser) {
        const int code = service.addUser(email, password);
        if (code != 0) {
            std::fprintf(stderr, "sightbox-accountd: add-user %s: %s\n", email.c_str(), userRefusal(code));
            return 1;
        }
        std::cout << "sightbox-accountd: added account " << email << std::endl;
        return 0;
    }
    const std::string& uid = options.arguments[1];
    const int code = service.addCamera(email, uid, options.arguments[2], password);
    if (code != 0) {
        std::fprintf(stderr, "sightbox-accountd: add-camera %s: %s\n", uid.c_str(), cameraRefusal(code));
        return 1;
    }
    std::cout << "sightbox-accountd: added camera " << uid << " to " << email << std::endl;
    return 0;
}
