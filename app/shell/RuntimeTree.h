#pragma once

// The directory tree the program runs in.
//
// Every file location of the program is a "../" path resolved against the working directory
// ("../conf", "../log", "../temp", "../res", "../styles/default"), and the session and log
// libraries resolve theirs the same way. Normally the working directory is the program's own
// bin/ and the tree is the one it was installed or built into.
//
// When that tree cannot be written (a system-wide install), the writable directories move to a
// per-user tree with the same layout: $SIGHTBOX_USER_TREE when set, else
// $XDG_DATA_HOME/sightbox (~/.local/share/sightbox). It holds bin/ (the working directory,
// otherwise empty), conf/, log/ and temp/, and symbolic links res/ and styles/ into the
// installed tree, so every "../" path keeps working unchanged. An installed tree that holds the
// file named by kSharedMarker (the Debian package's) always uses the per-user tree.

#include <QString>
#include <QStringList>

struct RuntimeTree {
    QString installRoot;      // parent of the program's directory
    QString workRoot;         // root of the tree holding conf/, log/, temp/
    QString workingDirectory; // becomes the process's working directory
    bool perUser = false;

    // A file in the installed tree's root that marks it as shared by all users.
    static constexpr const char* kSharedMarker = "per-user-tree";

    // Chooses the tree for a program in programDir.
    static RuntimeTree Choose(const QString& programDir);

    // True when conf/, log/ and temp/ below root can be created and written.
    static bool IsWritable(const QString& root);

    // Root of the per-user tree, as resolved now.
    static QString PerUserRoot();

    // Creates what the tree needs and makes workingDirectory current. Nothing is logged here,
    // since the log file goes to the working directory that this sets; the returned notes are
    // for the caller to log afterwards. False when the working directory could not be entered.
    bool Enter(QStringList& notes) const;
};
