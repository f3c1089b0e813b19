// camsim: emulated cameras for Sightbox, on the P2P layer's device side.

#include "CommandLine.h"
#include "ControlCommands.h"
#include "Emulator.h"
#include "Log.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Reads control commands until stopped; polls so that a stop is noticed within 200 ms even when
// nobody types (and keeps running, without commands, when standard input is closed).
void readCommands(camsim::Emulator& emulator, const std::atomic<bool>& stopping) {
    std::string pending;
    while (!stopping) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, 200);
        if (ready <= 0 || (input.revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            return; // closed: run on without commands
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const std::string answer = camsim::runControlCommand(emulator, line);
            if (!answer.empty()) {
                std::cout << answer << std::endl;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    camsim::CommandLine commandLine;
    std::string error;
    if (!camsim::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &commandLine, &error)) {
        std::fprintf(stderr, "camsim: %s\n\n%s", error.c_str(), camsim::commandLineUsage());
        return 2;
    }
    if (commandLine.help) {
        std::fputs(camsim::commandLineUsage(), stdout);
        return 0;
    }
    camsim::setDebugLogging(commandLine.verbose);

    // Signals are taken by sigwait below, so every thread started from here on blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<camsim::Emulator> emulator = camsim::Emulator::start(commandLine.emulator, &error);
    if (!emulator) {
        std::fprintf(stderr, "camsim: %s\n", error.c_str());
        return 1;
    }
    // The one place a password is shown: the owner of the emulator needs it to add the camera.
    for (std::size_t i = 0; i < emulator->cameraCount(); ++i) {
        camsim::Camera& camera = emulator->camera(i);
        std::cout << "camera " << (i + 1) << ": uid " << camera.uid() << "  name \"" << camera.name()
                  << "\"  password " << camera.password() << std::endl;
    }
    std::cout << "camsim: LAN probe port " << emulator->host().lanProbePort() << std::endl;
    if (camsim::RtspServer* rtsp = emulator->rtsp()) {
        std::cout << "camsim: RTSP port " << rtsp->port() << std::endl;
        for (std::size_t i = 0; i < emulator->cameraCount(); ++i) {
            std::cout << "camera " << (i + 1) << ": rtsp " << rtsp->url("/camera" + std::to_string(i + 1))
                      << std::endl;
            if (camsim::OnvifService* onvif = emulator->onvif(i)) {
                std::cout << "camera " << (i + 1) << ": onvif " << onvif->address() << std::endl;
            }
        }
    }
    std::cout << "camsim: " << emulator->cameraCount() << " camera(s) running; Ctrl+C stops" << std::endl;

    std::atomic<bool> stopping{false};
    std::thread commands([&] { readCommands(*emulator, stopping); });
    int signal = 0;
    sigwait(&signals, &signal);
    camsim::logInfo("stopping on signal %d", signal);
    stopping = true;
    commands.join();
    emulator.reset();
    return 0;
}
