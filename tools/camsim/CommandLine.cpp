#include "CommandLine.h"

#include <charconv>
#include <fstream>

namespace camsim {

namespace {

bool parseNumber(const std::string& text, double* value) {
    try {
        std::size_t used = 0;
        *value = std::stod(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool parseInteger(const std::string& text, int* value) {
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return code == std::errc() && end == text.data() + text.size();
}

bool parseHostPort(const std::string& text, p2p::HostPort* result) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    int port = 0;
    if (!parseInteger(text.substr(colon + 1), &port) || port <= 0 || port > 65535) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    result->host = host;
    result->port = static_cast<uint16_t>(port);
    return true;
}

struct Group {
    CameraOptions options;
    int count = 1;
};

} // namespace

const char* commandLineUsage() {
    return "usage: camsim --state DIR [--cameras N] [camera options] [--and [camera options] ...]\n"
           "              [--video SOURCE] [--loop-seconds S] [--relay HOST:PORT] [--verbose]\n"
           "\n"
           "camera options (for the group they follow):\n"
           "  --cameras N          number of cameras of this kind (default 1)\n"
           "  --password TEXT      login password (default: the stored one, or random at first start)\n"
           "  --name TEXT          display name (default: the stored one, or \"Camera <n>\")\n"
           "  --codec h264|h265|mjpeg  video codec (default h264)\n"
           "  --audio alaw|adpcm|none  microphone codec (default alaw)\n"
           "  --ptz                pan/tilt head with preset points\n"
           "  --no-wifi            no Wi-Fi\n"
           "  --no-sd              no memory card\n"
           "  --no-speaker         no speaker (talk is refused)\n"
           "  --event-interval S   raise a motion alarm every S seconds (default: only on demand)\n"
           "  --reboot-time S      how long a reboot takes (default 5)\n"
           "  --talk-wav FILE      write the talk audio the camera receives to FILE\n"
           "  --refuse-logins      refuse every password from the start\n"
           "  --receive-rate B     read at most B bytes a second from a client, a camera on a slow link\n"
           "                       (default: the P2P setting device_receive_rate; 0 = no limit)\n"
           "\n"
           "global options:\n"
           "  --state DIR          where each camera keeps its key, settings and card (required)\n"
           "  --video SOURCE       a file or URL libavformat opens, instead of the test pattern\n"
           "  --loop-seconds S     length of the encoded video loop (default 10)\n"
           "  --relay HOST:PORT    register the cameras with this relay server\n"
           "  --rtsp-port PORT     also serve every camera over RTSP on 127.0.0.1:PORT (0: any free port)\n"
           "  --rtsp-user NAME     RTSP user name for digest authentication (default admin)\n"
           "  --rtsp-password TEXT ask RTSP clients for this password (default: no authentication)\n"
           "  --rtsp-password-file FILE  the same, from the first line of FILE\n"
           "  --onvif-port PORT    answer ONVIF on 127.0.0.1: camera n on PORT+n-1 (0: free ports; needs\n"
           "                       --rtsp-port; the RTSP user and password log in)\n"
           "  --onvif-clock-offset S  the cameras' clock runs S seconds apart from this machine's\n"
           "  --verbose            log every command received\n"
           "\n"
           "While running, commands on standard input control the cameras (\"help\" lists them).\n";
}

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine* result, std::string* error) {
    CommandLine line;
    std::vector<Group> groups(1);
    RtspServerOptions rtsp;
    bool rtspWanted = false;
    OnvifServiceOptions onvif;
    bool onvifWanted = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        Group& group = groups.back();
        const auto value = [&](std::string* out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
                *error = option + " needs a value";
                return false;
            }
            *out = arguments[++i];
            return true;
        };
        const auto seconds = [&](double* out, double minimum) {
            std::string text;
            if (!value(&text)) {
                return false;
            }
            if (!parseNumber(text, out) || *out < minimum) {
                *error = option + ": '" + text + "' is not a number of seconds of at least " +
                         std::to_string(static_cast<int>(minimum));
                return false;
            }
            return true;
        };
        std::string text;
        double number = 0;
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--state") {
            if (!value(&line.emulator.stateRoot)) {
                return false;
            }
        } else if (option == "--and") {
            groups.emplace_back();
        } else if (option == "--cameras") {
            if (!value(&text)) {
                return false;
            }
            if (!parseInteger(text, &group.count) || group.count < 1 || group.count > 200) {
                *error = "--cameras: '" + text + "' is not a number from 1 to 200";
                return false;
            }
        } else if (option == "--password") {
            if (!value(&group.options.password)) {
                return false;
            }
            if (group.options.password.size() > 31) {
                *error = "--password: at most 31 characters (the password field of the command set)";
                return false;
            }
        } else if (option == "--name") {
            if (!value(&group.options.name)) {
                return false;
            }
        } else if (option == "--codec") {
            if (!value(&text)) {
                return false;
            }
            if (text == "h264") {
                group.options.videoCodec = VideoCodec::H264;
            } else if (text == "h265") {
                group.options.videoCodec = VideoCodec::Hevc;
            } else if (text == "mjpeg") {
                group.options.videoCodec = VideoCodec::Mjpeg;
            } else {
                *error = "--codec: '" + text + "' is not h264, h265 or mjpeg";
                return false;
            }
        } else if (option == "--audio") {
            if (!value(&text)) {
                return false;
            }
            group.options.microphone = text != "none";
            if (text == "alaw") {
                group.options.audioCodec = AudioCodec::ALaw;
            } else if (text == "adpcm") {
                group.options.audioCodec = AudioCodec::Adpcm;
            } else if (text != "none") {
                *error = "--audio: '" + text + "' is not alaw, adpcm or none";
                return false;
            }
        } else if (option == "--ptz") {
            group.options.panTilt = true;
        } else if (option == "--no-wifi") {
            group.options.wifi = false;
        } else if (option == "--no-sd") {
            group.options.sdCard = false;
        } else if (option == "--no-speaker") {
            group.options.speaker = false;
        } else if (option == "--refuse-logins") {
            group.options.refuseLogins = true;
        } else if (option == "--receive-rate") {
            if (!value(&text)) {
                return false;
            }
            std::uint64_t rate = 0;
            const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), rate);
            if (code != std::errc() || end != text.data() + text.size()) {
                *error = "--receive-rate: '" + text + "' is not a number of bytes a second (0 = no limit)";
                return false;
            }
            group.options.receiveRate = rate;
        } else if (option == "--event-interval") {
            if (!seconds(&number, 0)) {
                return false;
            }
            group.options.eventInterval = std::chrono::milliseconds(static_cast<long long>(number * 1000));
        } else if (option == "--reboot-time") {
            if (!seconds(&number, 0)) {
                return false;
            }
            group.options.rebootTime = std::chrono::milliseconds(static_cast<long long>(number * 1000));
        } else if (option == "--talk-wav") {
            if (!value(&group.options.talkWavPath)) {
                return false;
            }
        } else if (option == "--video") {
            if (!value(&line.emulator.videoSource)) {
                return false;
            }
        } else if (option == "--loop-seconds") {
            if (!seconds(&number, 1)) {
                return false;
            }
            line.emulator.loopSeconds = number;
        } else if (option == "--rtsp-port") {
            if (!value(&text)) {
                return false;
            }
            int port = 0;
            if (!parseInteger(text, &port) || port < 0 || port > 65535) {
                *error = "--rtsp-port: '" + text + "' is not a port from 0 to 65535";
                return false;
            }
            rtsp.port = static_cast<std::uint16_t>(port);
            rtspWanted = true;
        } else if (option == "--rtsp-user") {
            if (!value(&rtsp.user) || rtsp.user.empty()) {
                *error = "--rtsp-user needs a name";
                return false;
            }
        } else if (option == "--rtsp-password") {
            if (!value(&rtsp.password)) {
                return false;
            }
        } else if (option == "--rtsp-password-file") {
            // From a file, so that the password is not on the command line for others to read.
            if (!value(&text)) {
                return false;
            }
            std::ifstream file(text);
            if (!file || !std::getline(file, rtsp.password) || rtsp.password.empty()) {
                *error = "--rtsp-password-file: cannot read a password from '" + text + "'";
                return false;
            }
        } else if (option == "--onvif-port") {
            if (!value(&text)) {
                return false;
            }
            int port = 0;
            if (!parseInteger(text, &port) || port < 0 || port > 65535) {
                *error = "--onvif-port: '" + text + "' is not a port from 0 to 65535";
                return false;
            }
            onvif.port = static_cast<std::uint16_t>(port);
            onvifWanted = true;
        } else if (option == "--onvif-clock-offset") {
            if (!value(&text)) {
                return false;
            }
            int offset = 0;
            if (!parseInteger(text, &offset)) {
                *error = "--onvif-clock-offset: '" + text + "' is not a number of seconds";
                return false;
            }
            onvif.clockOffset = std::chrono::seconds(offset);
        } else if (option == "--relay") {
            if (!value(&text)) {
                return false;
            }
            p2p::HostPort relay;
            if (!parseHostPort(text, &relay)) {
                *error = "--relay: '" + text + "' is not HOST:PORT";
                return false;
            }
            line.emulator.relay = relay;
        } else if (option == "--verbose") {
            line.verbose = true;
        } else {
            *error = "unknown option '" + option + "'";
            return false;
        }
    }
    if (line.help) {
        *result = line;
        return true;
    }
    if (line.emulator.stateRoot.empty()) {
        *error = "--state DIR is required: each camera keeps its key there, so it keeps its UID";
        return false;
    }
    if (!rtsp.password.empty() && !rtspWanted) {
        *error = "--rtsp-password needs --rtsp-port";
        return false;
    }
    if (rtspWanted) {
        line.emulator.rtsp = rtsp;
    }
    if (onvifWanted) {
        if (!rtspWanted) {
            *error = "--onvif-port needs --rtsp-port";
            return false;
        }
        line.emulator.onvif = onvif;
    }
    int total = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (int n = 1; n <= groups[g].count; ++n) {
            CameraOptions options = groups[g].options;
            if (groups[g].count > 1 && !options.name.empty()) {
                options.name += " " + std::to_string(n);
            }
            if (groups[g].count > 1 && !options.talkWavPath.empty()) {
                options.talkWavPath += "." + std::to_string(n) + ".wav";
            }
            line.emulator.cameras.push_back(options);
            ++total;
        }
    }
    if (total > 200) {
        *error = "at most 200 cameras in one process";
        return false;
    }
    *result = line;
    return true;
}

} // namespace camsim
