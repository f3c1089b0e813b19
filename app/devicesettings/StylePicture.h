#pragma once

// A picture of the style directory, read from disk once per run.

#include "InitManagement.h"

#include <QPixmap>
#include <QPixmapCache>

namespace devset {

inline QPixmap StylePicture(const QString& relative) {
    if (!g_initManagement)
        return {};
    const QString path = g_initManagement->GetStyleDir() + relative;
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture)) {
        picture.load(path);
        QPixmapCache::insert(path, picture);
    }
    return picture;
}

} // namespace devset
