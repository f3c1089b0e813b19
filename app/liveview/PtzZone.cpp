#include "PtzZone.h"

PtzZone PtzZoneAt(int x, int y, int padWidth) {
    const int t = padWidth / 3;
    const int t2 = 2 * t;
    const bool middleRow = t <= y && y <= t2;
    const bool middleColumn = t <= x && x <= t2;
    if (x <= t && middleRow) {
        return PtzZone_Left;
    }
    if (y <= t && middleColumn) {
        return PtzZone_Up;
    }
    if (x >= t2 && middleRow) {
        return PtzZone_Right;
    }
    if (y >= t2 && middleColumn) {
        return PtzZone_Down;
    }
    if (middleRow && middleColumn) {
        return PtzZone_Center;
    }
    return PtzZone_None;
}
