/*
 * Draws a list of image files on one sheet of fixed width, each in a cell with its name and pixel
 * size underneath. Three passes share one cell list: load and scale, place in rows, paint. Placing
 * must be finished before the sheet is created, because its height follows from the last row.
 */
#include "ContactSheet.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace svgrender {
namespace {

constexpr int kSheetWidth = 1400;
constexpr int kMaxPicture = 320;
constexpr int kLabelHeight = 16;
constexpr int kGap = 10;
constexpr int kMinCellWidth = 120;

struct Cell {
    QString label;
    QImage picture;
    QSize shown;
    QRect rect;
};

} // namespace

QImage contactSheet(const QStringList& pngPaths) {
    std::vector<Cell> cells;
    for (const QString& path : pngPaths) {
        Cell cell;
        cell.picture = QImage(path);
        cell.label = QStringLiteral("%1 %2x%3")
                         .arg(QFileInfo(path).completeBaseName())
                         .arg(cell.picture.width())
                         .arg(cell.picture.height());
        cell.shown = cell.picture.size();
        // Only larger pictures are scaled, keeping their proportions: 640x480 is shown as 320x240,
        // while the label still gives the original size.
        if (cell.shown.width() > kMaxPicture || cell.shown.height() > kMaxPicture)
            cell.shown.scale(kMaxPicture, kMaxPicture, Qt::KeepAspectRatio);
        cells.push_back(cell);
    }
    // Flow the cells into rows; a row is as tall as its tallest picture.
    int x = kGap, y = kGap, rowHeight = 0;
    for (Cell& cell : cells) {
        const int width = std::max(cell.shown.width() + 2 * kGap, kMinCellWidth);
        const int height = cell.shown.height() + 2 * kGap + kLabelHeight;
        // Four cells of 340 fit exactly, as the fourth starts at 1060 and ends at 1400; a fifth
        // wraps. The test against kGap keeps a row from being closed while it is empty.
        if (x + width > kSheetWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        cell.rect = QRect(x, y, width, height);
        x += width + kGap;
        rowHeight = std::max(rowHeight, height);
    }
    QImage sheet(kSheetWidth, y + rowHeight + kGap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x0b, 0x0d, 0x10));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (const Cell& cell : cells) {
        painter.fillRect(cell.rect, QColor(0x17, 0x1a, 0x20));
        const QRect target(cell.rect.left() + (cell.rect.width() - cell.shown.width()) / 2,
                           cell.rect.top() + kGap, cell.shown.width(), cell.shown.height());
        painter.drawImage(target, cell.picture);
        painter.setPen(QColor(0x9a, 0xa3, 0xb2));
        // Eliding in the middle keeps both the start of the name and the size at the end readable.
        painter.drawText(
            QRect(cell.rect.left() + 2, cell.rect.bottom() - kLabelHeight, cell.rect.width() - 4,
                  kLabelHeight),
            Qt::AlignCenter,
            painter.fontMetrics().elidedText(cell.label, Qt::ElideMiddle, cell.rect.width() - 4));
    }
    return sheet;
}

} // namespace svgrender
