#pragma once

// A picture of the style directory, read from disk once per run.

#include "StyleFolder.h"

#include <QPixmap>
#include <QPixmapCache>

namespace devset {

inline QPixmap StylePicture(const QString& relative) {
    const QString path = StyleFolder::Path() + relative;
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture)) {
        picture.load(path);
        QPixmapCache::insert(path, picture);
    }
    return picture;
}

} // namespace devset
