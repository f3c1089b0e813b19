#pragma once

// The last disk sync of a closed recording, done on a thread of its own: whoever closes a file
// (a stop on the GUI thread among them) must not wait for the disk, which takes seconds for a
// large file on a slow one. The same goes for freeing the blocks of a recording that a repaired
// copy replaced. Files are synced and closed in the order handed over; the end of the process
// waits for those still pending.

#include <QString>

namespace record {

class DiskSyncer {
public:
    // Takes over the open descriptor: syncs the file to the disk, then closes it.
    static void SyncAndClose(int fd, const QString& path);
    // Takes over the open descriptor of a file already replaced or removed, only to close it:
    // that last close frees the file's blocks, as slow as a sync for a large file.
    static void CloseLater(int fd, const QString& path);
    // Returns once every file handed over so far is synced and closed.
    static void Drain();
};

} // namespace record
