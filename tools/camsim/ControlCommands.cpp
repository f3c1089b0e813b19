#include "ControlCommands.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace camsim {

namespace {

const char* kHelp =
    "commands: <camera|all> event [type] | reboot | drop-session | go-away | come-back |\n"
    "  silent on|off | stall on|off | refuse-logins on|off | drop-frames N | truncate-frames N |\n"
    "  wrong-length N | refuse-firmware on|off | resolution INDEX | codec h264|h265|mjpeg | status";

bool toInt(const std::string& text, int* value) {
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return code == std::errc() && end == text.data() + text.size();
}

std::string status(Camera& camera) {
    const VideoFormat format = camera.currentVideoFormat();
    const CameraCounters& c = camera.counters();
    std::ostringstream out;
    out << camera.uid() << " \"" << camera.name() << "\" " << (camera.online() ? "online" : "offline") << ", "
        << camera.sessionCount() << " session(s), " << format.describe() << ", video frames "
        << c.media.videoFrames << ", audio frames " << c.media.audioFrames << ", talk frames "
        << c.talkFrames;
    return out.str();
}

// Applies one command to one camera; returns an error text or "".
std::string apply(Camera& camera, const std::string& command, const std::string& argument) {
    Misbehaviour& faults = camera.misbehaviour();
    const auto onOff = [&](std::atomic<bool>& flag) -> std::string {
        if (argument != "on" && argument != "off") {
            return command + " takes on or off";
        }
        flag = argument == "on";
        return "";
    };
    const auto count = [&](std::atomic<int>& counter) -> std::string {
        int n = 0;
        if (!toInt(argument, &n) || n < 0) {
            return command + " takes a count";
        }
        counter = n;
        return "";
    };
    if (command == "event") {
        int type = 1;
        if (!argument.empty() && !toInt(argument, &type)) {
            return "event takes a numeric type";
        }
        camera.raiseEvent(static_cast<std::uint32_t>(type));
    } else if (command == "reboot") {
        camera.reboot();
    } else if (command == "drop-session") {
        camera.dropSessions();
    } else if (command == "go-away") {
        camera.goAway();
    } else if (command == "come-back") {
        camera.comeBack();
    } else if (command == "silent") {
        return onOff(faults.silent);
    } else if (command == "stall") {
        return onOff(faults.stalled);
    } else if (command == "refuse-logins") {
        return onOff(faults.refuseLogins);
    } else if (command == "refuse-firmware") {
        return onOff(faults.refuseFirmware);
    } else if (command == "drop-frames") {
        return count(faults.dropVideoFrames);
    } else if (command == "truncate-frames") {
        return count(faults.truncateVideoFrames);
    } else if (command == "wrong-length") {
        return count(faults.wrongLengthReplies);
    } else if (command == "resolution") {
        int index = 0;
        if (!toInt(argument, &index) || index < 1 || index > 8) {
            return "resolution takes an index from 1 to 8";
        }
        camera.changeStream(index, std::nullopt);
    } else if (command == "codec") {
        if (argument != "h264" && argument != "h265" && argument != "mjpeg") {
            return "codec takes h264, h265 or mjpeg";
        }
        camera.changeStream(std::nullopt, argument == "h264"   ? VideoCodec::H264
                                          : argument == "h265" ? VideoCodec::Hevc
                                                               : VideoCodec::Mjpeg);
    } else if (command != "status") {
        return "unknown command '" + command + "'";
    }
    return "";
}

} // namespace

std::string runControlCommand(Emulator& emulator, const std::string& line) {
    std::istringstream in(line);
    std::string target;
    std::string command;
    std::string argument;
    in >> target >> command >> argument;
    if (target.empty()) {
        return "";
    }
    if (target == "help") {
        return kHelp;
    }
    if (command.empty()) {
        return "error: no command; " + std::string(kHelp);
    }
    std::vector<Camera*> cameras;
    int number = 0;
    for (std::size_t i = 0; i < emulator.cameraCount(); ++i) {
        Camera& camera = emulator.camera(i);
        if (target == "all" || target == camera.uid() ||
            (toInt(target, &number) && number == static_cast<int>(i + 1))) {
            cameras.push_back(&camera);
        }
    }
    if (cameras.empty()) {
        return "error: no camera '" + target + "'";
    }
    std::string output;
    for (Camera* camera : cameras) {
        const std::string problem = apply(*camera, command, argument);
        if (!problem.empty()) {
            return "error: " + problem;
        }
        if (!output.empty()) {
            output += "\n";
        }
        output += command == "status" ? status(*camera) : camera->uid() + ": " + command + " done";
    }
    return output;
}

} // namespace camsim
