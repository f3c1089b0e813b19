/*
 * Keeps one process-wide set of absolute paths behind a mutex; whoever works on a file claims its
 * path first and releases it afterwards.
 */
#include "OpenRecordings.h"

#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace record::OpenRecordings {

namespace {
std::mutex g_mutex;
QSet<QString>& paths() {
    static QSet<QString> open;
    return open;
}
// "../temp/x.avi" and "/abs/temp/x.avi" are the same file.
QString key(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

bool Claim(const QString& path) {
    std::lock_guard lock(g_mutex);
    const QString k = key(path);
    // Check and insert happen under one lock, so of two callers claiming the same path at once
    // only one gets true.
    if (paths().contains(k)) {
        return false;
    }
    paths().insert(k);
    return true;
}

void Release(const QString& path) {
    std::lock_guard lock(g_mutex);
    paths().remove(key(path));
}

bool IsOpen(const QString& path) {
    std::lock_guard lock(g_mutex);
    return paths().contains(key(path));
}

} // namespace record::OpenRecordings
