/*
 * Asks Qt for the bytes available to this user on a directory's volume, unless a test has
 * installed a probe, which then answers instead.
 */
#include "FreeSpace.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <mutex>

namespace record {

namespace {
std::mutex g_probeMutex;
std::function<qint64(const QString&)>& testProbe() {
    static std::function<qint64(const QString&)> probe;
    return probe;
}
} // namespace

void SetFreeBytesForTest(std::function<qint64(const QString&)> probe) {
    std::lock_guard lock(g_probeMutex);
    testProbe() = std::move(probe);
}

qint64 FreeBytes(const QString& dir) {
    const QString absolute = QFileInfo(dir).absoluteFilePath();
    {
        std::lock_guard lock(g_probeMutex);
        if (testProbe()) {
            // The probe runs with the mutex held, so it must not call FreeBytes or
            // SetFreeBytesForTest itself: std::mutex is not recursive.
            return testProbe()(absolute);
        }
    }
    QStorageInfo storage(absolute);
    storage.refresh();
    if (!storage.isValid() || !storage.isReady()) {
        return -1;
    }
    return storage.bytesAvailable();
}

} // namespace record
