#include "UserSecretKey.h"

#include "AppLog.h"

#include <QDir>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kKeyFileName[] = "password.key";

// Closes a POSIX descriptor on every path out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool ensurePrivateDirectory(const QByteArray& path) {
    if (!QDir().mkpath(QString::fromLocal8Bit(path))) {
        g_appLog.Error("Cannot create the key directory %s.", path.constData());
        return false;
    }
    struct stat info {};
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

// 1: key read; 0: no key file; -1: a file is there but unusable.
int readKey(const QByteArray& path, QByteArray& key) {
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return 0;
        }
        g_appLog.Error("Cannot open the key file %s: %s.", path.constData(), std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0 || info.st_size != UserSecretKey::kKeyBytes) {
        g_appLog.Error("The key file %s is not a private %d-byte file of this user; it is not used.",
                       path.constData(), UserSecretKey::kKeyBytes);
        return -1;
    }
    key.resize(UserSecretKey::kKeyBytes);
    if (::read(fd.get(), key.data(), static_cast<size_t>(key.size())) != UserSecretKey::kKeyBytes) {
        g_appLog.Error("Cannot read the key file %s.", path.constData());
        return -1;
    }
    return 1;
}

bool createKey(const QByteArray& directory, const QByteArray& path) {
    QByteArray pattern = directory + "/.password.key.XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC)); // mode 0600
    if (fd.get() < 0) {
        g_appLog.Error("Cannot create a key file in %s: %s.", directory.constData(), std::strerror(errno));
        return false;
    }
    unsigned char key[UserSecretKey::kKeyBytes];
    crypto_secretbox_keygen(key);
    const bool written =
        ::write(fd.get(), key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd.get()) == 0;
    sodium_memzero(key, sizeof key);
    // link() never replaces an existing name: if another process won the race, its key stays.
    const bool linked = written && (::link(pattern.constData(), path.constData()) == 0 || errno == EEXIST);
    ::unlink(pattern.constData());
    if (!linked) {
        g_appLog.Error("Cannot store the key file %s: %s.", path.constData(), std::strerror(errno));
    }
    return linked;
}

} // namespace

QString UserSecretKey::Directory() {
    const QString overridden = qEnvironmentVariable("SIGHTBOX_KEY_DIR");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/sightbox");
}

std::optional<QByteArray> UserSecretKey::Get() {
    if (sodium_init() < 0) {
        g_appLog.Error("libsodium could not be initialised; stored passwords are unavailable.");
        return std::nullopt;
    }
    const QByteArray directory = QDir::cleanPath(Directory()).toLocal8Bit();
    const QByteArray path = directory + '/' + kKeyFileName;
    if (!ensurePrivateDirectory(directory)) {
        return std::nullopt;
    }
    QByteArray key;
    int found = readKey(path, key);
    if (found == 0 && createKey(directory, path)) {
        found = readKey(path, key);
    }
    if (found != 1) {
        return std::nullopt;
    }
    return key;
}
