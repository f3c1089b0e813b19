#include "StyleSheet.h"

#include "AppLog.h"

#include <QDir>
#include <QFile>

namespace StyleSheet {

std::optional<QString> Load(const QString& directory) {
    QDir dir(directory, QStringLiteral("*.css"), QDir::Name | QDir::IgnoreCase, QDir::Files);
    if (!dir.exists()) {
        return std::nullopt;
    }
    QString sheet;
    for (const QString& name : dir.entryList()) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            g_appLog.Warn("Style sheet %s cannot be read: %s.", qPrintable(file.fileName()),
                          qPrintable(file.errorString()));
            continue;
        }
        sheet += QString::fromLatin1(file.readAll());
    }
    return sheet;
}

} // namespace StyleSheet
