// Linked into every test program: it runs in a working directory of its own,
// "$TMPDIR/sightbox-test-XXXXXX/bin", made before main and removed when the program ends.
//
// The libraries write their logs to "../log" from the working directory, and the program keeps
// "../temp" and "../conf" beside it. From the one build folder, test programs running side by side
// all wrote into one log folder, where files are named by the millisecond they were started (two
// programs could append to one file), and a test that reads the log read every other program's
// lines as well.

#include "PrivateWorkingDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateWorkingDirectory {
public:
    PrivateWorkingDirectory() {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/sightbox-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "test working directory: mkdtemp(%s) failed: %s\n", pattern.c_str(),
                         std::strerror(errno));
            return;
        }
        m_root = pattern;
        m_owner = ::getpid();
        const std::filesystem::path bin = m_root / "bin";
        std::error_code error;
        std::filesystem::create_directory(bin, error);
        if (error || ::chdir(bin.c_str()) != 0) {
            std::fprintf(stderr, "test working directory: %s not usable: %s\n", bin.c_str(),
                         error ? error.message().c_str() : std::strerror(errno));
        }
    }

    ~PrivateWorkingDirectory() { Remove(); }

    void Remove() {
        // A forked child that ends through exit() must not take its parent's directory along.
        if (m_root.empty() || ::getpid() != m_owner) {
            return;
        }
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
        m_root.clear();
    }

    PrivateWorkingDirectory(const PrivateWorkingDirectory&) = delete;
    PrivateWorkingDirectory& operator=(const PrivateWorkingDirectory&) = delete;

private:
    std::filesystem::path m_root;
    pid_t m_owner = 0;
};

PrivateWorkingDirectory workingDirectory;

} // namespace

void testsupport::RemovePrivateWorkingDirectory() {
    workingDirectory.Remove();
}
