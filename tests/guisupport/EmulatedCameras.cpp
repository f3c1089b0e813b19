#include "EmulatedCameras.h"

#include "p2p/P2PConfig.h"

namespace guitest {

namespace {

std::vector<camsim::CameraOptions> DefaultCameras(int count) {
    return std::vector<camsim::CameraOptions>(static_cast<std::size_t>(count));
}

} // namespace

void SetClientP2PEnvironment(const QString& lanTargets) {
    qputenv("SIGHTBOX_DEPLOYMENT_INI", "/nonexistent/deployment.ini");
    qputenv("SIGHTBOX_P2P_LAN_TARGETS", lanTargets.toLatin1());
    // Port 1 on loopback: nothing listens there, so the relay path fails at once.
    qputenv("SIGHTBOX_P2P_RELAY_HOSTS", "127.0.0.1:1");
    qputenv("SIGHTBOX_P2P_CONNECT_TIMEOUT_MS", "1000");
    qputenv("SIGHTBOX_P2P_PROBE_INTERVAL_MS", "50");
    qputenv("SIGHTBOX_P2P_KEEPALIVE_INTERVAL_MS", "200");
    qputenv("SIGHTBOX_P2P_KEEPALIVE_TIMEOUT_MS", "1000");
}

EmulatedCameras::EmulatedCameras(int count) : EmulatedCameras(DefaultCameras(count)) {}

EmulatedCameras::EmulatedCameras(std::vector<camsim::CameraOptions> cameras, std::uint64_t receiveRate,
                                 std::optional<camsim::RtspServerOptions> rtsp) {
    camsim::EmulatorOptions options;
    options.stateRoot = m_stateRoot.path().toStdString();
    options.loopSeconds = 1;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        if (cameras[i].password.empty()) {
            cameras[i].password = "pass" + std::to_string(i);
        }
        if (cameras[i].name.empty()) {
            cameras[i].name = "Camera " + std::to_string(i);
        }
    }
    options.cameras = std::move(cameras);
    p2p::P2PConfig config;
    config.relayHosts.clear();
    config.lanPort = 0;
    config.keepaliveIntervalMs = 200;
    config.keepaliveTimeoutMs = 1000;
    config.deviceReceiveRate = receiveRate;
    options.config = config;
    options.rtsp = std::move(rtsp);
    std::string error;
    m_emulator = camsim::Emulator::start(std::move(options), &error);
    if (!m_emulator) {
        m_error = QString::fromStdString(error);
        return;
    }
    m_probeTarget = QStringLiteral("127.0.0.1:%1").arg(m_emulator->host().lanProbePort());
    SetClientP2PEnvironment(m_probeTarget);
}

EmulatedCameras::~EmulatedCameras() = default;

QString EmulatedCameras::Uid(std::size_t index) const {
    return QString::fromStdString(m_emulator->camera(index).uid());
}

QString EmulatedCameras::Password(std::size_t index) const {
    return QString::fromStdString(m_emulator->camera(index).password());
}

QString EmulatedCameras::Name(std::size_t index) const {
    return QString::fromStdString(m_emulator->camera(index).name());
}

} // namespace guitest
