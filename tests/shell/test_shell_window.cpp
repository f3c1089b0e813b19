// The frameless window base: border regions and cursors, dragging with the minimum size,
// the maximise toggle and the nine-slice background.

#include "WindowBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Region = WindowBase::enum_BorderRegion;

TEST(WindowBase, RegionAtCornerAndEdgePixels) {
    const QSize size(640, 480); // w = 639, h = 479 in the rules
    struct Case {
        int x, y;
        Region region;
    };
    const Case cases[] = {
        {0, 0, WindowBase::Region_TopLeft},         {5, 5, WindowBase::Region_TopLeft},
        {6, 5, WindowBase::Region_Inside},          {6, 3, WindowBase::Region_Top},
        {634, 0, WindowBase::Region_Top},           {635, 0, WindowBase::Region_TopRight},
        {639, 5, WindowBase::Region_TopRight},      {639, 6, WindowBase::Region_Right},
        {0, 474, WindowBase::Region_Left},          {0, 475, WindowBase::Region_BottomLeft},
        {5, 479, WindowBase::Region_BottomLeft},    {6, 479, WindowBase::Region_Bottom},
        {635, 475, WindowBase::Region_BottomRight}, {639, 479, WindowBase::Region_BottomRight},
        {320, 476, WindowBase::Region_Inside},      {320, 477, WindowBase::Region_Bottom},
        {320, 4, WindowBase::Region_Inside},        {3, 240, WindowBase::Region_Left},
        {4, 240, WindowBase::Region_Inside},        {636, 240, WindowBase::Region_Inside},
        {637, 240, WindowBase::Region_Right},       {320, 240, WindowBase::Region_Inside},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowBase::RegionAt({c.x, c.y}, size, true), c.region) << c.x << "," << c.y;
        EXPECT_EQ(WindowBase::RegionAt({c.x, c.y}, size, false), WindowBase::Region_Inside)
            << c.x << "," << c.y;
    }
}

TEST(WindowBase, CursorOfEachRegion) {
    const std::pair<Region, Qt::CursorShape> cases[] = {
        {WindowBase::Region_Top, Qt::SizeVerCursor},
        {WindowBase::Region_Bottom, Qt::SizeVerCursor},
        {WindowBase::Region_Left, Qt::SizeHorCursor},
        {WindowBase::Region_Right, Qt::SizeHorCursor},
        {WindowBase::Region_TopLeft, Qt::SizeFDiagCursor},
        {WindowBase::Region_BottomRight, Qt::SizeFDiagCursor},
        {WindowBase::Region_TopRight, Qt::SizeBDiagCursor},
        {WindowBase::Region_BottomLeft, Qt::SizeBDiagCursor},
        {WindowBase::Region_Inside, Qt::ArrowCursor},
    };
    for (const auto& [region, cursor] : cases) {
        EXPECT_EQ(WindowBase::CursorFor(region), cursor) << region;
    }
}

// Sends the events a drag produces, in window coordinates of the start geometry.
class Dragger {
public:
    explicit Dragger(QWidget& window) : m_window(window) {}
    void Press(QPoint local) {
        m_start = m_window.mapToGlobal(local);
        m_local = local;
        Send(QEvent::MouseButtonPress, local, m_start, Qt::LeftButton, Qt::LeftButton);
    }
    void MoveBy(QPoint offset) {
        Send(QEvent::MouseMove, m_local, m_start + offset, Qt::NoButton, Qt::LeftButton);
    }
    void Release() { Send(QEvent::MouseButtonRelease, m_local, m_start, Qt::LeftButton, Qt::NoButton); }
    void Hover(QPoint local) {
        Send(QEvent::MouseMove, local, m_window.mapToGlobal(local), Qt::NoButton, Qt::NoButton);
    }

private:
    void Send(QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
              Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&m_window, &event);
    }
    QWidget& m_window;
    QPoint m_start;
    QPoint m_local;
};

std::unique_ptr<WindowBase> makeWindow(bool tracking) {
    auto window = std::make_unique<WindowBase>();
    window->setMinimumSize(300, 200);
    window->setMouseTracking(tracking);
    window->setGeometry(100, 100, 640, 480);
    return window;
}

TEST(WindowBase, DraggingEdgesAndSurface) {
    struct Case {
        const char* what;
        bool tracking;
        QPoint press;
        QPoint offset;
        QRect expected;
    };
    const Case cases[] = {
        {"inside moves", true, {320, 240}, {50, 30}, {150, 130, 640, 480}},
        {"right edge", true, {638, 240}, {-40, 0}, {100, 100, 600, 480}},
        {"bottom edge", true, {320, 479}, {0, 20}, {100, 100, 640, 500}},
        {"top-left corner", true, {0, 0}, {10, 20}, {110, 120, 630, 460}},
        // Past the minimum, the left edge stops at minimum width + 1; the right edge stays.
        {"left edge past minimum", true, {1, 240}, {500, 0}, {439, 100, 301, 480}},
        {"top edge past minimum", true, {320, 1}, {0, 400}, {100, 379, 640, 201}},
        {"edge without tracking moves", false, {1, 240}, {20, 10}, {120, 110, 640, 480}},
    };
    for (const Case& c : cases) {
        auto window = makeWindow(c.tracking);
        Dragger drag(*window);
        drag.Press(c.press);
        drag.MoveBy(c.offset);
        drag.Release();
        EXPECT_EQ(window->geometry(), c.expected) << c.what;
    }
}

