#pragma once

// One rule for every file or folder name that is built from outside input: an account name that
// becomes a settings folder, a UID that becomes a schedule, thumbnail or recording name, a camera
// name that becomes a recording folder.
//
// Such a name must stay one path component inside the directory it is appended to. Separators
// and control characters become "_", and a name that is exactly "." or ".." becomes as many "_".
// Every other name (spaces, dots inside, non-ASCII letters, "Local mode" in any language) is kept
// as it is, so folders written before this rule existed are still found.

#include <QString>

inline QString SafePathComponent(const QString& outside) {
    if (outside == QLatin1String(".") || outside == QLatin1String("..")) {
        return QString(outside.size(), QLatin1Char('_'));
    }
    QString safe = outside;
    for (QChar& c : safe) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        const bool control = c.category() == QChar::Other_Control;
        if (separator || control) {
            c = QLatin1Char('_');
        }
    }
    return safe;
}
