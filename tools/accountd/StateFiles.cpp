/*
 * Creates the private state folder and reads and writes whole files; a failed create or write puts
 * the reason in error, a failed read only returns false.
 */
#include "StateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace accountd {

bool makePrivateFolder(const std::string& path, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code) {
        error = "cannot create the folder " + path + ": " + code.message();
        return false;
    }
    // Done for a folder that already existed too, so wider permissions are narrowed. Parents
    // created on the way are not changed.
    if (chmod(path.c_str(), 0700) != 0) {
        error = "cannot restrict the folder " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool writePrivateFile(const std::string& path, const std::string& bytes, std::string& error) {
    // The .part file lies beside the target, so rename stays within one file system and replaces
    // the old file in one step. A failed write leaves the old content in place.
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // open applies its mode only to a file it creates, so a leftover .part file needs fchmod.
    // fsync precedes rename so that the final name never gets unsynced content.
    const bool synced = fchmod(fd, 0600) == 0 && fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot store " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool readPrivateFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace accountd
