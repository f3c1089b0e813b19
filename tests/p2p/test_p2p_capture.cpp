// The camera password never crosses the wire: a loopback capture of a login (right and wrong)
// and of IO-control traffic does not contain it in any form we can think of.

#include "P2PTestFixture.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

using namespace p2ptest;

namespace {

class Capture {
public:
    // Starts tcpdump on the loopback interface; false (with a reason) when it cannot capture here.
    bool start(const std::string& file, std::string& why) {
        errorFile_ = file + ".err";
        pid_ = fork();
        if (pid_ < 0) {
            why = "fork failed";
            return false;
        }
        if (pid_ == 0) {
            const int err = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            // Immediate mode: without it packets wait in the kernel's capture ring until a block
            // fills or a second passes, and a short test stops tcpdump before they are written.
            execlp("tcpdump", "tcpdump", "-i", "lo", "--immediate-mode", "-U", "-n", "-s", "0", "-w",
                   file.c_str(), "tcp or udp", static_cast<char*>(nullptr));
            _exit(127);
        }
        // tcpdump says "listening on lo" once it captures.
        for (int i = 0; i < 100; ++i) {
            std::ifstream err(errorFile_);
            const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
            if (text.find("listening on") != std::string::npos)
                return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                why = "tcpdump cannot capture here: " + text;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        why = "tcpdump did not start capturing";
        return false;
    }
    void stop() {
        if (pid_ <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // lets the last packets be written
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ~Capture() { stop(); }

private:
    pid_t pid_ = -1;
    std::string errorFile_;
};

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

std::string utf16(const std::string& text) {
    std::string wide;
    for (const char c : text) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

} // namespace

TEST_F(P2PFixture, PasswordIsNotInALoopbackCapture) {
    char directory[] = "/tmp/p2p-capture-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string file = std::string(directory) + "/login.pcap";
    Capture capture;
    std::string why;
    if (!capture.start(file, why))
        GTEST_SKIP() << why;

    int sid = -1;
    const int av = connectAndLogin(password, &sid);
    ASSERT_GE(av, 0);
    EXPECT_EQ(avClientStart2(sid, "admin", "Wrong-Horse-4711", 5, nullptr, 0, nullptr),
              P2P_AV_ER_CHANNEL_IN_USE);
    const int second = IOTC_Get_SessionID();
    ASSERT_EQ(IOTC_Connect_ByUID_Parallel(uid.c_str(), second), second);
    EXPECT_EQ(avClientStart2(second, "admin", "Wrong-Horse-4711", 5, nullptr, 0, nullptr),
              P2P_AV_ER_WRONG_PASSWORD);
    // An IO-control message that carries plaintext, to prove the capture sees session traffic.
    const std::string marker = "visible-only-if-unencrypted";
    ASSERT_EQ(avSendIOCtrl(av, ioEcho, marker.data(), static_cast<int>(marker.size())), 0);
    unsigned type = 0;
    char buffer[1024];
    ASSERT_EQ(avRecvIOCtrl(av, &type, buffer, sizeof buffer, 3000), static_cast<int>(marker.size()));
    capture.stop();

    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Probe datagrams carry the UID in clear: without it, this machine's capture sees no loopback
    // packets at all (some sandboxes), and there is nothing to judge.
    if (!contains(bytes, uid))
        GTEST_SKIP() << "tcpdump captured no loopback traffic here (" << bytes.size() << " bytes)";
    EXPECT_FALSE(contains(bytes, marker)) << "session traffic is encrypted";
    for (const std::string& secret : {std::string(password), std::string("Wrong-Horse-4711")}) {
        EXPECT_FALSE(contains(bytes, secret));
        EXPECT_FALSE(contains(bytes, utf16(secret)));
    }
    std::remove(file.c_str());
    std::remove((file + ".err").c_str());
    rmdir(directory);
}
