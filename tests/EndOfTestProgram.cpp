// Linked into every test program. A program in which the toolkit's sound engine runs ends right
// after its last test, without the exit-time teardown.
//
// Qt 6.4's PulseAudio engine disconnects from the sound server at teardown without holding its
// main-loop lock. The test sound server is shared by every test program, and each stream another
// program starts or stops sends an event to all of them; when one arrives during that disconnect,
// the engine's main-loop thread and the exiting thread both work on the client library's queue and
// the program aborts ("Assertion 'q->front' failed") after all its tests passed.

#include "PrivateWorkingDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The PulseAudio client library names the thread of a threaded main loop "threaded-ml".
bool SoundEngineRuns() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "threaded-ml") {
            return true;
        }
    }
    return false;
}

class EndWithoutSoundTeardown : public testing::EmptyTestEventListener {
    // Called once every result is printed (end events reach this listener before the printers'
    // own end-of-program step, which only writes a requested XML or JSON report).
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        if (!SoundEngineRuns()) {
            return;
        }
        std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
        // What the leak check at exit would have said; it ends the program itself on a leak.
        __lsan_do_leak_check();
#endif
        testsupport::RemovePrivateWorkingDirectory();
        ::_exit(unit.Passed() ? 0 : 1);
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EndWithoutSoundTeardown);
    return true;
}();

} // namespace
