// A viewer that stops reading (frozen with SIGSTOP in a process of its own) pushes back through
// TCP: the camera's send backlog grows, and from then on the camera drops video up to the next key
// frame instead of letting the viewer fall behind. The viewer sees the gap in the frame numbers and
// only ever resumes at a key frame.

#include "P2PTestFixture.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

using namespace p2ptest;

namespace {

// The viewer process with a pipe to its stdin and one from its stdout.
class StalledClient {
public:
    bool start(const std::string& uid, uint16_t probePort) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return false;
        const std::string port = std::to_string(probePort);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            execl(P2P_STALLED_CLIENT, P2P_STALLED_CLIENT, uid.c_str(), password, port.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input_ = fdopen(toChild[1], "w");
        output_ = fdopen(fromChild[0], "r");
        return pid_ > 0 && input_ != nullptr && output_ != nullptr;
    }
    std::string readLine() {
        char line[64];
        if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr)
            return {};
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    void say(const char* line) {
        std::fputs(line, input_);
        std::fflush(input_);
    }
    void signal(int number) { kill(pid_, number); }
    ~StalledClient() {
        if (pid_ > 0) {
            kill(pid_, SIGCONT);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (input_ != nullptr)
            std::fclose(input_);
        if (output_ != nullptr)
            std::fclose(output_);
    }

private:
    pid_t pid_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
};

struct Received {
    unsigned frameNo;
    bool key;
};

} // namespace

TEST_F(P2PFixture, CameraDropsToTheNextKeyFrameForAViewerThatStopsReading) {
    StalledClient viewer;
    ASSERT_TRUE(viewer.start(uid, host->lanProbePort()));
    ASSERT_EQ(viewer.readLine(), "ready");
    auto channel = cameraChannel();
    ASSERT_TRUE(channel);

    // 100 KB frames, a key frame every 25; paced so that a reading viewer would keep up easily.
    const std::vector<uint8_t> payload(100000, 7);
    unsigned sent = 0;
    auto send = [&](unsigned count, int paceMs = 2) {
        for (unsigned i = 0; i < count; ++i) {
            ++sent;
            channel->sendVideo(frameInfo(78, sent % 25 == 1), payload);
            std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
        }
    };
    viewer.signal(SIGSTOP);
    send(150); // 15 MB: more than loopback's socket buffers and the camera's 1 MB backlog hold
    ASSERT_GT(channel->stats().SendDroppedQueueFull, 0u) << "the frozen viewer made the camera drop";
    // The viewer reads again while the camera keeps sending: the backlog drains in the middle of a
    // group of pictures, and the camera must still wait for the next key frame.
    viewer.signal(SIGCONT);
    viewer.say("go\n");
    send(130);
    // A slow viewer (a loaded machine, a sanitizer build) may still be catching up; it is live
    // again once a whole group of pictures, sent at a gentler pace, goes through without a drop.
    for (int round = 0; round < 20; ++round) {
        const uint64_t before = channel->stats().SendDroppedQueueFull;
        send(25, 20);
        if (channel->stats().SendDroppedQueueFull == before)
            break;
    }
    const uint64_t dropped = channel->stats().SendDroppedQueueFull;

    std::vector<Received> frames;
    for (std::string line = viewer.readLine(); !line.empty() && line != "end"; line = viewer.readLine()) {
        std::istringstream fields(line);
        Received frame{};
        fields >> frame.frameNo >> frame.key;
        frames.push_back(frame);
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().frameNo, 1u);
    EXPECT_EQ(frames.back().frameNo, sent) << "the viewer is live again at the end";
    EXPECT_EQ(frames.size() + dropped, sent) << "every frame is either received or counted as dropped";
    int gaps = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        ASSERT_GT(frames[i].frameNo, frames[i - 1].frameNo);
        if (frames[i].frameNo != frames[i - 1].frameNo + 1) {
            ++gaps;
            EXPECT_TRUE(frames[i].key) << "frame " << frames[i].frameNo << " after a gap is not a key frame";
        }
    }
    EXPECT_GE(gaps, 1);
}
