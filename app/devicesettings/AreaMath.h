#pragma once

// Motion areas between the picture widget's pixels and the camera's percentages, the two corner
// texts of an area, and where a point lies on an area's edges. Rectangles are inclusive corners
// (QRect's left/top/right/bottom) and may be inverted: nothing here normalises them.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace devset {

// Exact integer conversions against a widget of `size` (W = width - 1, H = height - 1, truncated
// towards zero); nullopt while the widget is too small to hold a picture (W or H below 1).
std::optional<QRect> PixelsToPercent(const QRect& pixels, QSize size);
std::optional<QRect> PercentToPixels(const QRect& percent, QSize size);

// One corner text ("25,40"): two comma-separated numbers, else 0,0; a part that is not a number
// reads 0.
QPoint ReadCornerText(const QString& text);
// The rectangle of an area's two corner texts: left/top raised to 0, right/bottom lowered to 100.
QRect ReadAreaTexts(const QString& first, const QString& second);
QString CornerText(int x, int y);

enum HitCode {
    Hit_Top = 0x0001,
    Hit_Bottom = 0x0010,
    Hit_Right = 0x0100,
    Hit_Left = 0x1000,
    Hit_TopLeft = 0x1001,
    Hit_BottomRight = 0x0110,
    Hit_TopRight = 0x0101,
    Hit_BottomLeft = 0x1010,
    Hit_None = 0x1111,
};
// The edges of `rect` within 3 pixels of the point (each axis on its own).
HitCode HitCodeAt(QPoint point, const QRect& rect);
Qt::CursorShape CursorOfHit(HitCode code);
// A band's rectangle with the coded edges moved to the point (not normalised).
QRect MoveEdges(const QRect& rect, HitCode code, QPoint point);

} // namespace devset
