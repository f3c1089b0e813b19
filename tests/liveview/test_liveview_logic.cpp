// Where a tile draws its picture, what a drag means, and which camera goes where on a split
// change: the rules as tables.

#include "GridFill.h"
#include "TileGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace liveview;

namespace {

struct LayoutCase {
    const char* what;
    QSize picture;
    QSize tile;
    ZoomRect zoom;
    bool stretch;
    bool draw;
    QRectF source;
    QRectF target;
    bool offered; // stretch button
};

TEST(TileGeometry, PictureLayout) {
    const LayoutCase cases[] = {
        {"smaller picture: own size, centred", {320, 180}, {640, 480}, {}, false, true, {0, 0, 320, 180}, {160, 150, 320, 180}, true},
        {"smaller picture stretched: fits the width", {320, 180}, {640, 480}, {}, true, true, {0, 0, 320, 180}, {0, 60, 640, 360}, true},
        {"same size as the tile: offered, drawn as it is", {640, 480}, {640, 480}, {}, false, true, {0, 0, 640, 480}, {0, 0, 640, 480}, true},
        {"bigger picture: fitted whatever the button", {1280, 720}, {640, 480}, {}, false, true, {0, 0, 1280, 720}, {0, 60, 640, 360}, false},
        {"taller picture fits the height", {720, 1280}, {640, 480}, {}, false, true, {0, 0, 720, 1280}, {185, 0, 270, 480}, false},
        {"zoom on a bigger picture: the crop fills the tile", {1280, 720}, {640, 480}, {100, 100, 419, 279}, false, true,
         {200, 80, 640, 360}, {0, 60, 640, 360}, false},
        {"zoom reaching above the picture: only the overlap drawn", {1280, 720}, {640, 480}, {0, 0, 639, 99}, false, true,
         {0, 0, 1280, 80}, {0, 250, 640, 40}, false},
        {"zoom on a smaller picture: crop of the fitted picture at its own size", {320, 180}, {640, 480}, {0, 60, 319, 239},
         false, true, {0, 0, 160, 90}, {160, 150, 320, 180}, true},
        {"zoom entirely outside the picture: black", {1280, 720}, {640, 480}, {0, 0, 99, 49}, false, false, {}, {}, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureLayout layout = LayoutPicture(c.picture, c.tile, c.zoom, c.stretch);
        EXPECT_EQ(layout.draw, c.draw);
        EXPECT_FALSE(layout.clearZoom);
        if (c.draw) {
            EXPECT_EQ(layout.source, c.source);
            EXPECT_EQ(layout.target, c.target);
        }
        EXPECT_EQ(StretchOffered(c.picture, c.tile), c.offered);
    }
}

TEST(TileGeometry, EmptyTileOrPictureDrawsNothing) {
    EXPECT_FALSE(LayoutPicture({}, {640, 480}, {}, false).draw);
    EXPECT_FALSE(LayoutPicture({640, 480}, {0, 0}, {}, false).draw);
    EXPECT_EQ(FitSize({1280, 720}, {0, 480}), QSize());
}

TEST(TileGeometry, ReleaseDecisions) {
    struct Case {
        const char* what;
        QPoint press;
        QPoint release;
        bool fullScreen;
        ReleaseAction action;
    };
    const Case cases[] = {
        {"9-pixel drag sets no zoom", {10, 10}, {18, 18}, false, ReleaseAction::None},
        {"10-pixel drag to the lower right zooms", {10, 10}, {19, 19}, false, ReleaseAction::Zoom},
        {"10 pixels right but 9 down: none", {10, 10}, {19, 18}, false, ReleaseAction::None},
        {"drag to the upper left: none", {40, 40}, {10, 10}, false, ReleaseAction::None},
        {"drag to the lower left: none", {40, 40}, {10, 80}, false, ReleaseAction::None},
        {"full screen, up-left tie: vertical wins, up", {100, 100}, {80, 80}, true, ReleaseAction::PtzUp},
        {"full screen, down-right tie: down", {100, 100}, {120, 120}, true, ReleaseAction::PtzDown},
        {"full screen, mostly left", {100, 100}, {70, 90}, true, ReleaseAction::PtzLeft},
        {"full screen, mostly right", {100, 100}, {130, 95}, true, ReleaseAction::PtzRight},
        {"full screen, one pixel down", {100, 100}, {100, 101}, true, ReleaseAction::PtzDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecideRelease(c.press, c.release, c.fullScreen), c.action);
    }
}

TEST(TileGeometry, ArrowsShowNearTheirEdges) {
    const QSize tile(640, 480);
    EXPECT_EQ(ArrowsNear({50, 50}, tile), (EdgeArrows{true, true, false, false}));
    EXPECT_EQ(ArrowsNear({51, 51}, tile), (EdgeArrows{}));
    EXPECT_EQ(ArrowsNear({590, 430}, tile), (EdgeArrows{false, false, true, true}));
    EXPECT_EQ(ArrowsNear({589, 429}, tile), (EdgeArrows{}));
}

TEST(TileGeometry, ThumbnailTakesAThirdAtTheLowerRight) {
    EXPECT_EQ(ThumbnailRect({640, 480}), QRect(427, 321, 213, 159));
    EXPECT_EQ(ThumbnailRect({300, 300}), QRect(200, 200, 100, 100));
}

TEST(GridFill, FillOrder) {
    struct Case {
        const char* what;
        QStringList tabs;
        int current;
        int places;
        QStringList tiles;
    };
    const QStringList six{"", "a", "b", "c", "d", "e", "f"};
    const Case cases[] = {
        {"from the current tab onwards", six, 3, 4, {"c", "d", "e", "f"}},
        {"then backwards down to tab 1", six, 5, 4, {"e", "f", "d", "c"}},
        {"nine places, six cameras", six, 2, 9, {"b", "c", "d", "e", "f", "a", "", "", ""}},
        {"an empty split page uses up a place", six, 0, 4, {"a", "b", "c", ""}},
        {"the split page's camera first, not twice", {"b", "a", "b", "c", "d"}, 0, 4, {"b", "a", "c", "d"}},
        {"no camera open", {""}, 0, 9, QStringList(9, QString())},
        {"current index past the end", {"", "a"}, 5, 4, {"a", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FillGrid(c.tabs, c.current, c.places), c.tiles);
    }
}

TEST(GridFill, TabForSingleView) {
    EXPECT_EQ(TabForSingleView({"", "a", "b"}, "b"), 2);
    EXPECT_EQ(TabForSingleView({"", "a", "b"}, ""), 1);
    EXPECT_EQ(TabForSingleView({"", "a"}, "x"), 1);
    EXPECT_EQ(TabForSingleView({""}, ""), 0); // no camera tab: stay on the split page
    EXPECT_EQ(TabOfUid({"a", "a"}, "a"), 1);  // the split page never counts
    EXPECT_EQ(TabOfUid({"", "a"}, ""), -1);
}

} // namespace

// ---- Wheel zoom and panning ----

#include "ZoomGeometry.h"

namespace {

bool SameZoom(const liveview::ZoomRect& a, const liveview::ZoomRect& b) {
    return a.IsSet() == b.IsSet() && (!a.IsSet() || (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2));
}

std::string Text(const liveview::ZoomRect& z) {
    return z.IsSet() ? std::to_string(z.x1) + "," + std::to_string(z.y1) + "-" + std::to_string(z.x2) + "," +
                           std::to_string(z.y2)
                     : std::string("none");
}

TEST(ZoomGeometry, WheelZoomKeepsThePointUnderThePointer) {
    const QSize tile{800, 400};
    struct Case {
        const char* what;
        ZoomRect from;
        QPoint pointer;
        double factor;
        ZoomRect expected;
    };
    const Case cases[] = {
        {"2x at the centre", {}, {400, 200}, 2.0, {200, 100, 599, 299}},
        {"2x at the top left corner stays in the corner", {}, {0, 0}, 2.0, {0, 0, 399, 199}},
        {"2x at the lower right corner", {}, {800, 400}, 2.0, {400, 200, 799, 399}},
        {"pointer outside the tile counts as its edge", {}, {-50, 900}, 2.0, {0, 200, 399, 399}},
        {"never past 8x", {}, {400, 200}, 100.0, {350, 175, 449, 224}},
        {"8x stays 8x", {350, 175, 449, 224}, {400, 200}, 2.0, {350, 175, 449, 224}},
        {"zooming out to the whole tile clears", {200, 100, 599, 299}, {10, 10}, 0.5, {}},
        {"zooming out further than the whole tile clears", {200, 100, 599, 299}, {10, 10}, 0.1, {}},
        {"zooming out near an edge stays inside the tile", {600, 0, 799, 99}, {799, 0}, 0.5, {400, 0, 799, 199}},
        {"a dragged rectangle keeps its proportions", {0, 0, 199, 399}, {0, 0}, 2.0, {0, 0, 99, 199}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZoomRect got = ZoomAround(c.from, tile, c.pointer, c.factor);
        EXPECT_TRUE(SameZoom(got, c.expected)) << Text(got) << " instead of " << Text(c.expected);
    }
    EXPECT_DOUBLE_EQ(ZoomFactor({}, tile), 1.0);
    EXPECT_DOUBLE_EQ(ZoomFactor({350, 175, 449, 224}, tile), 8.0);
    EXPECT_TRUE(SameZoom(ZoomAround({}, {}, {0, 0}, 2.0), {})) << "an empty tile does not zoom";
}

TEST(ZoomGeometry, OverviewMarksThePartShown) {
    const QSize tile{600, 300};
    const QRect frame = OverviewFrame(tile);
    EXPECT_EQ(frame, QRect(8, 242, 100, 50));
    EXPECT_EQ(OverviewMark({150, 75, 449, 224}, tile, frame), QRect(33, 255, 50, 25)) << "2x in the middle";
    EXPECT_EQ(OverviewMark({0, 0, 74, 37}, tile, frame).size(), QSize(13, 6));
    EXPECT_EQ(OverviewMark({0, 0, 5, 5}, tile, frame).size(), QSize(2, 2)) << "never too small to see";
    EXPECT_TRUE(OverviewMark({}, tile, frame).isNull()) << "no zoom, no mark";
    EXPECT_TRUE(OverviewFrame({60, 40}).isNull()) << "a tiny tile has no overview";
}

TEST(ZoomGeometry, DragMovesTheZoomedPartWithinTheTile) {
    const QSize tile{800, 400};
    const ZoomRect half{200, 100, 599, 299}; // 2x
    struct Case {
        const char* what;
        ZoomRect from;
        QPoint moved;
        ZoomRect expected;
    };
    const Case cases[] = {
        {"hand moves right: the view shows more of the left", half, {100, 0}, {150, 100, 549, 299}},
        {"hand moves up: more of the bottom", half, {0, -40}, {200, 120, 599, 319}},
        {"stops at the left edge", half, {2000, 0}, {0, 100, 399, 299}},
        {"stops at the bottom edge", half, {0, -2000}, {200, 200, 599, 399}},
        {"no zoom: nothing moves", {}, {100, 100}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZoomRect got = PanZoom(c.from, tile, c.moved);
        EXPECT_TRUE(SameZoom(got, c.expected)) << Text(got) << " instead of " << Text(c.expected);
    }
}

} // namespace
