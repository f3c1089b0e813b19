// Where a dialog opens: centred over the window it belongs to, kept inside the screen's work area.

#include "DialogPlacement.h"

#include <gtest/gtest.h>

namespace {

// Checks the placement arithmetic on plain rectangles, without opening a window: each row gives an
// owner, a dialog size and a work area, and the top-left corner that must result.
TEST(DialogPlacement, CentredOverTheOwnerAndKeptInsideTheWorkArea) {
    const QRect area(0, 0, 1600, 1000);
    struct Case {
        const char* what;
        QRect owner;
        QSize size;
        QRect area;
        QPoint topLeft;
    };
    // Row one: x = 490 + (600 - 300) / 2 = 640, y = 260 + (400 - 200) / 2 = 360. At the right edge
    // centring gives 1400 + (200 - 400) / 2 = 1300, which is pulled back to 1600 - 400 = 1200. A
    // dialog larger than the area starts at the area's top-left corner, so its overhang falls to
    // the right and bottom.
    const Case cases[] = {
        {"centred over the owner", {490, 260, 600, 400}, {300, 200}, area, {640, 360}},
        {"owner smaller than the dialog", {700, 400, 100, 100}, {300, 200}, area, {600, 350}},
        {"owner at the right edge", {1400, 300, 200, 200}, {400, 100}, area, {1200, 350}},
        {"owner partly off the left and top", {-300, -200, 400, 300}, {300, 200}, area, {0, 0}},
        {"owner at the bottom edge", {600, 900, 400, 100}, {300, 200}, area, {650, 800}},
        {"no owner: the area's centre", {}, {300, 200}, area, {650, 400}},
        {"larger than the area", {100, 100, 400, 300}, {1700, 1100}, area, {0, 0}},
        {"second screen to the right", {1700, 100, 600, 400}, {300, 200}, {1600, 0, 1920, 1080}, {1850, 200}},
        {"work area below a top panel", {0, 0, 1600, 100}, {300, 200}, {0, 30, 1600, 970}, {650, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placement::CentredOver(c.owner, c.size, c.area), c.topLeft) << c.what;
    }
}

} // namespace