TEST(WindowBase, HoverSetsTheRegionCursor) {
    auto window = makeWindow(true);
    Dragger drag(*window);
    drag.Hover({2, 2});
    EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor);
    drag.Hover({320, 240});
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    drag.Hover({639, 479});
    EXPECT_EQ(window->cursor().shape(), Qt::SizeFDiagCursor);
    drag.Hover({639, 0});
    EXPECT_EQ(window->cursor().shape(), Qt::SizeBDiagCursor);
}

TEST(WindowBase, MaximiseTwiceRestoresAndDragsAreIgnoredWhileMaximised) {
    auto window = makeWindow(true);
    const QRect before = window->geometry();
    window->OnMaximizedWindow();
    EXPECT_TRUE(window->IsMaximized());
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());

    Dragger drag(*window);
    drag.Press({320, 240});
    drag.MoveBy({40, 40});
    drag.Release();
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());

    window->OnMaximizedWindow();
    EXPECT_FALSE(window->IsMaximized());
    EXPECT_EQ(window->geometry(), before);
}

TEST(WindowBase, InitWindowBuildsThenFills) {
    class Probe : public WindowBase {
    public:
        QStringList calls;

    protected:
        void InitWidgets() override { calls << QStringLiteral("widgets"); }
        void InitData() override { calls << QStringLiteral("data"); }
    };
    Probe probe;
    probe.InitWindow();
    EXPECT_EQ(probe.calls, (QStringList{"widgets", "data"}));
    EXPECT_TRUE(WindowBase().testAttribute(Qt::WA_TranslucentBackground));
}

TEST(WindowBase, NineSlicePiecesFor250_100_50_50On640x480) {
    const QList<WindowBase::NineSlicePiece> pieces =
        WindowBase::NineSlicePieces({700, 500}, {640, 480}, QRect(250, 100, 50, 50));
    // Right and bottom borders are 49 pixels: 50 - 1.
    const WindowBase::NineSlicePiece expected[] = {
        {{0, 0, 250, 100}, {0, 0, 250, 100}},         {{250, 0, 401, 100}, {250, 0, 341, 100}},
        {{651, 0, 49, 100}, {591, 0, 49, 100}},       {{0, 100, 250, 351}, {0, 100, 250, 331}},
        {{250, 100, 401, 351}, {250, 100, 341, 331}}, {{651, 100, 49, 351}, {591, 100, 49, 331}},
        {{0, 451, 250, 49}, {0, 431, 250, 49}},       {{250, 451, 401, 49}, {250, 431, 341, 49}},
        {{651, 451, 49, 49}, {591, 431, 49, 49}},
    };
    ASSERT_EQ(pieces.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(pieces[i].source, expected[i].source) << "piece " << i;
        EXPECT_EQ(pieces[i].target, expected[i].target) << "piece " << i;
    }
    EXPECT_TRUE(WindowBase::NineSlicePieces({700, 500}, {640, 480}, QRect()).isEmpty());
    EXPECT_TRUE(WindowBase::NineSlicePieces({700, 500}, {640, 480}, QRect(5, 5, 0, 0)).isEmpty());
}

// A picture whose nine areas have nine colours, painted by a real window: each area lands
// where the pieces say, and the transparent surround stays transparent.
TEST(WindowBase, PaintsTheNineSlicesWithTransparency) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.png"));
    const int L = 250, T = 100, R = 49, B = 49, pw = 700, ph = 500;
    const int xs[] = {0, L, pw - R, pw};
    const int ys[] = {0, T, ph - B, ph};
    auto colourOf = [](int column, int row) {
        return QColor::fromHsv((row * 3 + column) * 40, 255, 255).toRgb();
    };
    QImage picture(pw, ph, QImage::Format_ARGB32);
    {
        QPainter painter(&picture);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                painter.fillRect(
                    QRect(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1)),
                    colourOf(column, row));
            }
        }
    }
    picture.setPixelColor(0, 0, Qt::transparent);
    ASSERT_TRUE(picture.save(path));

    WindowBase window;
    window.SetBackground(path, 250, 100, 50, 50);
    window.resize(640, 480);
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(640, 480));

    const int W = 640, H = 480;
    const int txs[] = {0, L, W - R, W};
    const int tys[] = {0, T, H - B, H};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The first and last pixel of each target area, skipping the transparent corner.
            const QPoint first(txs[column] + (row == 0 && column == 0 ? 1 : 0), tys[row]);
            const QPoint last(txs[column + 1] - 1, tys[row + 1] - 1);
            for (const QPoint p : {first, last}) {
                EXPECT_EQ(shot.pixelColor(p).rgba(), colourOf(column, row).rgba())
                    << "area " << column << "," << row << " at " << p.x() << "," << p.y();
            }
        }
    }
    EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0);
}

} // namespace
