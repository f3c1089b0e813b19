/*
 * Packs square images into one Windows icon file, built in memory and then written out. The images
 * are encoded first, because the directory at the front needs the size and offset of each entry.
 * Images of 256 pixels become PNG data and smaller ones 32-bit bitmaps with a transparency mask;
 * the data follows in directory order.
 */
#include "IcoWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace svgrender {
namespace {

QByteArray dibEntry(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // One bit per pixel, with rows padded to 4 bytes: a width of 48 needs 6 bytes and takes 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER; the height counts the colour rows and the transparency mask rows.
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    // Bitmap rows are stored bottom up, here and in the mask below.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        // Only fully transparent pixels set a bit, the leftmost in the highest position: x = 10
        // sets 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        // writeRawData adds no length prefix, which the stream operator would do for a QByteArray.
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return data;
}

QByteArray pngEntry(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

bool writeIco(const QList<QImage>& images, const QString& path, QString* error) {
    QList<QByteArray> entries;
    for (const QImage& image : images) {
        // Refusing here comes before the file is touched, and it also catches a null image, whose
        // width is 0.
        if (image.width() != image.height() || image.width() < 1 || image.width() > 256) {
            *error = QStringLiteral("icon images must be square, 1 to 256 pixels");
            return false;
        }
        entries.append(image.width() == 256 ? pngEntry(image) : dibEntry(image));
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    // The data starts after a 6-byte header and 16 bytes per image, so with three images the first
    // entry lies at 54.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        // A size byte of 0 means 256.
        out << quint8(size == 256 ? 0 : size) << quint8(size == 256 ? 0 : size) << quint8(0) << quint8(0)
            << quint16(1) << quint16(32) << quint32(entries[i].size()) << quint32(offset);
        offset += quint32(entries[i].size());
    }
    for (const QByteArray& entry : entries)
        out.writeRawData(entry.constData(), int(entry.size()));

    // QSaveFile replaces the target only at commit, so a failed write leaves an existing icon as
    // it was.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(file) != file.size() || !target.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, target.errorString());
        return false;
    }
    return true;
}

} // namespace svgrender
