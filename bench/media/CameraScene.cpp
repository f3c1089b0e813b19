#include "CameraScene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace mediabench {
namespace {

struct Clip {
    std::string path;
    std::string error;
    pid_t owner = 0; // a forked child that exits must not remove the parent's clip
    ~Clip() {
        if (!path.empty() && owner == ::getpid()) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }
};

Clip& clip() {
    static Clip made;
    return made;
}

} // namespace

std::string cameraSceneClip(std::string* error) {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("sightbox-camera-scene-" + std::to_string(::getpid()) + ".mkv"))
                                     .string();
        // Lossless (FFV1), so that only the emulator's encoder shapes what the client decodes.
        const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi "
                                    "-i testsrc2=size=1280x720:rate=25 -t 4 -c:v ffv1 '" +
                                    path + "'";
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path)) {
            clip().error = "cannot make the camera scene with: " + command;
            return;
        }
        clip().path = path;
        clip().owner = ::getpid();
    });
    if (clip().path.empty() && error != nullptr) {
        *error = clip().error;
    }
    return clip().path;
}

} // namespace mediabench
