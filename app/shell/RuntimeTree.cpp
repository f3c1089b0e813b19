#include "RuntimeTree.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QStringList kWritableDirs = {QStringLiteral("conf"), QStringLiteral("log"), QStringLiteral("temp")};
const QStringList kSharedDirs = {QStringLiteral("res"), QStringLiteral("styles")};

bool canWrite(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// Points root/name at target, keeping a link that already does and anything the user put there.
void linkShared(const QString& root, const QString& name, const QString& target, QStringList& notes) {
    const QString link = root + QLatin1Char('/') + name;
    const QFileInfo info(link);
    if (info.isSymLink()) {
        if (info.symLinkTarget() == target) {
            return;
        }
        QFile::remove(link);
    } else if (info.exists()) {
        notes << QStringLiteral("%1 is not a link into the installed tree; it is used as it is.").arg(link);
        return;
    }
    if (!QFile::link(target, link)) {
        notes << QStringLiteral("Cannot link %1 to %2.").arg(link, target);
    }
}

} // namespace

bool RuntimeTree::IsWritable(const QString& root) {
    for (const QString& name : kWritableDirs) {
        const QString dir = root + QLatin1Char('/') + name;
        if (!(QFileInfo(dir).isDir() ? canWrite(dir) : canWrite(root))) {
            return false;
        }
    }
    return true;
}

QString RuntimeTree::PerUserRoot() {
    const QString overridden = qEnvironmentVariable("SIGHTBOX_USER_TREE");
    if (!overridden.isEmpty()) {
        return QDir::cleanPath(overridden);
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/sightbox");
}

RuntimeTree RuntimeTree::Choose(const QString& programDir) {
    RuntimeTree tree;
    tree.installRoot = QDir::cleanPath(programDir + QStringLiteral("/.."));
    // A packaged install is shared by every user, root included: root, who could write to it,
    // must not fill it with one person's settings and logs either.
    const bool shared = QFileInfo::exists(tree.installRoot + QLatin1Char('/') + QLatin1String(kSharedMarker));
    if (!shared && IsWritable(tree.installRoot)) {
        tree.workRoot = tree.installRoot;
        tree.workingDirectory = QDir::cleanPath(programDir);
        return tree;
    }
    tree.perUser = true;
    tree.workRoot = PerUserRoot();
    tree.workingDirectory = tree.workRoot + QStringLiteral("/bin");
    return tree;
}

bool RuntimeTree::Enter(QStringList& notes) const {
    if (perUser) {
        // The per-user tree holds the settings, sealed passwords and recordings: this user only.
        if (QDir().mkpath(workRoot)) {
            QFile::setPermissions(workRoot,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QDir().mkpath(workingDirectory);
        for (const QString& name : kSharedDirs) {
            linkShared(workRoot, name, installRoot + QLatin1Char('/') + name, notes);
        }
        const bool shared = QFileInfo::exists(installRoot + QLatin1Char('/') + QLatin1String(kSharedMarker));
        notes << (shared ? QStringLiteral("The installed tree %1 is shared by all users; settings, logs and files go to %2.")
                         : QStringLiteral("The installed tree %1 is not writable; settings, logs and files go to %2."))
                     .arg(installRoot, workRoot);
    }
    for (const QString& name : kWritableDirs) {
        const QString dir = workRoot + QLatin1Char('/') + name;
        if (!QDir().mkpath(dir)) {
            notes << QStringLiteral("Cannot create %1.").arg(dir);
        }
    }
    if (!QDir::setCurrent(workingDirectory)) {
        notes << QStringLiteral("Cannot make %1 the working directory.").arg(workingDirectory);
        return false;
    }
    return true;
}
