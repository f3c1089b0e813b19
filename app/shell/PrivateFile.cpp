/*
 * Stores and loads small key files through direct POSIX calls, because ownership, mode bits and
 * symbolic links have to be checked on the very object that is used. The functions share no state,
 * so the order is up to the caller: EnsureDirectory comes first, since CreateExclusive does not
 * make the folder its temporary file needs. A true result from CreateExclusive may mean that
 * another process's file stayed, so only a later Read tells which bytes are in force.
 */
#include "PrivateFile.h"

#include "AppLog.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

// Closes a POSIX descriptor on every path out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor number twice, and the second close could hit a file
    // opened in between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool EnsureDirectory(const QByteArray& path) {
    if (!QDir().mkpath(QString::fromLocal8Bit(path))) {
        g_appLog.Error("Cannot create the key directory %s.", path.constData());
        return false;
    }
    struct stat info {};
    // lstat does not follow a link, so a symbolic link at this path fails S_ISDIR even when it
    // points to a directory.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        g_appLog.Error("The key directory %s is not a directory of this user.", path.constData());
        return false;
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        g_appLog.Error("Cannot restrict the key directory %s: %s.", path.constData(), std::strerror(errno));
        return false;
    }
    return true;
}

ReadResult Read(const QByteArray& path, int size, QByteArray* bytes) {
    // With O_NOFOLLOW a symbolic link as the last component fails to open with an error other than
    // ENOENT, so even a dangling link ends as Unusable and not as Missing.
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        g_appLog.Error("Cannot open the key file %s: %s.", path.constData(), std::strerror(errno));
        return ReadResult::Unusable;
    }
    struct stat info {};
    // fstat asks the open descriptor, so the checks and the read below concern the same file even
    // if the name is replaced meanwhile. Mode 0640 & 077 gives 040 and is refused; 0600 and 0400
    // give 0 and pass.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0 || info.st_size != size) {
        g_appLog.Error("The key file %s is not a private %d-byte file of this user; it is not used.",
                       path.constData(), size);
        return ReadResult::Unusable;
    }
    bytes->resize(size);
    // A short read counts as a failure. The buffer is already resized by then, so its contents
    // mean something only when the result is Read.
    if (::read(fd.get(), bytes->data(), static_cast<size_t>(size)) != size) {
        g_appLog.Error("Cannot read the key file %s.", path.constData());
        return ReadResult::Unusable;
    }
    return ReadResult::Read;
}

bool CreateExclusive(const QByteArray& directory, const QByteArray& path, const QByteArray& bytes) {
    // The temporary file lies in the target directory because a hard link cannot cross file
    // systems. For a file named "a.key" the pattern is ".a.key.XXXXXX".
    QByteArray pattern = directory + "/." + QFileInfo(QString::fromLocal8Bit(path)).fileName().toLocal8Bit() +
                         ".XXXXXX";
    // mkostemp overwrites the X characters in place, so from here on the pattern holds the real
    // name that link and unlink need.
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC)); // mode 0600
    if (fd.get() < 0) {
        g_appLog.Error("Cannot create a key file in %s: %s.", directory.constData(), std::strerror(errno));
        return false;
    }
    // The data is flushed before the final name exists, so that name never leads to bytes still
    // waiting to be written.
    const bool written = ::write(fd.get(), bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() &&
                         ::fsync(fd.get()) == 0;
    // link() never replaces an existing name: if another process won the race, its file stays.
    const bool linked = written && (::link(pattern.constData(), path.constData()) == 0 || errno == EEXIST);
    ::unlink(pattern.constData());
    if (!linked) {
        g_appLog.Error("Cannot store the key file %s: %s.", path.constData(), std::strerror(errno));
    }
    return linked;
}

} // namespace PrivateFile
