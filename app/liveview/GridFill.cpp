#include "GridFill.h"

namespace liveview {

QStringList FillGrid(const QStringList& tabUids, int current, int places) {
    QStringList tiles;
    if (places <= 0) {
        return tiles;
    }
    int used = 0;
    const auto take = [&](int index) {
        if (used >= places) {
            return;
        }
        const QString& uid = tabUids.at(index);
        if (uid.isEmpty()) {
            ++used; // a page without a camera still uses up a place
            return;
        }
        if (tiles.contains(uid)) {
            return;
        }
        tiles.append(uid);
        ++used;
    };
    const int count = static_cast<int>(tabUids.size());
    const int first = qBound(0, current, count);
    for (int index = first; index < count; ++index) {
        take(index);
    }
    for (int index = first - 1; index >= 1; --index) {
        take(index);
    }
    while (tiles.size() < places) {
        tiles.append(QString());
    }
    return tiles;
}

int TabOfUid(const QStringList& tabUids, const QString& uid) {
    if (uid.isEmpty()) {
        return -1;
    }
    for (int index = 1; index < tabUids.size(); ++index) {
        if (tabUids.at(index) == uid) {
            return index;
        }
    }
    return -1;
}

int TabForSingleView(const QStringList& tabUids, const QString& focusedUid) {
    const int own = TabOfUid(tabUids, focusedUid);
    if (own >= 1) {
        return own;
    }
    return tabUids.size() > 1 ? 1 : 0;
}

} // namespace liveview
