#pragma once

// A file being written under a hidden temporary name beside its target: removed on destruction
// unless it was committed, which syncs it and renames it to the target in one step.

#include <QString>

namespace clip {

class PartialFile {
public:
    explicit PartialFile(const QString& target);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // False when no temporary name could be made in the target's folder (errno tells why).
    bool created() const { return !m_temporary.isEmpty(); }
    const QString& path() const { return m_temporary; }
    // 0, or the errno of the failed sync or rename (the temporary file is then removed).
    int Commit();

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace clip
