#include "AreaMath.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace devset {

namespace {

constexpr int kNear = 3;

int Scale(qint64 value, qint64 numerator, qint64 denominator) {
    // C++ integer division truncates towards zero, as the conversion asks.
    return static_cast<int>(value * numerator / denominator);
}

} // namespace

std::optional<QRect> PixelsToPercent(const QRect& pixels, QSize size) {
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    if (w < 1 || h < 1)
        return std::nullopt;
    return QRect(QPoint(Scale(pixels.left(), 100, w), Scale(pixels.top(), 100, h)),
                 QPoint(Scale(pixels.right(), 100, w), Scale(pixels.bottom(), 100, h)));
}

std::optional<QRect> PercentToPixels(const QRect& percent, QSize size) {
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    if (w < 1 || h < 1)
        return std::nullopt;
    return QRect(QPoint(Scale(percent.left(), w, 100), Scale(percent.top(), h, 100)),
                 QPoint(Scale(percent.right(), w, 100), Scale(percent.bottom(), h, 100)));
}

QPoint ReadCornerText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return {0, 0};
    return {parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt()};
}

QRect ReadAreaTexts(const QString& first, const QString& second) {
    const QPoint topLeft = ReadCornerText(first);
    const QPoint bottomRight = ReadCornerText(second);
    return QRect(QPoint(std::max(0, topLeft.x()), std::max(0, topLeft.y())),
                 QPoint(std::min(100, bottomRight.x()), std::min(100, bottomRight.y())));
}

QString CornerText(int x, int y) {
    return QString::asprintf("%d,%d", x, y);
}

HitCode HitCodeAt(QPoint point, const QRect& rect) {
    const int x = point.x();
    const int y = point.y();
    if (x < rect.left() - kNear || x > rect.right() + kNear || y < rect.top() - kNear || y > rect.bottom() + kNear)
        return Hit_None;
    const bool top = std::abs(y - rect.top()) <= kNear;
    const bool bottom = std::abs(y - rect.bottom()) <= kNear;
    const bool left = std::abs(x - rect.left()) <= kNear;
    const bool right = std::abs(x - rect.right()) <= kNear;
    if (top && left)
        return Hit_TopLeft;
    if (top && right)
        return Hit_TopRight;
    if (bottom && left)
        return Hit_BottomLeft;
    if (bottom && right)
        return Hit_BottomRight;
    if (top)
        return Hit_Top;
    if (bottom)
        return Hit_Bottom;
    if (left)
        return Hit_Left;
    if (right)
        return Hit_Right;
    return Hit_None;
}

Qt::CursorShape CursorOfHit(HitCode code) {
    switch (code) {
    case Hit_Top:
    case Hit_Bottom:
        return Qt::SizeVerCursor;
    case Hit_Left:
    case Hit_Right:
        return Qt::SizeHorCursor;
    case Hit_TopLeft:
    case Hit_BottomRight:
        return Qt::SizeFDiagCursor;
    case Hit_TopRight:
    case Hit_BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

QRect MoveEdges(const QRect& rect, HitCode code, QPoint point) {
    QRect moved = rect;
    if (code & Hit_Top)
        moved.setTop(point.y());
    if (code & Hit_Bottom)
        moved.setBottom(point.y());
    if (code & Hit_Left)
        moved.setLeft(point.x());
    if (code & Hit_Right)
        moved.setRight(point.x());
    return moved;
}

} // namespace devset
