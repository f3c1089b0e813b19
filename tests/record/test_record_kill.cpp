// A recorder killed with SIGKILL at random moments: the repair turns what it left into complete,
// seekable AVI files that lack at most the last two seconds.

#include "RecordTestSupport.h"
#include "record/RecordingRepair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace recordtest;

namespace {

// Starts the child recorder and returns its pid and when it handed over its first frame.
pid_t startChild(const QString& workingDir, std::chrono::steady_clock::time_point* started) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const QByteArray dir = workingDir.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(RECORD_KILL_CHILD, RECORD_KILL_CHILD, dir.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* out = fdopen(pipeFds[0], "r");
    char line[64] = {};
    const bool ok =
        out != nullptr && std::fgets(line, sizeof line, out) != nullptr && std::string(line) == "started\n";
    *started = std::chrono::steady_clock::now();
    if (out != nullptr) {
        std::fclose(out);
    }
    if (!ok) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(RecordKill, RepairKeepsAllButTheLastTwoSeconds) {
    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(2500, 5000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    for (int trial = 0; trial < 3; ++trial) {
        WorkingTree tree;
        std::chrono::steady_clock::time_point started;
        const pid_t pid = startChild(tree.root() + QStringLiteral("/bin"), &started);
        ASSERT_GT(pid, 0);
        const int waitMs = killAfterMs(random);
        std::this_thread::sleep_until(started + std::chrono::milliseconds(waitMs));
        const double recorded =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const QString folder = tree.videoFolder(QStringLiteral("killed"));
        const QStringList files = aviFiles(folder);
        ASSERT_EQ(files.size(), 1) << "trial " << trial;
        EXPECT_FALSE(record::IsCompleteAvi(files[0]));
        // Even before the repair FFmpeg reads the file from the front.
        EXPECT_GT(readFile(files[0]).videoPackets, 0);

        EXPECT_EQ(record::RepairInterruptedRecordings(folder), 1);
        ASSERT_EQ(aviFiles(folder), files) << "the repair leaves one file under the same name";
        EXPECT_TRUE(record::IsCompleteAvi(files[0]));
        const FileFacts facts = readFile(files[0]);
        EXPECT_EQ(facts.streams, 2);
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_TRUE(facts.seekable) << "trial " << trial;
        EXPECT_GE(facts.duration, recorded - 2.0) << "killed after " << recorded << " s";
        EXPECT_LE(facts.duration, recorded + 0.2);
        EXPECT_NEAR(facts.videoPackets / 25.0, facts.duration, 0.2);
        // A second pass finds nothing more to do.
        EXPECT_EQ(record::RepairInterruptedRecordings(folder), 0);
    }
}

} // namespace
