// A recorder in a process of its own, fed in real time until it is killed: the parent test
// kills it with SIGKILL at a moment of its choosing and checks what the disk kept.
//
//   record_kill_child <working dir>
// Prints "started" once the first frame is handed over.

#include "RecordTestSupport.h"
#include "RecordThread.h"

#include <QDir>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_kill_child <working dir>\n");
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    constexpr double kLoopSeconds = 4.0;
    const auto video = recordtest::videoFrames(78, 320, 240, 25, kLoopSeconds);
    const auto audio = recordtest::audioFrames(kLoopSeconds);

    RecordThread recorder(QStringLiteral("UIDKILL0000000000001"));
    recorder.SetFolderName(QStringLiteral("killed"));
    SMsgAVIoctrlSetVideoQualityReq quality;
    quality.resolution = 2;
    quality.fps = 25;
    recorder.SetVideoQuality(quality);
    recorder.StartRecord();

    const auto start = std::chrono::steady_clock::now();
    for (uint32_t lap = 0;; ++lap) {
        const uint32_t lapMs = lap * static_cast<uint32_t>(kLoopSeconds * 1000);
        std::size_t v = 0;
        std::size_t a = 0;
        while (v < video.size() || a < audio.size()) {
            const bool takeVideo =
                a >= audio.size() || (v < video.size() && video[v].info.timestamp <= audio[a].info.timestamp);
            recordtest::CameraFrame frame = takeVideo ? video[v++] : audio[a++];
            frame.info.timestamp += lapMs;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(frame.info.timestamp));
            const auto* bytes = reinterpret_cast<const char*>(frame.bytes.data());
            if (takeVideo) {
                recorder.OnRecordFrameData(&frame.info, bytes, static_cast<int>(frame.bytes.size()));
            } else {
                recorder.OnRecordListenData(&frame.info, bytes, static_cast<int>(frame.bytes.size()));
            }
            if (lap == 0 && v + a == 1) {
                std::printf("started\n");
                std::fflush(stdout);
            }
        }
    }
}
