#include "Emulator.h"

#include "Log.h"

#include <filesystem>

namespace camsim {

std::unique_ptr<Emulator> Emulator::start(EmulatorOptions options, std::string* error) {
    std::unique_ptr<Emulator> emulator(new Emulator());
    emulator->m_scheduler = std::make_unique<Scheduler>();
    emulator->m_loops = std::make_unique<LoopLibrary>(options.videoSource, options.loopSeconds);

    p2p::DeviceHostOptions hostOptions;
    hostOptions.config = options.config ? *options.config : p2p::loadP2PConfig();
    if (options.relay) {
        hostOptions.config.relayHosts = {*options.relay};
    }
    std::string hostError;
    emulator->m_host = p2p::DeviceHost::create(hostOptions, &hostError);
    if (!emulator->m_host) {
        *error = "cannot start the P2P device host: " + hostError;
        return nullptr;
    }

    CameraEnvironment environment{emulator->m_host, emulator->m_scheduler.get(), emulator->m_loops.get()};
    for (std::size_t i = 0; i < options.cameras.size(); ++i) {
        CameraOptions cameraOptions = options.cameras[i];
        const int number = static_cast<int>(i + 1);
        if (cameraOptions.stateDirectory.empty()) {
            cameraOptions.stateDirectory =
                (std::filesystem::path(options.stateRoot) / ("camera" + std::to_string(number))).string();
        }
        std::unique_ptr<Camera> camera = Camera::create(cameraOptions, number, environment, error);
        if (!camera) {
            *error = "camera " + std::to_string(number) + ": " + *error;
            return nullptr;
        }
        emulator->m_cameras.push_back(std::move(camera));
    }
    return emulator;
}

Emulator::~Emulator() {
    // Cameras leave the host first (their handlers refer to them), then the host and its
    // threads stop, then nothing is left to pace.
    m_cameras.clear();
    if (m_host) {
        m_host->stop();
    }
    if (m_scheduler) {
        m_scheduler->stop();
    }
}

} // namespace camsim
