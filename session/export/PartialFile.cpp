#include "PartialFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace clip {

namespace {

int syncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

} // namespace

PartialFile::PartialFile(const QString& target) : m_target(target) {
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                           QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        m_temporary = QFile::decodeName(pattern);
    }
}

PartialFile::~PartialFile() {
    if (!m_committed && !m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
    }
}

int PartialFile::Commit() {
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const QByteArray target = QFile::encodeName(m_target);
    int error = syncPath(temporary, O_RDONLY);
    if (error == 0 && std::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        return error; // the destructor removes the temporary file
    }
    m_committed = true;
    syncPath(QFile::encodeName(QFileInfo(m_target).absolutePath()), O_RDONLY | O_DIRECTORY);
    return 0;
}

} // namespace clip
