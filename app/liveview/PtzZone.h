#pragma once

// Which part of the square pan/tilt pad a point falls in. The pad is cut into thirds of its width
// on both axes; the four arrows are the middle cells of each edge, the centre the middle cell, and
// the corners are dead. Boundaries belong to more than one zone: the first test in the order
// left, up, right, down, centre wins.

enum PtzZone {
    PtzZone_None = 0,
    PtzZone_Left = 1,
    PtzZone_Right = 2,
    PtzZone_Up = 3,
    PtzZone_Down = 4,
    PtzZone_Center = 5,
};

PtzZone PtzZoneAt(int x, int y, int padWidth);
