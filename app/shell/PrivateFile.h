#pragma once

// Small secret files that only this user may read: a directory of mode 0700 and files of mode
// 0600, created complete under a temporary name and then linked to their final name, so that two
// processes starting at once agree on one file and nobody ever reads half of one. A file that is
// not a regular file owned by this user with no group or other access is refused.

#include <QByteArray>

namespace PrivateFile {

// Creates the directory when missing and makes it private; false (logged) when it is not a
// directory of this user or cannot be restricted.
bool EnsureDirectory(const QByteArray& path);

enum class ReadResult { Read, Missing, Unusable };
// Reads a file of exactly `size` bytes; Unusable (logged) for anything else.
ReadResult Read(const QByteArray& path, int size, QByteArray* bytes);

// Writes `bytes` as the file at `path` unless one is there already (then the existing one
// stays, and true is returned). False (logged) when it cannot be stored.
bool CreateExclusive(const QByteArray& directory, const QByteArray& path, const QByteArray& bytes);

} // namespace PrivateFile
