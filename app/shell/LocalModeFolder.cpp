/*
 * Collects the folder names that translated labels would have produced, then moves the first such
 * folder with cameras to the fixed name. The order of EarlierNames is therefore the order of
 * preference in TakeOverEarlier. Names pass through SafePathComponent before they are compared or
 * used as folders.
 */
#include "LocalModeFolder.h"

#include "AppLog.h"
#include "SafeName.h"
#include "TranslationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTranslator>

namespace LocalModeFolder {

namespace {

const QString kListFile = QStringLiteral("device_list.ini");

QString ListPath(const QDir& conf, const QString& folder) {
    return conf.filePath(folder + QLatin1Char('/') + kListFile);
}

bool HoldsList(const QDir& conf, const QString& folder) {
    return QFileInfo::exists(ListPath(conf, folder));
}

// An earlier folder counts only with cameras in its list: an empty one must not stand in the way
// of a folder of another language that has them.
bool HoldsCameras(const QDir& conf, const QString& folder) {
    // A missing or non-numeric count reads as 0, so such a list does not count as holding cameras.
    return HoldsList(conf, folder) &&
           QSettings(ListPath(conf, folder), QSettings::IniFormat).value(QStringLiteral("groups")).toInt() > 0;
}

} // namespace

QStringList EarlierNames(const QString& resDir) {
    QStringList names;
    for (const QLocale::Language language : {QLocale::Chinese, QLocale::German, QLocale::Russian, QLocale::French}) {
        const QString file = QFileInfo(TranslationFiles::ForLanguage(language).program).fileName();
        QTranslator catalogue;
        if (file.isEmpty() || !catalogue.load(QDir(resDir).filePath(file))) {
            continue;
        }
        const QString label = catalogue.translate("LoginDlg", kUserName);
        // A catalogue without this entry gives an empty text. Labels equal to the fixed name, and
        // repeated ones, add no folder to look in.
        if (!label.isEmpty() && label != QLatin1String(kUserName) && !names.contains(label)) {
            names.append(label);
        }
    }
    return names;
}

bool TakeOverEarlier(const QString& confDir, const QStringList& earlierNames) {
    QDir conf(confDir);
    const QString fixed = SafePathComponent(QString::fromLatin1(kUserName));
    // Once the fixed folder has a list, every later call ends here.
    if (HoldsList(conf, fixed)) {
        return false;
    }
    for (const QString& name : earlierNames) {
        const QString earlier = SafePathComponent(name);
        if (earlier == fixed || !HoldsCameras(conf, earlier)) {
            continue;
        }
        // Without a fixed folder the whole earlier folder is renamed, subfolders included. If that
        // fails, no further name is tried.
        if (!conf.exists(fixed)) {
            if (!conf.rename(earlier, fixed)) {
                g_appLog.Error("The local-mode settings in %s could not be moved to %s.",
                               qPrintable(conf.filePath(earlier)), qPrintable(conf.filePath(fixed)));
                return false;
            }
            g_appLog.Info("The local-mode settings of %s are now kept in %s.", qPrintable(conf.filePath(earlier)),
                          qPrintable(conf.filePath(fixed)));
            return true;
        }
        // The fixed folder holds other settings already: it keeps them and gains what it lacks.
        const QDir from(conf.filePath(earlier));
        // Hidden files are left out of a listing unless asked for, and one left behind would keep
        // the folder from being removed.
        for (const QFileInfo& file : from.entryInfoList(QDir::Files | QDir::Hidden)) {
            const QString target = conf.filePath(fixed + QLatin1Char('/') + file.fileName());
            if (QFileInfo::exists(target)) {
                continue;
            }
            // A failure is logged and the remaining files are still tried.
            if (!QFile::rename(file.filePath(), target)) {
                g_appLog.Error("The local-mode file %s could not be moved to %s.", qPrintable(file.filePath()),
                               qPrintable(target));
            }
        }
        conf.rmdir(earlier); // only when nothing is left in it
        // Looks at the disk again, because the list file may be the one that could not be moved.
        const bool taken = HoldsList(conf, fixed);
        if (taken) {
            g_appLog.Info("The local-mode camera list of %s is now kept in %s.", qPrintable(conf.filePath(earlier)),
                          qPrintable(conf.filePath(fixed)));
        }
        return taken;
    }
    return false;
}

} // namespace LocalModeFolder
