#include "Emulator.h"

#include "Log.h"

#include <algorithm>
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
    if (options.rtsp) {
        emulator->m_rtspOptions = options.rtsp;
        emulator->m_rtsp = emulator->startRtsp(*options.rtsp, error);
        if (!emulator->m_rtsp) {
            return nullptr;
        }
        // The port actually bound, so that a restart comes back where clients look.
        emulator->m_rtspOptions->port = emulator->m_rtsp->port();
    }
    if (options.onvif) {
        if (!options.rtsp) {
            *error = "ONVIF needs the RTSP server (its profiles name the RTSP streams)";
            return nullptr;
        }
        for (std::size_t i = 0; i < emulator->m_cameras.size(); ++i) {
            Camera* camera = emulator->m_cameras[i].get();
            OnvifServiceOptions service = *options.onvif;
            service.user = options.rtsp->user;
            service.password = options.rtsp->password;
            if (service.port != 0) {
                service.port = static_cast<std::uint16_t>(service.port + i);
            }
            OnvifCameraView view;
            view.name = camera->name();
            view.mainFormat = camera->currentVideoFormat();
            view.subFormat = view.mainFormat;
            view.subFormat.width = 640;
            view.subFormat.height = 360;
            const std::string path = "/camera" + std::to_string(i + 1);
            view.mainUri = emulator->m_rtsp->url(path);
            view.subUri = emulator->m_rtsp->url(path + "/sub");
            view.panTilt = camera->options().panTilt;
            view.ptz = [camera](const SMsgAVIoctrlPtzCmd& command) { return camera->applyPtz(command); };
            view.presets = [camera] { return camera->ptzPresets(); };
            std::unique_ptr<OnvifService> started = OnvifService::start(service, std::move(view), error);
            if (!started) {
                return nullptr;
            }
            emulator->m_onvif.push_back(std::move(started));
        }
    }
    return emulator;
}

std::unique_ptr<RtspServer> Emulator::startRtsp(const RtspServerOptions& options, std::string* error) {
    std::vector<RtspStream> streams;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        Camera* camera = m_cameras[i].get();
        const std::string path = "/camera" + std::to_string(i + 1);
        const VideoFormat main = camera->currentVideoFormat();
        RtspStream live;
        live.path = path;
        live.format = main;
        live.loop = [camera] { return camera->currentLoop(); };
        live.audio = camera->options().microphone;
        live.stalled = &camera->misbehaviour().stalled;
        streams.push_back(live);

        // A second, smaller stream as cameras offer for grids; built when first asked for.
        RtspStream sub = live;
        sub.path = path + "/sub";
        sub.format.width = 640;
        sub.format.height = 360;
        sub.format.bitrateKbps = std::max(64, main.bitrateKbps / 4);
        LoopLibrary* loops = m_loops.get();
        const VideoFormat subFormat = sub.format;
        sub.loop = [loops, subFormat] {
            std::string ignored;
            return loops->get(subFormat, &ignored);
        };
        streams.push_back(sub);
    }
    return RtspServer::start(options, std::move(streams), error);
}

bool Emulator::restartRtsp(std::string* error) {
    if (!m_rtspOptions) {
        *error = "RTSP is not served";
        return false;
    }
    m_rtsp.reset();
    m_rtsp = startRtsp(*m_rtspOptions, error);
    return m_rtsp != nullptr;
}

Emulator::~Emulator() {
    m_onvif.clear();
    m_rtsp.reset();
    // The RTSP clients go first (their feeders read the cameras' loops), then the cameras leave
    // the host (their handlers refer to them), then the host and its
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
